#include "trace/gui/EntryBoxForm.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "common/gui/WindowKeys.h"

namespace orva {

EntryBoxFamily::EntryBoxFamily(QObject* parent, Validation validate)
    : QObject(parent), validate_(std::move(validate)) {}

void EntryBoxFamily::Add(int index, QLineEdit* box) {
    boxes_[index] = box;
    box->installEventFilter(this);
    // A command reached without leaving the box checks it as leaving does.
    SetLeaveCheck(box, [this, index] {
        if (!checking_ && boxes_[index]->isModified()) check(index, KeyLeave);
    });
}

QLineEdit* EntryBoxFamily::Box(int index) const {
    auto it = boxes_.find(index);
    return it == boxes_.end() ? nullptr : it->second;
}

int EntryBoxFamily::indexOf(QObject* o) const {
    for (const auto& [i, b] : boxes_)
        if (b == o) return i;
    return 0;
}

bool EntryBoxFamily::eventFilter(QObject* watched, QEvent* event) {
    int index = indexOf(watched);
    if (index == 0) return QObject::eventFilter(watched, event);
    QLineEdit* box = boxes_[index];
    switch (event->type()) {
        case QEvent::FocusIn: {
            // A click places the caret after the focus arrives: select once
            // the click has been handled.
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason) {
                QPointer<QLineEdit> p(box);
                QTimer::singleShot(0, box, [p] {
                    if (p && p->hasFocus()) p->selectAll();
                });
            } else {
                box->selectAll();
            }
            break;
        }
        case QEvent::FocusOut: {
            // The window losing activation (a message box, another window) is
            // not leaving the box: the focus stays in it within the dialog.
            // Another window of the program taking over checks it as leaving
            // does (common/gui/WindowKeys.h).
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // A box left without an edit keeps its stored value: validating
            // its display text would store the rounded figure (0.00004 shown
            // as "0.0000" would become 0).
            if (!checking_ && box->isModified()) check(index, KeyLeave);
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (checking_) return true;
                if (box->isModified()) {
                    check(index, KeyEnter);
                } else {
                    // Unedited: move on as a valid entry does, storing nothing.
                    auto next = boxes_.upper_bound(index);
                    if (next != boxes_.end()) {
                        next->second->setFocus(Qt::TabFocusReason);
                        next->second->selectAll();
                    }
                }
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void EntryBoxFamily::check(int index, int KeyCode) {
    QLineEdit* box = boxes_[index];
    checking_ = true;
    TraceEntryResult r = validate_(index, box->text().toStdString(), KeyCode);
    box->setText(QString::fromStdString(r.boxText));
    ShowTraceEntryFeedback(r);
    if (r.keepFocus) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    } else if (QLineEdit* next = Box(r.nextFocus)) {
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
    checking_ = false;
}

}  // namespace orva
