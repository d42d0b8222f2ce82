/*
 * Checks how UpdatePhaseConstants rewrites the feldspar, gas and pyroxene entries when the run
 * options change. The fixture loads the database tables and applies the startup corrections; a
 * test then sets PyxModel or the IdealModel flags and calls the update, since setting an option
 * alone rewrites no table. ExpectSlots compares the resulting slots with a list and passes each
 * one to ExpectBalanced for its mass. The later tests look at what an update must leave untouched.
 */
#include "database/PhaseOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class PhaseOptionsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
};

// The position in the list gives the slot number: the first entry describes slot 1.
struct Slot {
    const char* name;
    int species;
};

// Each slot's formula in liquid components must weigh what the end-member
// weighs: liquid component k has the formula of end-member row k, so a
// mistyped coefficient anywhere shows as a mass mismatch.
void ExpectBalanced(int phase, int slot) {
    double mw = 0.0;
    // Stops at component 13, because the update leaves columns 14 and 15 alone, as a later test
    // shows.
    for (int k = 1; k <= 13; ++k) mw += EndmemberStoich(phase, slot, k) * MnrlMW(k);
    EXPECT_NEAR(mw, MnrlMW(PhaseCompIndex(phase, slot)), 0.02)
        << "phase " << phase << " slot " << slot << " " << PhaseCompName(phase, slot).str();
}

// Covers just the slots listed and says nothing about the active count, so callers check
// NComponents separately. This allows slots beyond the count to be listed as well.
void ExpectSlots(int phase, const std::vector<Slot>& slots) {
    for (std::size_t j = 0; j < slots.size(); ++j) {
        int s = static_cast<int>(j) + 1;
        SCOPED_TRACE("phase " + std::to_string(phase) + " slot " + std::to_string(s));
        EXPECT_EQ(PhaseCompName(phase, s).trimmed(), slots[j].name);
        EXPECT_EQ(PhaseCompIndex(phase, s), slots[j].species);
        EXPECT_EQ(PhaseCompMW(phase, s), MnrlMW(slots[j].species));
        ExpectBalanced(phase, s);
    }
}

const std::vector<Slot> Quadrilateral = {{"di", 63}, {"hd", 64}, {"cen", 37}, {"fs", 39}};

TEST_F(PhaseOptionsTest, CountsAndRowsForEveryOptionCombination) {
    // All twelve combinations run in one test without a reload, so each update starts from the
    // tables the previous one left. A slot that an update forgot to rewrite would show here, for
    // instance when pyx goes from 3 back to 1.
    for (bool idealFeldspar : {true, false})
        for (bool idealGas : {true, false})
            for (int pyx : {1, 2, 3}) {
                SCOPED_TRACE(std::string("feldspar ideal ") + (idealFeldspar ? "T" : "F") + ", gas ideal " +
                             (idealGas ? "T" : "F") + ", pyx " + std::to_string(pyx));
                IdealModel(PlagioclasePhase) = idealFeldspar;
                IdealModel(GasPhase) = idealGas;
                PyxModel = pyx;
                UpdatePhaseConstants();

                EXPECT_EQ(NComponents(PlagioclasePhase), idealFeldspar ? 2 : 3);
                EXPECT_EQ(NComponents(AlkaliFeldsparPhase), idealFeldspar ? 1 : 3);
                // The slot of "or" depends on the option: it is slot 1 when it stands alone and
                // slot 3 behind an and ab.
                if (idealFeldspar)
                    ExpectSlots(3, {{"or", 23}});
                else
                    ExpectSlots(3, {{"an", 22}, {"ab", 21}, {"or", 23}});
                // Plagioclase keeps the database's an, ab, or.
                ExpectSlots(2, {{"an", 22}, {"ab", 21}, {"or", 23}});

                EXPECT_EQ(NComponents(GasPhase), idealGas ? 3 : 6);

                // Row 0 is a filler so that pyx can serve as the index: pyx 1 gives 3 components
                // for phase 4 and 2 for phase 5.
                const int counts[4][2] = {{0, 0}, {3, 2}, {4, 4}, {8, 8}};
                EXPECT_EQ(NComponents(LowCaPyroxenePhase), counts[pyx][0]);
                EXPECT_EQ(NComponents(HiCaPyroxenePhase), counts[pyx][1]);
                switch (pyx) {
                    case 1:
                        ExpectSlots(4, {{"en", 36}, {"fs", 39}, {"CCrTs", 59}});
                        ExpectSlots(5, Quadrilateral);  // slots 3 and 4 written beyond the count
                        break;
                    case 2:
                        ExpectSlots(4, Quadrilateral);
                        ExpectSlots(5, Quadrilateral);
                        break;
                    case 3:
                        // The two pyroxenes share their list except for slot 7, which is en (36)
                        // in phase 4 and cen (37) in phase 5.
                        for (int phase : {4, 5})
                            ExpectSlots(phase, {{"di", 63}, {"hd", 64}, {"Al-bf", 18}, {"buf", 19}, {"ess", 20},
                                                {"jd", 58}, {phase == 4 ? "en" : "cen", phase == 4 ? 36 : 37},
                                                {"fs", 39}});
                        break;
                }
            }
}

TEST_F(PhaseOptionsTest, NegativeCoefficientsAreExact) {
    PyxModel = 1;
    UpdatePhaseConstants();
    // Values such as -0.5 and -0.25 have exact binary forms, so no tolerance is needed.
    EXPECT_EQ(EndmemberStoich(LowCaPyroxenePhase, 3, 8), -0.5);  // CaCr2SiO6: -0.5 Mg2SiO4
    PyxModel = 3;
    UpdatePhaseConstants();
    EXPECT_EQ(EndmemberStoich(HiCaPyroxenePhase, 3, 1), -0.25);  // buffonites: -0.25 SiO2
    EXPECT_EQ(EndmemberStoich(LowCaPyroxenePhase, 4, 1), -0.25);
}

TEST_F(PhaseOptionsTest, FewerComponentsLeaveHigherSlotsAndCO2FeSColumnsAlone) {
    // Model 3 comes first because it fills all eight slots of both pyroxenes, which gives the
    // smaller model something to leave behind.
    PyxModel = 3;
    UpdatePhaseConstants();
    for (int phase : {3, 4, 5})
        for (int j = 1; j <= 8; ++j) {
            // 7.0 is an arbitrary marker: an update that cleared or rewrote these columns would
            // replace it.
            EndmemberStoich(phase, j, 14) = 7.0;
            EndmemberStoich(phase, j, 15) = 7.0;
        }
    PyxModel = 1;
    IdealModel(PlagioclasePhase) = true;
    UpdatePhaseConstants();
    // Model-3 slots beyond the simple model's stay as they were.
    EXPECT_EQ(PhaseCompName(LowCaPyroxenePhase, 4).trimmed(), "buf");
    EXPECT_EQ(PhaseCompIndex(LowCaPyroxenePhase, 8), 39);
    // Model 1 counts two components here but writes four slots, so the leftovers of model 3 begin
    // at slot 5, not at slot 3.
    EXPECT_EQ(PhaseCompName(HiCaPyroxenePhase, 5).trimmed(), "ess");
    EXPECT_EQ(PhaseCompName(HiCaPyroxenePhase, 7).trimmed(), "cen");
    for (int phase : {3, 4, 5})
        for (int j = 1; j <= 8; ++j) {
            EXPECT_EQ(EndmemberStoich(phase, j, 14), 7.0);
            EXPECT_EQ(EndmemberStoich(phase, j, 15), 7.0);
        }
}

TEST_F(PhaseOptionsTest, UnknownPyroxeneModelChangesNoPyroxene) {
    // Model 2 is set first because its result can be told apart: model 1 would give counts 3 and 2
    // with en in slot 1, and model 3 would give 8 and 8.
    PyxModel = 2;
    UpdatePhaseConstants();
    PyxModel = 4;
    UpdatePhaseConstants();
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 4);
    EXPECT_EQ(NComponents(HiCaPyroxenePhase), 4);
    EXPECT_EQ(PhaseCompName(LowCaPyroxenePhase, 1).trimmed(), "di");
}

}  // namespace
}  // namespace orva
