// How the calculators' text boxes behave: the focus selects the whole text;
// Enter runs the box's check and is swallowed; leaving the box for another
// control of the window, or a command reached without leaving it (a
// button's Alt key, for example; common/gui/WindowKeys.h), runs the check
// without the key; typing stops at the box's character limit (texts the
// program writes may be longer).
#pragma once

#include <QObject>
#include <functional>
#include <map>

class QLineEdit;

namespace orva {

class CalcEntryBoxes : public QObject {
    Q_OBJECT
public:
    // key: KeyEnter or KeyLeave.
    using Check = std::function<void(QLineEdit* box, int key)>;

    explicit CalcEntryBoxes(QObject* parent);

    // maxTyped: characters the user may type (0: no limit).
    void Add(QLineEdit* box, int maxTyped, Check check);

    // Puts the focus into a box with its whole text selected.
    static void FocusAndSelect(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(QLineEdit* box, int key);

    struct Entry {
        int maxTyped = 0;
        Check check;
    };
    std::map<QObject*, Entry> boxes_;
    // A check is running: focus changes it makes (or its message box makes)
    // start no further check.
    bool checking_ = false;
};

}  // namespace orva
