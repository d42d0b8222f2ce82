// The melting pre-pass: the temperatures of its six equilibria from the
// liquidus to the start temperature, the closing line the liquidus search
// appends to the run's report, and where a halt ends it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FinderFixture.h"
#include "app/MeltingPrepass.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/RunOptions.h"

namespace orva {
namespace {

using test::FinderFixture;
using test::LinearAffinities;

constexpr const char* CRLF = "\r\n";
const char* const kMeltingText = " MELTING OPTION: Taking bulk composition down to starting T...";

struct PrepassCase {
    const char* what;
    double TStart;
    // Arranges the case; haltAtEquilibrium > 0 sets HaltFlag in that call.
    std::function<void(test::FinderHost&, LinearAffinities&)> arrange;
    int haltAtEquilibrium;
    std::vector<double> temperatures;  // of the equilibria, in order (-1: not known beforehand)
    bool stops;
    bool closingLine;
    friend void PrintTo(const PrepassCase& c, std::ostream* os) { *os << c.what; }
};

class MeltingPrepass : public FinderFixture, public ::testing::WithParamInterface<PrepassCase> {};

TEST_P(MeltingPrepass, WalksFromTheLiquidusToTheStartTemperature) {
    const PrepassCase& c = GetParam();
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    lines.lines = {{OlivinePhase, {50.0, 1400.0}}};  // liquidus 1400 K
    lines.Install();
    if (c.arrange) c.arrange(hostScript, lines);
    std::vector<std::string> panes;
    WindowHooks.ShowOutputText = [&](const std::string& s) { panes.push_back(s); };
    TStart = CurrentT = c.TStart;
    CurrentP = 1000.0;

    std::vector<double> temperatures;
    std::string report = "initial state";
    const bool stops = MeltingPrePass(report, [&](double& Tk, double& Pb) {
        temperatures.push_back(Tk);
        EXPECT_EQ(Pb, 1000.0);
        if (static_cast<int>(temperatures.size()) == c.haltAtEquilibrium) HaltFlag = true;
    });

    EXPECT_EQ(stops, c.stops);
    ASSERT_EQ(temperatures.size(), c.temperatures.size());
    for (std::size_t k = 0; k < temperatures.size(); ++k) {
        if (c.temperatures[k] >= 0.0) {
            EXPECT_NEAR(temperatures[k], c.temperatures[k], 1e-3) << k;
        }
    }
    if (!c.stops) {
        // The last equilibrium is at the start temperature itself.
        EXPECT_EQ(temperatures.back(), c.TStart);
        EXPECT_EQ(CurrentT, c.TStart);
    }
    EXPECT_EQ(report, c.closingLine ? std::string("initial state") + CRLF + LiquidusClosingLine
                                    : std::string("initial state"));
    ASSERT_FALSE(panes.empty());
    EXPECT_EQ(panes[0], kMeltingText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeltingPrepass,
    ::testing::Values(
        PrepassCase{"liquidus above the start", 1250.0, nullptr, 0,
                    {1375.0, 1350.0, 1325.0, 1300.0, 1275.0, 1250.0}, false, true},
        PrepassCase{"liquidus below the start: the steps walk upwards", 1430.0, nullptr, 0,
                    {1405.0, 1410.0, 1415.0, 1420.0, 1425.0, 1430.0}, false, true},
        PrepassCase{"Halt during the second equilibrium", 1250.0, nullptr, 2, {1375.0, 1350.0}, true, true},
        // A halted search keeps its flag: one equilibrium from where it
        // stopped, then the run ends.
        PrepassCase{"Halt during the liquidus search", 1250.0,
                    [](test::FinderHost& h, LinearAffinities&) {
                        h.onDoEvents = [&h] {
                            if (h.yields == 3) HaltFlag = true;
                        };
                    },
                    0, {-1.0}, true, false},
        // No silica: the search leaves the start temperature, and the six
        // equilibria are all there.
        PrepassCase{"no liquidus found", 1250.0, [](test::FinderHost&, LinearAffinities&) { LiquidWt(SiO2Oxide) = 0.0; }, 0,
                    {1250.0, 1250.0, 1250.0, 1250.0, 1250.0, 1250.0}, false, false}),
    [](const auto& test) { return std::to_string(test.index); });

}  // namespace
}  // namespace orva
