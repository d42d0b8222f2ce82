// The saved inputs the tests start the program on: the working file that the
// window tests and the window driver write, and a fixture read into the
// shared state as the program's start-up and File > Open read it.
#pragma once

#include <string>

#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/Startup.h"
#include "common/SharedState.h"

namespace orva::test {

// A working saved-input file in dir with the start-up defaults and a basalt,
// written as the program writes it. The shared state is clean afterwards.
inline void WriteWorkingFile(const std::string& dir) {
    ResetSharedState();
    LoadDatabaseTables();
    ApplyStartupCorrections();
    InitiallizeCore(dir);
    SavedInputs s;
    CaptureSavedInputs(s);
    SetResetDefaults(s);
    const double basalt[16] = {0,     48.68, 1.01, 17.64, 0.89, 0.0425, 7.59, 0.0, 9.10,
                               12.45, 2.65,  0.03, 0.08,  0.20, 0.0,    0.0};
    for (int i = 1; i <= 15; ++i) s.LiquidWt(i) = basalt[i];
    ApplySavedInputs(s);
    SaveData();
    ResetSharedState();
}

// Start-up in program directory dir with the saved-input file at path
// applied over the reset defaults. Returns the fault, "" when there was none.
inline std::string StartOnSavedInput(const std::string& dir, const std::string& path) {
    InitiallizeCore(dir);
    LoadDatabaseTables();
    ApplyStartupCorrections();
    SavedInputs inputs;
    CaptureSavedInputs(inputs);
    SetResetDefaults(inputs);
    std::string text, failure;
    if (!ReadWholeFile(path, text, failure) || !ParseSavedInputFile(text, inputs, failure)) return failure;
    ApplySavedInputs(inputs);
    return "";
}

}  // namespace orva::test
