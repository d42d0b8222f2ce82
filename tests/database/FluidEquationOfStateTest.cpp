#include "database/FluidEquationOfState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "database/ThermoConstants.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class FluidEquationOfStateTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadThermoConstants();
    }
};

const char* kNames[] = {"", "H2O", "CO2", "H2S", "SO2", "CO", "CH4"};

struct Result {
    double V, hRes;
    double lnPhi[7];
    double mixLnPhi;  // sum of x_i ln(phi_i)
};

Result run(const double (&x)[7], double T, double P) {
    Array1<Real, 0, 6> X, lnPhi;
    for (int i = 1; i <= 6; ++i) X(i) = x[i];
    Result r;
    DuanFugacity(T, P, X, r.V, lnPhi, r.hRes);
    r.mixLnPhi = 0;
    for (int i = 1; i <= 6; ++i) {
        r.lnPhi[i] = lnPhi(i);
        r.mixLnPhi += x[i] * lnPhi(i);
    }
    return r;
}

struct Composition {
    std::string what;
    double x[7];
};

std::vector<Composition> compositions() {
    std::vector<Composition> c;
    for (int k = 1; k <= 6; ++k) {
        Composition pure{std::string("pure ") + kNames[k], {0, 0, 0, 0, 0, 0, 0}};
        pure.x[k] = 1;
        c.push_back(pure);
    }
    c.push_back({"H2O-CO2 70:30", {0, 0.7, 0.3, 0, 0, 0, 0}});
    c.push_back({"all six", {0, 0.3, 0.2, 0.1, 0.15, 0.05, 0.2}});
    return c;
}

// The residual enthalpy is -R T^2 d(ln phi)/dT of the same equation at
// constant P and composition (ln phi of the mixture: sum x_i ln phi_i), the
// relation by which the fluid's S = -dG/dT. Checked where the volume search
// lands on the equation's root, which covers magmatic temperatures at every
// pressure.
TEST_F(FluidEquationOfStateTest, ResidualEnthalpyIsTheTemperatureDerivativeOfLnPhi) {
    const double h = 0.01;
    for (const Composition& c : compositions()) {
        for (double T : {800.0, 1100.0, 1473.15, 1800.0}) {
            for (double P : {1.0, 100.0, 1000.0, 10000.0, 30000.0}) {
                const Result r = run(c.x, T, P);
                const double up = run(c.x, T + h, P).mixLnPhi;
                const double down = run(c.x, T - h, P).mixLnPhi;
                const double fromLnPhi = -R * T * T * (up - down) / (2 * h);
                EXPECT_NEAR(r.hRes, fromLnPhi, 2e-6 * R * T)
                    << c.what << " at " << T << " K, " << P << " bar";
            }
        }
    }
}

// Corresponding states: species j at (T, P) is the reference fluid CH4 at
// T 154/eps_j and P (154/eps_j)(sigma_j/3.691)^3. Both have the same reduced
// state, so the same ln(phi), and volumes in the ratio (sigma_j/3.691)^3.
TEST_F(FluidEquationOfStateTest, PureSpeciesMapOnTheReferenceFluid) {
    for (int j = 1; j <= 5; ++j) {
        const double eps = DuanEps(j), sigma = DuanSigma(j);
        const double scale = std::pow(sigma / 3.691, 3);
        for (double T : {900.0, 1473.15}) {
            for (double P : {1.0, 2000.0, 20000.0}) {
                double x[7] = {0, 0, 0, 0, 0, 0, 0}, ref[7] = {0, 0, 0, 0, 0, 0, 1};
                x[j] = 1;
                const Result r = run(x, T, P);
                const Result m = run(ref, T * 154 / eps, P * 154 / eps * scale);
                EXPECT_NEAR(r.lnPhi[j], m.lnPhi[6], 1e-9) << kNames[j] << " " << T << " " << P;
                EXPECT_NEAR(r.V, scale * m.V, 1e-7 * r.V) << kNames[j] << " " << T << " " << P;
            }
        }
    }
}

// In a pure fluid the other five species are infinitely dilute: their ln(phi)
// carries the corrections for their own eps and sigma.
TEST_F(FluidEquationOfStateTest, DiluteSpeciesCarryTheirCorrections) {
    for (int k = 1; k <= 6; ++k) {
        double x[7] = {0, 0, 0, 0, 0, 0, 0};
        x[k] = 1;
        const Result r = run(x, 1273.15, 5000);
        EXPECT_EQ(r.mixLnPhi, r.lnPhi[k]);
        for (int j = 1; j <= 6; ++j) {
            if (j != k) {
                EXPECT_GT(std::fabs(r.lnPhi[j] - r.lnPhi[k]), 1e-3) << kNames[j] << " in " << kNames[k];
            }
        }
    }
}

// Hot and thin, every fluid is nearly ideal: V = R T / P (with the
// equation's own gas constant, 100 J/bar per litre) and ln(phi) near 0.
TEST_F(FluidEquationOfStateTest, IdealGasLimit) {
    for (int k = 1; k <= 6; ++k) {
        double x[7] = {0, 0, 0, 0, 0, 0, 0};
        x[k] = 1;
        const Result r = run(x, 2000, 1);
        EXPECT_NEAR(r.V, 100 * 0.08314467 * 2000, 1e-3 * r.V) << kNames[k];
        EXPECT_LT(std::fabs(r.lnPhi[k]), 1e-3) << kNames[k];
        EXPECT_LT(std::fabs(r.hRes), 1e-3 * R * 2000) << kNames[k];
    }
}

// The volume search is local: at some points it stopped at a far denser
// volume than the one the equation gives the least G (H2O at 752.15 K and
// 13.80 bar 3.8 J/bar where its neighbours have 449, 19 kJ/mol above them;
// CO2 at 1147.5 K and 19.4 kbar 1.06 J/bar for 3.04). Over the magmas' range
// of T and P each pure fluid's G = RT ln(phi P) rises from one pressure to
// the next by V dP, with no such point.
TEST_F(FluidEquationOfStateTest, EveryPureFluidTakesItsRootOfLeastEnergy) {
    constexpr double R = 8.3143;
    struct Point {
        int species;
        double T, P, least, most;  // the volume's range (J/bar)
    };
    const Point points[] = {{1, 752.15, 13.80, 445.0, 455.0}, {2, 1147.5, 19422.271, 2.9, 3.2}};
    for (const Point& p : points) {
        double x[7] = {};
        x[p.species] = 1.0;
        const double V = run(x, p.T, p.P).V;
        EXPECT_GT(V, p.least) << kNames[p.species];
        EXPECT_LT(V, p.most) << kNames[p.species];
    }
    int faults = 0;
    for (int species : {1, 2}) {
        double x[7] = {};
        x[species] = 1.0;
        for (double T = 700.0; T <= 1700.0; T += 37.1) {
            double lastG = 0.0, lastV = 0.0, lastP = 0.0;
            for (double lp = 0.0; lp <= 4.31; lp += 0.0071) {
                const double P = std::pow(10.0, lp);
                const Result r = run(x, T, P);
                const double G = R * T * (r.lnPhi[species] + std::log(P));
                if (lastP > 0.0) {
                    const double expected = 0.5 * (r.V + lastV) * (P - lastP);
                    if (std::fabs(G - lastG - expected) > 20.0 + 0.1 * std::fabs(expected)) {
                        ++faults;
                        ADD_FAILURE() << kNames[species] << " at " << T << " K from " << lastP << " to " << P
                                      << " bar: G moves " << G - lastG << " J, V dP " << expected;
                    }
                }
                lastG = G;
                lastV = r.V;
                lastP = P;
            }
        }
    }
    EXPECT_EQ(faults, 0);
}

TEST_F(FluidEquationOfStateTest, EmptyCompositionIsADivisionByZero) {
    const double x[7] = {0, 0, 0, 0, 0, 0, 0};
    try {
        run(x, 1000, 1000);
        ADD_FAILURE() << "empty composition accepted";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind(), FaultKind::DivisionByZero);
    }
}

}  // namespace
}  // namespace orva
