/*
 * Puts shared tables, options and run records back to their start-up values by writing to the
 * global objects in place. ResetSharedState runs ClearDatabaseTables and ClearEngineTables first,
 * then resets what neither reaches, such as run options, trace and assimilant inputs, histories
 * and control flags. ClearEngineTables can also be called alone, and leaves the database and the
 * options as they are.
 */
#include "common/SharedState.h"

#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/AssimilantTables.h"
#include "common/CallCounters.h"
#include "common/MinimiserOutcome.h"
#include "common/Flags.h"
#include "common/PlotHistories.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "common/TraceTables.h"

namespace orva {

void ClearDatabaseTables() {
    OxideName.clear();
    OxideMW.clear();
    MnrlName.clear();
    MnrlFormula.clear();
    for (auto* t : {&MnrlMW, &MnrlH0, &MnrlS0, &MnrlV0, &MnrlK0, &MnrlK1, &MnrlK2, &MnrlK3, &MnrlV1,
                    &MnrlV2, &MnrlV3, &MnrlV4, &MnrlTLambda, &MnrlTransH, &MnrlL1, &MnrlL2})
        t->clear();
    LiqCompName.clear();
    for (auto* t : {&LiqCompV, &LiqCompTfus, &LiqCompSfus, &LiqCompCp, &LiqCompDVDT, &LiqCompDVDP,
                    &LiqCompD2VDTDP, &LiqCompD2VDP2})
        t->clear();
    DuanEps.clear();
    DuanSigma.clear();
    DuanK1.clear();
    DuanK2.clear();
    LiqW.clear();
    LiqCO2Terms.clear();
    LiqFeSTerms.clear();
    PhaseName.clear();
    PhaseAbbrev.clear();
    NComponents.clear();
    IdealModel.clear();
    PhaseCompName.clear();
    PhaseCompIndex.clear();
    PhaseCompMW.clear();
    EndmemberStoich.clear();
    TraceSymbol.clear();
    BigDCoefA.clear();
    BigDCoefB.clear();
}

void ClearEngineTables() {
    // Assigning a default-constructed struct overwrites the members where they stand, so
    // references such as LiquidG0 and GO2 stay bound and read the cleared values. A member added
    // to the struct is reset here without a further line.
    StandardStateValues = StandardStateTables{};
    StandardStateShare = TransitionShare{};

    // The system's composition and the liquid chain before the liquid's
    // state (the entered oxides, LiquidWt, stay).
    for (auto* t : {&BulkComponents, &OxideMoles, &LiquidMoles}) t->clear();
    LiquidMass = 0.0;
    Assemblage = AssemblageState{};
    ContinuedPastFailedSearch.clear();
    EquilibriumOutcome = MinimiserOutcome{};
}

void ResetSharedState() {
    ClearDatabaseTables();
    ClearEngineTables();

    // ClearEngineTables keeps the entered oxides, so a full reset has to empty them itself.
    LiquidWt.clear();
    OxideTotalWt = 0.0;
    UnconvergedSteps = 0;
    Calls = CallCounters{};

    // Exactly one path flag may be true, so setting the isobaric default goes together with
    // clearing the other three.
    IsobaricFlag = true;
    IsenthalpicFlag = IsentropicFlag = IsochoricFlag = false;
    FractionateFlag = MeltFlag = AssimilateFlag = StopOnProblem = false;
    PhaseExcluded.clear();
    PyxModel = 1;
    TStart = TStop = TInc = PStart = PStop = PInc = CurrentT = CurrentP = 0.0;
    dPdT = HInc = dPdH = SInc = dPdS = VInc = dTdV = 0.0;
    OxygenBuffer = "Absent";
    CsvUseComma = true;
    CsvUseSemicolon = false;
    GraphIndex = 0;
    PlotTStart = PlotTEnd = 0.0;
    LiquidTrace.clear();
    LiquidIsotope.clear();
    InputsLoaded = false;

    BulkTrace.clear();
    LiqAssimTrace.clear();
    SolAssimTrace.clear();
    PartitionCoef.clear();
    BigDOption.clear();
    PyxTiO2.clear();
    IsotopeRatio.clear();
    IsotopeName.clear();
    IsotopeElement.clear();

    AssimSteps = 0;
    for (Real* r : {&MassEruptedPerStep, &LiqAssimMass, &SolAssimMass, &LiqAssimT, &SolAssimT, &LiqAssimH,
                    &LiqAssimS, &LiqAssimV, &SolAssimH, &SolAssimS, &SolAssimV, &LiquidAddedTotal,
                    &SolidAddedTotal, &MassEruptedTotal})
        *r = 0.0;
    LiqAssimOxides.clear();
    SolAssimOxides.clear();
    AssimPhase.clear();
    AssimPhaseMass.clear();
    AssimPhaseX.clear();

    // ErasePlotHistories does not touch StepNumber; left above 0, it would count steps whose
    // points are gone and keep the results writer from starting a new run record.
    StepNumber = 0;
    ErasePlotHistories();
    PhaseMass.clear();
    PhaseTotalMass.clear();
    // Agrees with CsvUseComma, set to true above.
    CsvSeparator = ", ";
    RunHistory.clear();

    HaltFlag = AbortFlag = ContinueFlag = RunActive = false;
    TrapErrors = ReportErrors = ReportProblemPhases = true;
    MachEps = 0.0;
}

}  // namespace orva
