/*
 * Enlarges a label, check box or radio button whose text needs more room than its present geometry
 * gives, and never shrinks one. The missing width and height are measured according to the kind of
 * widget, then added on the side away from the text's alignment, so that the aligned edge stays
 * put. Other widgets, empty texts and word-wrapped labels are left unchanged.
 */
#include "common/gui/TextRoom.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace orva {

void GiveTextRoom(QWidget* w) {
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QSize need, have;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A word-wrapped label's height follows its width: its layout gives
        // it that.
        if (l->wordWrap() || l->text().isEmpty()) return;
        align = l->alignment();
        need = l->minimumSizeHint();
        have = l->size();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w);
               b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        if (b->text().isEmpty()) return;
        // The text beside the indicator: the style's room for it against
        // the text's own size.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const auto contents = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        have = b->style()->subElementRect(contents, &opt, b).size();
        // TextShowMnemonic leaves the & that marks a shortcut out of the measured width.
        need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    } else {
        return;
    }
    const int dw = std::max(0, need.width() - have.width());
    const int dh = std::max(0, need.height() - have.height());
    if (dw == 0 && dh == 0) return;
    QRect g = w->geometry();
    // Centred text gains room on both sides, the odd pixel going right: dw = 5 moves the left edge
    // by 2 and the right by 3.
    if (align & Qt::AlignRight)
        g.setLeft(g.left() - dw);
    else if (align & Qt::AlignHCenter)
        g.adjust(-dw / 2, 0, dw - dw / 2, 0);
    else
        g.setRight(g.right() + dw);
    if (align & Qt::AlignTop)
        g.setBottom(g.bottom() + dh);
    else if (align & Qt::AlignBottom)
        g.setTop(g.top() - dh);
    else
        g.adjust(0, -dh / 2, 0, dh - dh / 2);
    w->setGeometry(g);
}

}  // namespace orva
