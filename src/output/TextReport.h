// The text report "Output.txt": the run's starting conditions and
// compositions, then one block per step with the bulk system, the liquid,
// the second liquid, every saturated phase, the problem phases and the
// liquid's trace elements.
//
// The pieces below build the report's texts (CR LF inside them) and write
// the parts that go to the file only; the results writer puts them together
// in its order. Texts are UTF-8 here; the file converts them.
#pragma once

#include <string>
#include <vector>

#include "output/ResultFiles.h"
#include "output/StepRecord.h"

namespace orva {

inline constexpr const char* ReportBanner =
    "==============================  Output From Orva  ==============================";

// Every call's opening: CR LF CR LF (closing a line the previous call left
// open), then the banner.
void WriteOpening(ResultFile& f);

// The line that closes the block of a call that a fault ended, with the
// fault's text ("Division by zero", "Device I/O error"); no CR LF.
std::string StepFailedLine(const std::string& faultText);

// The constraints line and the redox line, each ending in CR LF.
std::string ConstraintsLines(const StepRecord& s);

// The run header of the first call: initial T and P, the starting liquid's
// oxides (g), the CIPW block and, in an assimilation run, the liquid
// assimilant. Ends without a line end (the CIPW block's or the assimilant's
// last row).
std::string RunHeaderText(const StepRecord& s, const std::string& cipwBlock);
// The file-only lists of the first call: the trace elements and isotope
// ratios of the initial magma and, in an assimilation run, of the two
// assimilants. The last isotope list is left open.
void WriteRunHeaderTraceLists(ResultFile& f, const StepRecord& s);

// A step's three assimilation mass lines.
std::string AssimilationMassLines(const StepRecord& s);
// The T and P line, the two BULK lines, the two LIQUID lines and the
// liquid's composition in wt% (the row left open).
std::string StepConditionsText(const StepRecord& s);

// The second liquid's block (mass g, V J/bar, G J total, H J, S J/K, Cp J/K),
// beginning with CR LF CR LF, its composition row left open.
struct Liquid2Properties {
    double Mass = 0.0, V = 0.0, G = 0.0, H = 0.0, S = 0.0, Cp = 0.0;
    double LnViscosity = 0.0;
    std::string Method;
};
std::string Liquid2Block(const Liquid2Properties& l2, Vec<Real> Composition);

// The SATURATED PHASES header with the solids' bulk line and the column
// titles; then one line per listed phase, each beginning with CR LF, and the
// site formula's line under it.
std::string SaturatedPhasesHeader(const StepRecord& s);
// Mole fraction of end-member j in listed phase p as the assemblage holds it:
// its amount over the phase's (PhaseCompMoles), which the mass balance
// holds. The report's saturated phases and Solids.csv both print it; the
// composition search's own estimate (PhaseCompX) is what the lists of
// phases outside the assemblage show. 0 for a phase holding nothing.
double AssemblageFraction(int p, int j);
// A saturated phase's line: affinity, mass, total mass and its composition
// in the assemblage.
std::string SaturatedPhaseLine(int p);
std::string SiteFormulaLine(const std::string& formula);
std::string NoSaturatedPhasesLine();

// The PROBLEM PHASES block for the phases given (none: no block) and the
// UNDERSATURATED PARTICIPATING MINERALS block (header even for none).
std::string ProblemPhasesBlock(const std::vector<int>& phases);
std::string UndersaturatedBlock(const std::vector<int>& phases);

// The step's trace-element report in the file: the liquid's 40
// concentrations and, in an assimilation run, its isotope ratios. The last
// row is left open.
void WriteTraceElementReport(ResultFile& f, const StepRecord& s);

}  // namespace orva
