// The File menu's commands and the Reset button.
//
// The user's saved-input files are kept apart from the working copy
// "Reset.orv" in the program directory (WorkDir): Open reads a chosen file
// and makes it the working copy, Save and Save As write the working copy and
// copy it out, Reset rereads it. The result-file commands view, copy and
// print "Output.txt", the last run's report. Files are chosen and printed
// through the host; cancelling a dialog ends a command silently.
#pragma once

#include <string>

namespace orva {

// Open Input File...: a chosen file that reads completely becomes the
// working copy and the inputs in memory; one that does not changes nothing.
void mnuOpen_Click();
// Save Input File: the working copy, then a copy of it at UserFilePath.
void mnuSave_Click();
// Save Input File As...: the same to a chosen file, which becomes the
// remembered one.
void mnuSaveInputAs_Click();
// Reset: rereads the working copy; CurrentT and CurrentP do not change.
void Reset_Click();

// View Last Execution: the report into the output pane.
void mnuViewOutput_Click();
// Save Last Execution As...: a copy of the report at a chosen path.
void mnuSaveLastRun_Click();
// Print Last Execution...: the report on a chosen printer, Courier 6 pt.
void mnuPrint_Click();

// The report's text as View and Print show it: every line, the last one
// included, followed by CR LF.
std::string ReportText(const std::string& fileContent);

}  // namespace orva
