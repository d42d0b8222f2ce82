// Program start-up on the computational side: the machine precision, the
// version, the error switches, the program directory and the working file
// names, the database loaders in their fixed order and the two corrections
// that must follow them. The main window runs these from its load handler
// and adds the window-side steps (splash, banner, lists).
#pragma once

#include <string>

namespace orva {

inline const std::string VersionTextValue = "7.07";

inline std::string VersionText;
// The program directory: home of "Reset.orv", "Output.txt" and the CSV
// tables. WorkDrive and UserDrive stay empty on systems without drive letters.
inline std::string WorkDir, WorkDrive;
// The remembered user directory and file (initial directory of the file
// dialogs, target of Save, caption "Orva - " + UserFileTitle).
inline std::string UserDir, UserDrive, UserFilePath, UserFileTitle;
// The user's documents folder, where the file dialogs start until the user
// has chosen a file elsewhere (empty: they start in UserDir). Set by the
// window program before start-up.
inline std::string UserDocumentsDir;
inline bool PrinterWarned = false;
inline bool GraphPrinterWarned = false;

// The start-up's first work: MachinePrecision, the version text, the error
// switches, the printing warnings, AssimilateFlag and the paths; and the
// isotope systems' names and carrier elements.
void InitiallizeCore(const std::string& programDir);

// The splash's load work: the table loaders, each to completion, in the
// order LoadThermoConstants, ThermodynamicData, LoadPhaseConstants and the
// partition-coefficient loader.
void LoadDatabaseTables();

// The corrections that must follow the loaders: three components for the
// low-Ca pyroxene and the MgCr2O4-H2O liquid interaction, 60000 J both ways.
void ApplyStartupCorrections();

}  // namespace orva
