// The saved-input file: every run input, option and table that the program
// keeps between sessions, in 185 lines of labelled, comma-separated fields.
//
// SaveData writes the working copy "Reset.orv" in the program directory;
// ResetData sets the defaults and reads it back. Reading goes into a staging
// record first: nothing in memory changes unless the whole file was read,
// and a file that fails to read is left where it is.
#pragma once

#include <cstddef>
#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"
#include "common/TraceTables.h"

namespace orva {

inline const std::string WorkingFileName = "Reset.orv";
inline const std::string ScratchFileName = "Reset.tmp";
// No saved-input file is larger: with every number at its longest text
// (22 characters) and the four location lines at the system's longest path
// it stays below 80 kB. A larger file is not one, and is not read further.
inline constexpr std::size_t MaxSavedInputBytes = 128 * 1024;

// Everything the file holds and ResetData sets, in memory's units (K, bar,
// J, J/K, J/bar).
struct SavedInputs {
    double TStart = 0, PStart = 0, TStop = 0, TInc = 0, PStop = 0, PInc = 0, dPdT = 0;
    Array1<Real, 1, NOxides> LiquidWt, LiqAssimOxides, SolAssimOxides;
    Array1<bool, 1, NPhaseTypes> PhaseExcluded;
    bool FractionateFlag = false, IsobaricFlag = true, IsentropicFlag = false, IsenthalpicFlag = false,
         IsochoricFlag = false, AssimilateFlag = false, MeltFlag = false;
    double SInc = 0, dPdH = 0, HInc = 0, dPdS = 0, VInc = 0, dTdV = 0;
    std::string OxygenBuffer;
    int GraphIndex = 0;
    double LiqAssimT = 0, SolAssimT = 0;
    int AssimSteps = 0;
    double LiqAssimMass = 0, SolAssimMass = 0, MassEruptedPerStep = 0;
    bool StopOnProblem = false;
    Array1<Real, 1, NTraceElements> BulkTrace, LiqAssimTrace, SolAssimTrace;
    Array1<Real, 1, NTraceElements> LiquidTrace;  // not in the file; reset with the defaults
    Array2<Real, 1, NTraceElements, 1, NPhaseTypes> PartitionCoef;
    Array1<bool, 1, NPhaseTypes> AssimPhase;
    Array1<Real, 1, NPhaseTypes> AssimPhaseMass;
    Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> AssimPhaseX;
    double SolAssimH = 0, SolAssimS = 0, SolAssimV = 0, LiqAssimH = 0, LiqAssimS = 0, LiqAssimV = 0;
    Array1<bool, 0, NBigDOptions> BigDOption;
    Array1<Real, 1, 3> PyxTiO2;
    Array2<Real, 0, 2, 0, 4> IsotopeRatio;
    Array1<bool, 1, NPhaseTypes> IdealModel;
    int PyxModel = 1;
    bool CsvUseComma = true, CsvUseSemicolon = false;
    // The remembered user file: title and path are written and not read;
    // drive and directory are both.
    std::string UserFileTitle, UserFilePath, UserDrive, UserDir;
};

// The record of the values in memory, and the way back.
void CaptureSavedInputs(SavedInputs& s);
void ApplySavedInputs(const SavedInputs& s);
// ResetData's defaults (the values the file does not hold keep theirs).
void SetResetDefaults(SavedInputs& s);

// The file's text, 185 lines each ending in CR LF. Names come from the
// database tables and the assimilant rows' counts from NComponents.
std::string FormatSavedInputFile(const SavedInputs& s);
// Reads text over s, field by field as listed for the file. False with the
// failure's description; s then holds a partial read and must be dropped.
bool ParseSavedInputFile(const std::string& text, SavedInputs& s, std::string& failure);

// Reads the text of a saved-input file at path, refusing a folder, a file
// larger than MaxSavedInputBytes and a device that never ends; false with
// the failure's description, and tooLarge set when the file (readable as
// such) cannot be a saved-input file by its size.
bool ReadSavedInputText(const std::string& path, std::string& content, std::string& failure, bool& tooLarge);

// The read-error message for a failure's description, and its warning box
// (with a beep).
std::string ReadErrorMessage(const std::string& description);
void ReadFailureWarning(const std::string& description);

// Writes the working copy (through "Reset.tmp", so a failed write leaves the
// previous copy whole) and leaves the program directory current. Flag is -1
// when nothing was saved.
void SaveData(int& Flag);
void SaveData();

// Removes a scratch copy "Reset.tmp" that a program stopped between writing
// it and renaming it over the working copy left behind, unless another
// program holds the program directory. ResetData starts with it.
void ClearStrayScratchFile();

// Defaults, then the working copy, then the phase constants and the displays.
// Tk and Pb become 1273.15 and 500, or the file's T start and P start.
void ResetData(double& Tk, double& Pb);

// After a complete read of s: applies it, checks the remembered location,
// forces the isobaric path without assimilation on the first load, rebuilds
// the phase constants and refreshes the displays. Tk, Pb := T and P start.
void CompleteRead(SavedInputs& s, double& Tk, double& Pb);

}  // namespace orva
