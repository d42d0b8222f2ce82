#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "database/Gibbs.h"
#include "models/ActivityDispatcher.h"
#include "numerics/MachinePrecision.h"
#include "numerics/Marquardt.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// The non-ideal spinel of a basalt: the first full step of the fit overshoots
// the titanium variable (a Newton step in RT ln x from 0.3 towards 0.04 goes
// below zero) and is cut at its lower bound of 1e-16, where the ulvospinel
// residual vanishes and the composition derivatives are zero. The fit must
// still bring the titanium back and reach the equal-affinity point.
class MarquardtSpinelTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        IdealModel(SpinelPhase) = false;
    }
};

TEST_F(MarquardtSpinelTest, TitaniumCutAtItsBoundComesBack) {
    const double Pb = 1000.0;
    for (double Tk : {1273.15, 1373.15, 1473.15, 1573.15}) {
        Gibbs(Tk, Pb);
        const int NP = 5;
        DynArray1<Real> Params(1, NP), EndAffinity(1, NP);
        DynArray2<Real> Bounds(1, NP, 1, 3);
        const double start[NP] = {1.1109, 0.23454, 0.29829, 0.18572, 1e6};
        const double affinity[NP] = {10946.6, 29365.1, 40552.1, 32223.7, 27132.3};
        for (int k = 1; k <= NP; ++k) {
            Params(k) = start[k - 1];
            EndAffinity(k) = affinity[k - 1];
            Bounds(k, 1) = k < NP ? 1e-16 : -1e125;
            Bounds(k, 2) = k == 1 ? 2.0 : (k < NP ? 1.0 : 1e125);
            Bounds(k, 3) = 1;
        }
        auto model = [](int Phase, double T, double P, Vec<Real> X, int NComp, Vec<Real> Act,
                        int& Flag) {
            std::string name, site;
            GetActivity(Phase, T, P, X, NComp, Act, Flag, name, site);
        };
        int NFixed = -1;
        double SumSq = -1;
        Marquardt(Params, Bounds, NP, NP, NFixed, SumSq, 7, EndAffinity, Tk, Pb, model);
        SCOPED_TRACE(Tk);
        EXPECT_FALSE(AbortFlag);
        EXPECT_LT(SumSq, 1e-3);
        // The equal-affinity point: every end-member present (none dropped
        // out by an activity below the cut-off) and RT ln a_k + A_k = A.
        EXPECT_GT(Params(3), 1e-3);
        Array1<Real, 1, 15> X, a;
        for (int k = 1; k < NP; ++k) X(k) = Params(k);
        int Flag = 0;
        model(7, Tk, Pb, X, NP - 1, a, Flag);
        ASSERT_EQ(Flag, 0);
        for (int k = 1; k <= NP; ++k) {
            ASSERT_GT(a(k), 1e-16) << k;
            EXPECT_NEAR(8.3143 * Tk * std::log(static_cast<double>(a(k))) + affinity[k - 1],
                        static_cast<double>(Params(NP)), 0.01)
                << k;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
