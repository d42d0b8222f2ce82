/*
 * Lays out the numbered label and box pairs and later writes the labels' texts.
 * NewTraceElementGrid must run first, since CaptionTraceLabels uses the label pointers it stores;
 * entry 0 of that array stays unused.
 */
#include "trace/gui/TraceElementGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "trace/gui/EntryBoxForm.h"

namespace orva {

QGridLayout* NewTraceElementGrid(QWidget* frame, EntryBoxFamily* family, QLabel* (&labels)[NTraceElements + 1]) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (int i = 1; i <= NTraceElements; ++i) {
        // The grid fills downwards, ten to a column, and each column takes two grid columns.
        // Element 23 gives column 2, row 2: its label goes to grid column 4 and its box to 5.
        int column = (i - 1) / 10, row = (i - 1) % 10;
        labels[i] = new QLabel(frame);
        labels[i]->setObjectName(QStringLiteral("lblTrace%1").arg(i));
        labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels[i]->setMinimumWidth(18);
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("tbInput%1").arg(i));
        box->setFixedWidth(80);
        box->setAlignment(Qt::AlignRight);
        labels[i]->setBuddy(box);
        grid->addWidget(labels[i], row, 2 * column);
        grid->addWidget(box, row, 2 * column + 1);
        family->Add(i, box);
    }
    // The layout has no parent yet; the caller must add it to one.
    return grid;
}

void CaptionTraceLabels(QLabel* const (&labels)[NTraceElements + 1]) {
    for (int i = 1; i <= NTraceElements; ++i) labels[i]->setText(QString::fromStdString(TraceSymbol(i).trimmed()));
}

}  // namespace orva
