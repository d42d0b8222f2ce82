#include "engine/SearchVariables.h"

#include <gtest/gtest.h>

#include "SaturationFixture.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"
#include "engine/FindComponents.h"

namespace orva {
namespace {

using Vector = Array1<Real, 1, MaxPhaseComponents>;

// The quadrilateral pyroxene's search variables: each pure end-member folds
// to its corner of the (y1, y2) plane and unfolds to itself, and inside the
// quadrilateral the unfolded fractions sum to 1 and fold back to the
// variables they came from.
TEST(SearchVariables, QuadrilateralPyroxeneUnfoldsToWhatFoldsBack) {
    struct Case {
        const char* what;
        double di, hd, en, fs;
    };
    const Case pure[] = {
        {"diopside", 1, 0, 0, 0},
        {"hedenbergite", 0, 1, 0, 0},
        {"enstatite", 0, 0, 1, 0},
        {"ferrosilite", 0, 0, 0, 1},
    };
    for (const auto& c : pure) {
        SCOPED_TRACE(c.what);
        const PyroxeneFold y = FoldPyroxene(c.di, c.hd, c.fs);
        Vector X;
        UnfoldQuadrilateralPyroxene(y.y1, y.y2, X);
        EXPECT_DOUBLE_EQ(X(1), c.di);
        EXPECT_DOUBLE_EQ(X(2), c.hd);
        EXPECT_DOUBLE_EQ(X(3), c.en);
        EXPECT_NEAR(X(4), c.fs, 1e-15);
    }
    const double inside[][2] = {{0.3, 0.5}, {-0.2, 0.9}, {0.1, 0.1}, {0.6, 0.05}};
    for (const auto& y : inside) {
        SCOPED_TRACE(testing::Message() << "y1 " << y[0] << ", y2 " << y[1]);
        Vector X;
        UnfoldQuadrilateralPyroxene(y[0], y[1], X);
        EXPECT_NEAR(X(1) + X(2) + X(3) + X(4), 1.0, 1e-15);
        for (int j = 1; j <= 4; ++j) EXPECT_GE(X(j), 0.0) << "slot " << j;
        const PyroxeneFold back = FoldPyroxene(X(1), X(2), X(4));
        EXPECT_NEAR(back.y1, y[0], 1e-14);
        EXPECT_NEAR(back.y2, y[1], 1e-14);
    }
}

// The database as at start-up (the component counts the slots depend on).
class FoldingModels : public test::SaturationState {};

// The spinel's site variables of each end-member, and the non-ideal model's
// activities from the eight fractions (which the model folds itself) equal
// to those from the four variables the search folds them into.
TEST_F(FoldingModels, SpinelFoldAgreesWithTheModelsOwn) {
    struct Case {
        const char* what;
        int slot;
        double mg, cr, ti, fe3;
    };
    const Case cases[] = {
        {"spinel", 1, 1, 0, 0, 0},       {"chromite", 2, 0, 1, 0, 0},    {"ulvospinel", 3, 0, 0, 1, 0},
        {"magnetite", 4, 0, 0, 0, 1},    {"hercynite", 5, 0, 0, 0, 0},   {"Mg-titanate", 6, 2, 0, 1, 0},
        {"Mg-ferrite", 7, 1, 0, 0, 1},   {"Mg-chromite", 8, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double x[9] = {};
        x[c.slot] = 1.0;
        const SpinelFold f = FoldSpinel(x[1], x[2], x[3], x[4], x[6], x[7], x[8]);
        EXPECT_EQ(f.mg, c.mg);
        EXPECT_EQ(f.cr, c.cr);
        EXPECT_EQ(f.ti, c.ti);
        EXPECT_EQ(f.fe3, c.fe3);
    }

    IdealModel(SpinelPhase) = false;
    UpdatePhaseConstants();
    const double x[8] = {0, 0.2, 0.05, 0.1, 0.3, 0.15, 0.05, 0.1};
    Vector eight, four, actEight, actFour;
    for (int j = 1; j <= 7; ++j) eight(j) = x[j];
    // The eighth is the rest, as the model forms it.
    const double x8 = 1.0 - (x[1] + x[2] + x[3] + x[4] + x[5] + x[6] + x[7]);
    const SpinelFold f = FoldSpinel(x[1], x[2], x[3], x[4], x[6], x[7], x8);
    four(1) = f.mg;
    four(2) = f.cr;
    four(3) = f.ti;
    four(4) = f.fe3;
    int flagEight = 0, flagFour = 0;
    PhaseActivity(SpinelPhase, Tk, Pb, eight, 7, actEight, flagEight);
    PhaseActivity(SpinelPhase, Tk, Pb, four, 4, actFour, flagFour);
    ASSERT_EQ(flagEight, 0);
    ASSERT_EQ(flagFour, 0);
    for (int j = 1; j <= 5; ++j) {
        EXPECT_GT(actFour(j), 0.0) << "slot " << j;
        EXPECT_EQ(actEight(j), actFour(j)) << "slot " << j;
    }
}

// The slots whose fractions the search folds into others and leaves 0 in
// its result: the spinel's three Mg end-members, the eight-component
// pyroxene's ferrosilite; none for the quadrilateral pyroxene, whose result
// is unfolded into all four.
TEST_F(FoldingModels, FirstFoldedSlotOfEachModel) {
    NComponents(LowCaPyroxenePhase) = 4;
    PyxModel = 2;
    EXPECT_EQ(FirstFoldedSlot(LowCaPyroxenePhase), 5);
    PyxModel = 3;
    EXPECT_EQ(FirstFoldedSlot(LowCaPyroxenePhase), 8);
    EXPECT_EQ(FirstFoldedSlot(HiCaPyroxenePhase), 8);
    EXPECT_EQ(FirstFoldedSlot(SpinelPhase), 6);
    NComponents(OlivinePhase) = 2;
    EXPECT_EQ(FirstFoldedSlot(OlivinePhase), 3);
}

}  // namespace
}  // namespace orva
