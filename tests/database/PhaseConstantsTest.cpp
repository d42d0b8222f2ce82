/*
 * Checks the phase tables as they stand after loading: for each phase and slot a component name, a
 * species row, a molar mass and a make-up in 15 liquid components, with phase names, component
 * counts and model flags beside them. The fixture loads the thermo constants and then the phase
 * constants before each test. Several tests tie the two together: a slot's species row leads to a
 * mass in MnrlMW, and its coefficients must add up to the slot's own mass. Phases, slots and
 * components count from 1, and the other tests pin spellings, padding, empty slots and what a
 * second load does.
 */
#include "common/Constants.h"
#include "database/PhaseConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/DatabaseTables.h"
#include "database/ThermoConstants.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Both loaders run again before each test, so a test may overwrite table entries without preparing
// them for the next one.
class PhaseConstantsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
        LoadPhaseConstants();
    }
};

// Live component definitions the loader writes per phase 1..38: the default
// count, or more where an option can raise it (plagioclase 3, cpx 4, gas 6).
// Olivine's slots 3..5 are inactive and counted apart.
constexpr int kFilledSlots[38] = {2, 3, 1, 3, 4, 4, 8, 1, 1, 2, 3, 2, 2, 1, 1, 1, 1, 2, 2,
                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 2, 1, 1, 1, 1, 15};

// Phases count from 1 and the array from 0, so phase 29 reads kFilledSlots[28], which is 6. There
// is no bounds check: phase must lie in 1..38.
int filledSlots(int phase) { return kFilledSlots[phase - 1]; }

// These three slots hold data although filledSlots(1) is 2, so a test for empty slots has to step
// over them.
bool isInactiveOlivineSlot(int i, int j) { return i == 1 && j >= 3 && j <= 5; }

// Adds coefficient times molar mass over the liquid components, which occupy rows 1..15 of MnrlMW.
// A row with coefficients -1, 1 and 1 at 1, 2 and 6 gives MnrlMW(2) + MnrlMW(6) - MnrlMW(1). A
// slot without coefficients gives exactly 0.
double stoichiometricMass(int i, int j) {
    double m = 0.0;
    for (int k = 1; k <= 15; ++k) m += EndmemberStoich(i, j, k) * MnrlMW(k);
    return m;
}

// The mass of each component's make-up in liquid components is the mass of
// the component: one mistyped coefficient or molar mass anywhere fails here.
TEST_F(PhaseConstantsTest, StoichiometryBalancesEveryComponentsMolarMass) {
    for (int i = 1; i <= 38; ++i) {
        for (int j = 1; j <= filledSlots(i); ++j) {
            // The tolerance leaves room for rounding in the tabulated masses. The message names
            // the phase and component, since the loop goes on after a failure.
            EXPECT_NEAR(stoichiometricMass(i, j), PhaseCompMW(i, j), 0.001)
                << PhaseName(i).trimmed() << " " << PhaseCompName(i, j).trimmed();
        }
    }
    // The two carbonates weigh their make-up, not their rows' heavier
    // masses, so that a system holding them keeps its books.
    EXPECT_EQ(PhaseCompName(CalcitePhase, 1).trimmed(), "cc");
    // The row mass and the slot mass differ by 0.09 for calcite and 0.18 for dolomite, far more
    // than the 0.001 allowed above. Copying the row mass into either slot would therefore break
    // the balance.
    EXPECT_EQ(MnrlMW(CalciteSpecies), 100.1794);
    EXPECT_NEAR(PhaseCompMW(CalcitePhase, 1), 100.0894, 1e-9);
    EXPECT_EQ(PhaseCompName(DolomitePhase, 1).trimmed(), "dolo");
    EXPECT_EQ(MnrlMW(DolomiteSpecies), 184.5838);
    EXPECT_NEAR(PhaseCompMW(DolomitePhase, 1), 184.4038, 1e-9);
}

TEST_F(PhaseConstantsTest, ComponentMolarMassesAreThoseOfTheirSpecies) {
    // Stops at 37 because the slots of phase 38 point to rows 77..91, outside the range asserted
    // here.
    for (int i = 1; i <= 37; ++i) {
        for (int j = 1; j <= filledSlots(i); ++j) {
            int species = PhaseCompIndex(i, j);
            // ASSERT ends the test at once, because species is used as a row index into MnrlMW
            // just below.
            ASSERT_GE(species, 1) << i << "," << j;
            ASSERT_LE(species, 76) << i << "," << j;
            if (i == CalcitePhase || i == DolomitePhase) continue;  // their make-up's mass: below
            EXPECT_EQ(PhaseCompMW(i, j), MnrlMW(species)) << i << "," << j;
        }
    }
}

TEST_F(PhaseConstantsTest, SlotsBeyondTheLoadedDefinitionsAreEmpty) {
    for (int i = 1; i <= 38; ++i) {
        for (int j = 1; j <= 15; ++j) {
            if (isInactiveOlivineSlot(i, j)) continue;
            bool defined = j <= filledSlots(i);
            // Tested in both directions: a slot within the count must have a species and a name,
            // and one beyond it must have neither. For phase 33, slot 2 must be filled and slot 3
            // empty.
            EXPECT_EQ(PhaseCompIndex(i, j) != 0, defined) << i << "," << j;
            EXPECT_EQ(PhaseCompName(i, j).trimmed().empty(), !defined) << i << "," << j;
            if (!defined) {
                EXPECT_EQ(PhaseCompMW(i, j), 0.0) << i << "," << j;
                // A leftover coefficient in an unused slot would not show in the balance test,
                // which stops at filledSlots(i).
                for (int k = 1; k <= 15; ++k) EXPECT_EQ(EndmemberStoich(i, j, k), 0.0) << i << "," << j;
            }
        }
    }
}

// Inactive slots are stored as whole-formula olivines on the half-formula rows.
TEST_F(PhaseConstantsTest, InactiveOlivineSlotsAreTwiceTheirHalfFormulaRows) {
    EXPECT_EQ(NComponents(OlivinePhase), 2);
    const int rows[] = {7, 16, 17};
    const char* names[] = {"Mn-ol", "Ni-ol", "Ca-ol"};
    for (int j = 3; j <= 5; ++j) {
        EXPECT_EQ(PhaseCompIndex(OlivinePhase, j), rows[j - 3]);
        EXPECT_EQ(PhaseCompName(OlivinePhase, j).str(), names[j - 3]);
        // Rows 7, 16 and 17 hold half formulas, so the slot mass is exactly twice the row mass.
        // Doubling is exact in binary floating point, hence EXPECT_EQ.
        EXPECT_EQ(PhaseCompMW(OlivinePhase, j), 2.0 * MnrlMW(rows[j - 3]));
    }
    // Row 7 is itself a liquid component, so slot 3 can be balanced. Rows 16 and 17 lie beyond the
    // 15 components that the sum covers, and slots 4 and 5 add up to exactly zero.
    EXPECT_NEAR(stoichiometricMass(1, 3), PhaseCompMW(OlivinePhase, 3), 0.001);
    EXPECT_EQ(stoichiometricMass(1, 4), 0.0);
    EXPECT_EQ(stoichiometricMass(1, 5), 0.0);
}

TEST_F(PhaseConstantsTest, Liquid2HasTheLiquidComponents) {
    EXPECT_EQ(NComponents(Liquid2Phase), 15);
    EXPECT_EQ(PhaseCompIndex(Liquid2Phase, 15), 91);
    const char* names[] = {"Si", "Ti", "Al", "Fe3+", "Cr", "Fe", "Mn", "Mg",
                           "Ca", "Na", "K",  "P",    "H",  "C",  "S"};
    for (int k = 1; k <= 15; ++k) {
        // The liquid's rows follow directly on the last mineral row, 76: component 1 is row 77 and
        // component 15 is row 91. The mass is nevertheless compared with row k, the liquid
        // component itself.
        EXPECT_EQ(PhaseCompIndex(Liquid2Phase, k), 76 + k) << k;
        EXPECT_EQ(PhaseCompMW(Liquid2Phase, k), MnrlMW(k)) << k;
        EXPECT_EQ(PhaseCompName(Liquid2Phase, k).trimmed(), names[k - 1]) << k;
        // Each component is made of one unit of itself, so the coefficients form an identity
        // matrix.
        for (int m = 1; m <= 15; ++m) EXPECT_EQ(EndmemberStoich(Liquid2Phase, k, m), m == k ? 1.0 : 0.0) << k << "," << m;
    }
}

TEST_F(PhaseConstantsTest, DefaultCountsAndModels) {
    struct Case {
        int phase;
        int count;
        const char* guards;
    };
    const Case cases[] = {
        {1, 2, "olivine: fo, fa only"},
        {2, 2, "plagioclase defaults below its three definitions"},
        {3, 1, "alkali feldspar"},
        {4, 3, "low-Ca pyroxene"},
        {5, 2, "high-Ca pyroxene defaults below its four definitions"},
        {6, 4, "rhombohedral oxide"},
        {7, 8, "spinel"},
        {29, 3, "gas defaults below its six species"},
        {33, 2, "sulfide liquid"},
        {37, 1, "anhydrite, last mineral"},
        {38, 15, "Liquid2"},
    };
    for (const Case& c : cases) EXPECT_EQ(NComponents(c.phase), c.count) << c.guards;
    for (int i = 1; i <= 38; ++i) {
        EXPECT_GE(NComponents(i), 1) << i;
        // The active count may be smaller than the number of loaded definitions, as for phase 2
        // with 2 of 3 and phase 29 with 3 of 6, but never larger, or empty slots would count as
        // components.
        EXPECT_LE(NComponents(i), filledSlots(i)) << i;
        // Only phases 1 and 4 start with the ideal flag off.
        EXPECT_EQ(IdealModel(i), i != 1 && i != 4) << i;
    }
}

TEST_F(PhaseConstantsTest, NamesAndSpeciesSpotChecks) {
    struct Case {
        int phase, slot;
        int species;
        const char* compName;  // padded to five characters
        const char* guards;
    };
    const Case cases[] = {
        {1, 1, 8, "fo   ", "first component, blank-padded"},
        {4, 1, 36, "en   ", "the en slot the engine rewrites"},
        {4, 3, 59, "CCrTs", "a full five-character name"},
        {5, 3, 37, "cen  ", "extra cpx slot"},
        {2, 3, 23, "or   ", "extra plagioclase slot"},
        {7, 8, 5, "mgcmt", "last spinel slot"},
        {16, 1, 26, "qtz  ", "the silica slot the engine rewrites"},
        {25, 1, 35, "OH-ap", "hyphen in a name"},
        {29, 6, 73, "CH4  ", "last gas slot"},
        {33, 2, 68, "FeO  ", "sulfide liquid's oxide"},
        {37, 1, 76, "anhy ", "last mineral"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhaseCompIndex(c.phase, c.slot), c.species) << c.guards;
        // str() keeps the trailing blanks, so the padding is compared too: "fo" alone would not
        // match "fo   ".
        EXPECT_EQ(PhaseCompName(c.phase, c.slot).str(), c.compName) << c.guards;
    }
    struct PhaseCase {
        int phase;
        const char* name;
        const char* abbrev;  // padded to three characters
        const char* guards;
    };
    const PhaseCase phases[] = {
        {1, "Olivine        ", "ol ", "first phase, padded to 15"},
        {3, "AlkaliFeldspar ", "af ", "no blank inside"},
        {6, "Rhomb Oxide    ", "rox", "blank inside"},
        {12, "Hem-Ilm        ", "rox", "shares rox with phase 6"},
        {14, "Nephaline(pure)", "ne ", "misspelt, exactly 15 characters"},
        {15, "Leucite (pure) ", "le ", "shares le with phase 9"},
        {33, "Sulfide liquid ", "ISL", "upper-case abbreviation"},
        {34, "Graphite       ", "C  ", "one-letter abbreviation"},
        {38, "Liquid2        ", "lq2", "last phase"},
    };
    for (const PhaseCase& c : phases) {
        EXPECT_EQ(PhaseName(c.phase).str(), c.name) << c.guards;
        EXPECT_EQ(PhaseAbbrev(c.phase).str(), c.abbrev) << c.guards;
    }
    EXPECT_EQ(PhaseAbbrev(NephelineSSPhase), PhaseAbbrev(NephelinePhase));
    EXPECT_EQ(PhaseAbbrev(LeuciteSSPhase), PhaseAbbrev(LeucitePhase));
}

TEST_F(PhaseConstantsTest, RedoxBalancedComponents) {
    // Pyrite, FeS2 = 1.5 SiO2 + Fe2O3 - 1.5 Fe2SiO4 + 2 FeS: the mass of FeS2.
    EXPECT_NEAR(stoichiometricMass(32, 1), 119.961, 0.001);
    // The stored mass is compared exactly, while the sum above needs a tolerance.
    EXPECT_EQ(PhaseCompMW(PyritePhase, 1), 119.961);
    // CH4 balances to its molar mass.
    EXPECT_NEAR(stoichiometricMass(29, 6), 16.0428, 0.001);
    EXPECT_EQ(PhaseCompMW(GasPhase, 6), 16.0428);
    // Negative coefficients are legal: ulvospinel = - SiO2 + TiO2 + Fe2SiO4.
    EXPECT_EQ(EndmemberStoich(SpinelPhase, 3, 1), -1.0);
    EXPECT_EQ(EndmemberStoich(SpinelPhase, 3, 2), 1.0);
    EXPECT_EQ(EndmemberStoich(SpinelPhase, 3, 6), 1.0);
    EXPECT_EQ(PhaseCompName(SpinelPhase, 3).trimmed(), "usp");
}

TEST_F(PhaseConstantsTest, StoichiometryIsClearedBeforeItIsWritten) {
    // Entries in slots the loader never defines (the unused second slots of
    // the nepheline and leucite solutions) and in a defined row.
    EndmemberStoich(NephelineSSPhase, 2, 1) = 5.0;
    EndmemberStoich(LeuciteSSPhase, 2, 11) = 1.0;
    EndmemberStoich(OlivinePhase, 1, 1) = 3.0;
    LoadPhaseConstants();
    EXPECT_EQ(EndmemberStoich(NephelineSSPhase, 2, 1), 0.0);
    EXPECT_EQ(EndmemberStoich(LeuciteSSPhase, 2, 11), 0.0);
    EXPECT_EQ(EndmemberStoich(OlivinePhase, 1, 1), 0.0);
    // Shows the order of the steps: clearing after writing would have wiped this coefficient as
    // well.
    EXPECT_EQ(EndmemberStoich(OlivinePhase, 1, 8), 1.0);
}

TEST_F(PhaseConstantsTest, TraceSymbols) {
    EXPECT_EQ(TraceSymbol(1).str(), "Cl");
    EXPECT_EQ(TraceSymbol(2).str(), "F ");
    EXPECT_EQ(TraceSymbol(17).str(), "La");
    EXPECT_EQ(TraceSymbol(34).str(), "U ");
    EXPECT_EQ(TraceSymbol(40).str(), "Cu");
    std::set<std::string> seen;
    for (int i = 1; i <= 40; ++i) {
        EXPECT_FALSE(TraceSymbol(i).trimmed().empty()) << i;
        // insert().second is false when the symbol is already in the set, so a symbol entered
        // twice fails at its second position.
        EXPECT_TRUE(seen.insert(TraceSymbol(i).str()).second) << "repeated " << TraceSymbol(i).str();
    }
}

}  // namespace
}  // namespace orva
