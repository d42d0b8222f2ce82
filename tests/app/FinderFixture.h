// Shared set-up of the finder and command tests: the database as at
// start-up, a host that also records the status-line gauge and the Halt
// button, the output pane and the display refreshes captured, and scripted
// phase affinities for the cases whose answer must be known exactly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/LiquidusFinder.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "numerics/MachinePrecision.h"
#include "support/ScriptedHost.h"

namespace orva::test {

class FinderHost : public ScriptedHost {
public:
    void DrawGauge(const GaugeView& view) override { gauges.push_back(view); }
    void EnableHalt(bool enabled) override {
        haltEnabled = enabled;
        haltHistory.push_back(enabled);
    }
    std::vector<GaugeView> gauges;
    std::vector<bool> haltHistory;
    bool haltEnabled = false;
};

// Affinities that are straight lines in T: phase i has slope_i (T - T_i) J
// (an increasing line saturates below T_i), every other phase is
// component-deficient. Counts its calls and can act on the n-th one.
struct LinearAffinities {
    struct Line {
        double slope, T0;
    };
    std::map<int, Line> lines;
    int calls = 0;
    std::function<void(int call)> onCall;

    double At(int i, double T) const {
        auto it = lines.find(i);
        return it == lines.end() ? AffinityNotEvaluated : it->second.slope * (T - it->second.T0);
    }
    void Install() {
        FinderEngine.PhaseCompositions = [this](int Phase, double Tk, double) {
            ++calls;
            if (onCall) onCall(calls);
            for (int i = 1; i <= NPhaseTypes; ++i)
                if (Phase < 1 || Phase > NPhaseTypes || Phase == i) PhaseAffinity(i) = At(i, Tk);
        };
    }
};

class FinderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        // Always excluded at start-up. The immiscible second liquid is left
        // out as well: its affinity comes from an unmixing search that jumps
        // from one temperature to the next, so a scan would not define one
        // crossing.
        PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = PhaseExcluded(Liquid2Phase) = true;
        FinderEngine = {};
        WindowHooks = {};
        WindowHooks.ShowOutputText = [this](const std::string& s) { pane = s; };
        WindowHooks.RefreshControls = [this] { ++refreshes; };
    }
    void TearDown() override {
        FinderEngine = {};
        WindowHooks = {};
        ResetSharedState();
    }
    void SetLiquid(const std::array<double, 15>& wt) {
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = wt[static_cast<std::size_t>(i - 1)];
    }
    // The start temperature 1273 + 30 r of the liquidus search.
    static void ScriptStart(double r) {
        FinderEngine.StartDraw = [r] { return r; };
    }

    FinderHost hostScript;
    std::string pane = "<untouched>";
    int refreshes = 0;
};

// SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O CO2 S
inline constexpr std::array<double, 15> kMorbWt = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6,
                                                   11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
inline constexpr std::array<double, 15> kRhyoliteWt = {76.0, 0.1, 12.5, 0.6, 0.0, 0.5, 0.05, 0.1,
                                                       0.6,  3.8, 4.7, 0.02, 0.5, 0.0, 0.0};

}  // namespace orva::test
