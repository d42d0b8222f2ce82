// The progress gauge's bar as the status line is asked to draw it.
#include <gtest/gtest.h>

#include <vector>

#include "common/Fault.h"
#include "output/ProgressGauge.h"
#include "support/ScriptedHost.h"

namespace orva {
namespace {

// Checks what a progress gauge sends to be drawn. The gauge is never handed the host, yet its
// drawings arrive in this host's list of views. The range must be set and Setup called before a
// paint has any effect; from then on each Paint or Print adds one view.
class GaugeHost : public test::ScriptedHost {
public:
    void DrawGauge(const GaugeView& view) override { views.push_back(view); }
    std::vector<GaugeView> views;
};

TEST(ProgressGauge, PaintExtendsAndShrinksTheBar) {
    GaugeHost h;
    HGauge g;
    g.Max(5);
    g.Min(0);
    g.Setup();
    for (int v : {2, 4, 3}) g.Paint(v);
    ASSERT_EQ(h.views.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(h.views[k].range, 5);
    EXPECT_EQ(h.views[0].value, 2);
    EXPECT_EQ(h.views[1].value, 4);
    EXPECT_EQ(h.views[2].value, 3);
    g.Paint(5);  // the whole width
    EXPECT_EQ(h.views.back().value, h.views.back().range);
}

TEST(ProgressGauge, TextIsPrintedOverTheBar) {
    GaugeHost h;
    HGauge g;
    g.Max(3);
    g.Min(0);
    g.Setup();
    g.Paint(1);
    g.Print(" Searching...");
    // Print kept the last value, 1, and this paint keeps the text, so neither call resets what the
    // other set.
    g.Paint(2);
    ASSERT_EQ(h.views.size(), 3u);
    EXPECT_EQ(h.views[0].text, "");
    EXPECT_EQ(h.views[1].text, " Searching...");
    EXPECT_EQ(h.views[1].value, 1);
    EXPECT_EQ(h.views[2].text, " Searching...");
}

TEST(ProgressGauge, ZeroRangeIsOneUnitAndNeverAMessage) {
    GaugeHost h;
    HGauge g;
    g.Max(0);
    g.Min(0);
    // Max minus Min is 0 here, and the drawn range becomes 1.
    g.Setup();
    g.Paint(0);
    ASSERT_EQ(h.views.size(), 1u);
    EXPECT_EQ(h.views[0].range, 1);
    EXPECT_TRUE(h.messages.empty());
}

TEST(ProgressGauge, PaintBeforeSetupDrawsNothing) {
    GaugeHost h;
    HGauge g;
    g.Paint(2);
    g.Print("text");
    EXPECT_TRUE(h.views.empty());
    EXPECT_TRUE(h.messages.empty());
}

TEST(ProgressGauge, RangeBeyondSixteenBitsIsAnOverflowForTheCaller) {
    GaugeHost h;
    HGauge g;
    g.Max(40000);
    g.Min(0);
    try {
        // 40000 is above 32767, the top of a signed 16-bit number; the range is judged here, not
        // in Max.
        g.Setup();
        FAIL() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind(), FaultKind::Overflow);
    }
    // The largest range that fits is fine.
    g.Max(32767);
    g.Setup();
    EXPECT_EQ(g.View().range, 32767);
}

}  // namespace
}  // namespace orva
