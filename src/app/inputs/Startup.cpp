#include "app/inputs/Startup.h"

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "database/LiquidInteraction.h"
#include "database/PhaseConstants.h"
#include "database/ThermoConstants.h"
#include "numerics/MachinePrecision.h"
#include "trace/BigDTables.h"

namespace orva {

void InitiallizeCore(const std::string& programDir) {
    MachinePrecision();
    VersionText = VersionTextValue;
    TrapErrors = ReportErrors = ReportProblemPhases = true;
    PrinterWarned = GraphPrinterWarned = false;
    AssimilateFlag = false;
    // The immiscible second liquid starts excluded (a saved-input file sets
    // it as the user chose). The liquid model predicts an iron-rich second
    // liquid in ordinary basalts up to about 1450 °C, and with it listed the
    // minimiser does not converge below about 1225 °C, so an ordinary run
    // would end in errors; the user can allow it in the exclusion dialog.
    PhaseExcluded(Liquid2Phase) = true;
    WorkDir = programDir;
    WorkDrive.clear();
    UserDir = WorkDir;
    UserDrive = WorkDrive;
    UserFilePath = "Reset.orv";
    UserFileTitle = "Reset.orv";
    // The isotope systems and the trace elements that carry them (Sr, Nd, Pb).
    static const char* const names[] = {"87/86Sr", "143/144Nd", "206/204Pb", "207/204Pb", "208/204Pb"};
    static const int carriers[] = {11, 19, 32, 32, 32};
    for (int s = 0; s <= 4; ++s) {
        IsotopeName(s) = names[s];
        IsotopeElement(s) = carriers[s];
    }
}

void LoadDatabaseTables() {
    LoadThermoConstants();
    ThermodynamicData();
    LoadPhaseConstants();
    LoadBigDConstants();
}

void ApplyStartupCorrections() {
    NComponents(LowCaPyroxenePhase) = 3;
    LiqW(MgCr2O4Liquid, H2OLiquid) = 60000.0;
    LiqW(H2OLiquid, MgCr2O4Liquid) = 60000.0;
}

}  // namespace orva
