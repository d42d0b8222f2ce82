// What the input and file logic asks of the windows once it has changed the
// stored values: redraw the main window's controls, refresh the isotope
// dialog, select the first result tab, set the caption, fill the output
// pane. The main window installs these; without a window they do nothing.
#pragma once

#include <functional>
#include <string>

namespace orva {

struct MainWindowHooks {
    // The window's share of UpdateDisplay: rewrite every input box, option
    // button, menu check and the dialogs' boxes from the stored values.
    std::function<void()> RefreshControls;
    // IsotopeSetup.UpdateDisplay.
    std::function<void()> IsotopeUpdateDisplay;
    // Select the result tab that holds the output pane.
    std::function<void()> SelectFirstResultTab;
    // The main window's caption.
    std::function<void(const std::string&)> SetCaption;
    // Replace the whole content of the output pane.
    std::function<void(const std::string&)> ShowOutputText;
};

inline MainWindowHooks WindowHooks;

inline void CallHook(const std::function<void()>& f) {
    if (f) f();
}
inline void CallHook(const std::function<void(const std::string&)>& f, const std::string& s) {
    if (f) f(s);
}

}  // namespace orva
