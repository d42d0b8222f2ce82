// The two calculators against each other: a mineral's oxide composition from
// the Mineral Calculator, taken into the Liquid Calculator, gives the liquid
// components of the mineral's formula, and back the same oxides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/LiquidCalculator.h"
#include "tools/MineralCalculator.h"

namespace orva {
namespace {

class CalculatorRoundTripTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        mineral.Form_Load();
        MainWindowBoxTexts boxes;
        for (int i = 1; i <= 15; ++i) boxes.oxide[static_cast<std::size_t>(i)] = "0.000";
        boxes.tStart = "1200.00";
        boxes.pStart = "1000.00";
        liquid.Form_Load(boxes);
    }

    // The mineral's X -> wt. % with the fractions typed into its X boxes.
    void MineralToOxides(int phase, const std::vector<double>& x) {
        mineral.ComboPhases_Click(phase);
        for (std::size_t k = 0; k < x.size(); ++k) {
            const int box = MineralCalculator::XBox(static_cast<int>(k) + 1);
            mineral.inputText(box) = Format(x[k], "0.0000");
            mineral.ValidateSupCalcEntry(box, KeyLeave);
        }
        mineral.ComboAction_Click(MineralCalculator::XToWt);
    }

    MineralCalculator mineral;
    LiquidCalculator liquid;
};

// Orthosilicates (olivine, sphene) sit exactly on the liquid's zero-silica
// boundary, where the last bit of rounding decides whether the SiO2 component
// comes out negative; the silicates here all hold silica to spare.
TEST_F(CalculatorRoundTripTest, SilicatesGoThroughTheLiquidComponentsAndBack) {
    struct Case {
        const char* what;
        int phase, pyxModel;
        std::vector<double> x;
    };
    const Case cases[] = {
        {"plagioclase", PlagioclasePhase, 1, {0.55, 0.45}},
        {"sanidine", AlkaliFeldsparPhase, 1, {1.0}},
        {"orthopyroxene with Cr", LowCaPyroxenePhase, 1, {0.8, 0.15, 0.05}},
        {"quadrilateral pyroxene", HiCaPyroxenePhase, 2, {0.6, 0.2, 0.15, 0.05}},
        {"eight-component pyroxene", HiCaPyroxenePhase, 3, {0.5, 0.1, 0.05, 0.05, 0.05, 0.05, 0.15, 0.05}},
        {"garnet", GarnetPhase, 1, {0.2, 0.5, 0.3}},
        {"nepheline", 14, 1, {1.0}},
        {"leucite", 15, 1, {1.0}},
        {"silica", SilicaPhase, 1, {1.0}},
        {"biotite", 18, 1, {0.6, 0.4}},
        {"cummingtonite", 19, 1, {0.5, 0.5}},
        {"muscovite", 28, 1, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PyxModel = c.pyxModel;
        IdealModel(HiCaPyroxenePhase) = c.pyxModel == 1;
        UpdatePhaseConstants();

        MineralToOxides(c.phase, c.x);
        ASSERT_TRUE(hostScript.messages.empty());

        // The components of the formula, normalised: what wt. % -> X must give.
        double comp[16] = {}, total = 0.0;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            for (int k = 1; k <= 15; ++k) comp[k] += c.x[i] * EndmemberStoich(c.phase, static_cast<int>(i) + 1, k);
        for (int k = 1; k <= 15; ++k) total += comp[k];

        for (int i = 1; i <= 15; ++i) liquid.CalcOxides(i) = mineral.CalcOxides(i);
        liquid.ComboAction_Click(LiquidCalculator::WtToX);
        ASSERT_TRUE(hostScript.messages.empty()) << hostScript.messages[0].text;
        for (int k = 1; k <= 15; ++k)
            EXPECT_NEAR(std::stod(liquid.inputText(LiquidCalculator::XBox(k))), comp[k] / total, 5.1e-6)
                << LiqCompName(k);

        // Back from the five-decimal fractions the boxes show.
        liquid.ComboAction_Click(LiquidCalculator::XToWt);
        ASSERT_TRUE(hostScript.messages.empty());
        for (int i = 1; i <= 15; ++i)
            EXPECT_NEAR(liquid.CalcOxides(i), mineral.CalcOxides(i), 0.002) << OxideName(i).str();
        EXPECT_EQ(liquid.oxTotalText, "100.00");
    }
}

// Oxide minerals hold less silica than the liquid's components need for
// their cations: the Liquid Calculator refuses them and shows no fractions.
TEST_F(CalculatorRoundTripTest, OxideMineralsHaveNoLiquidComposition) {
    struct Case {
        const char* what;
        int phase;
        std::vector<double> x;
    };
    const Case cases[] = {
        {"spinel", SpinelPhase, {0.4, 0.1, 0.1, 0.2, 0.1, 0.0, 0.05, 0.05}},
        {"rhombohedral oxide", RhombOxidePhase, {0.7, 0.1, 0.0, 0.2}},
        {"magnetite-ulvospinel", MtUspPhase, {0.6, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MineralToOxides(c.phase, c.x);
        ASSERT_TRUE(hostScript.messages.empty());
        for (int i = 1; i <= 15; ++i) liquid.CalcOxides(i) = mineral.CalcOxides(i);
        liquid.ComboAction_Click(LiquidCalculator::WtToX);
        ASSERT_FALSE(hostScript.messages.empty());
        EXPECT_NE(hostScript.messages[0].text.find("Oxide concentration too low to make system components: "),
                  std::string::npos);
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(liquid.inputText(LiquidCalculator::XBox(k)), "") << k;
        hostScript.messages.clear();
    }
}

}  // namespace
}  // namespace orva
