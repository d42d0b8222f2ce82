// The entry pattern shared by the boxes of the trace-element dialogs: focus
// selects the whole text; Enter or leaving the box validates through the
// family's validation; a rejected entry beeps, warns and keeps the focus; an
// accepted Enter moves on to the box the validation names. Enter inside a box
// is always consumed by the box, so it never reaches a dialog's default
// button. A command reached without leaving the box (a button's Alt key, for
// example) runs the leaving validation first (common/gui/WindowKeys.h).
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>

#include "trace/TraceInputs.h"

class QLineEdit;

namespace orva {

class EntryBoxFamily : public QObject {
    Q_OBJECT
public:
    // validate(box, text, KeyCode): the family's validation, with the box's
    // index as the family counts it.
    using Validation = std::function<TraceEntryResult(int box, const std::string& text, int KeyCode)>;

    EntryBoxFamily(QObject* parent, Validation validate);

    void Add(int index, QLineEdit* box);
    QLineEdit* Box(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check(int index, int KeyCode);
    int indexOf(QObject* o) const;

    Validation validate_;
    std::map<int, QLineEdit*> boxes_;
    bool checking_ = false;
};

}  // namespace orva
