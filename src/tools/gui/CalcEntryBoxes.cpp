#include "tools/gui/CalcEntryBoxes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "common/BoxKeys.h"
#include "common/gui/WindowKeys.h"

namespace orva {

CalcEntryBoxes::CalcEntryBoxes(QObject* parent) : QObject(parent) {}

void CalcEntryBoxes::Add(QLineEdit* box, int maxTyped, Check check) {
    boxes_[box] = Entry{maxTyped, std::move(check)};
    box->installEventFilter(this);
    // A command reached without leaving the box checks it as leaving does.
    SetLeaveCheck(box, [this, box] { run(box, KeyLeave); });
}

void CalcEntryBoxes::FocusAndSelect(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void CalcEntryBoxes::run(QLineEdit* box, int key) {
    auto it = boxes_.find(box);
    if (it == boxes_.end() || checking_) return;
    checking_ = true;
    it->second.check(box, key);
    // What the box shows has been checked, whether or not the check
    // rewrote it.
    box->setModified(false);
    checking_ = false;
}

bool CalcEntryBoxes::eventFilter(QObject* watched, QEvent* event) {
    auto it = boxes_.find(watched);
    if (it == boxes_.end()) return QObject::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);

    switch (event->type()) {
        case QEvent::FocusIn: {
            // After the mouse press that gave the focus has placed the cursor.
            QPointer<QLineEdit> guard(box);
            QTimer::singleShot(0, box, [guard] {
                if (guard && guard->hasFocus()) guard->selectAll();
            });
            break;
        }
        case QEvent::FocusOut: {
            // Another window (a message box, another program) taking the
            // focus is not leaving the box; another window of the program
            // taking over checks it as leaving does (common/gui/WindowKeys.h).
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) run(box, KeyLeave);
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                run(box, KeyEnter);
                return true;
            }
            const int limit = it->second.maxTyped;
            if (limit > 0 && !key->text().isEmpty() && key->text().at(0).isPrint()) {
                const auto after = box->text().size() - box->selectedText().size() + key->text().size();
                if (after > limit) return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orva
