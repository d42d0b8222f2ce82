/*
 * Checks ActGarnet, which turns temperature, pressure and four garnet fractions into four
 * activities and a flag. The tests reach it through Garnet, except the fault test, which calls it
 * directly so that it can inspect the outputs after a throw. PublishedW and ExcessG form a second,
 * independent route to the excess energy, and RTlnGamma converts the returned activities to the
 * same J/mol scale. One test compares fixed numbers, two compare the routes by sum and by
 * derivative, and the others cover the composition limit and faults.
 */
#include "models/GarnetModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using Fractions = std::array<double, 4>;  // grossular, pyrope, almandine, fourth

struct Result {
    std::array<double, 4> A;
    // 0 when the composition is accepted, -1 when it is refused.
    int flag;
};

// The outputs start at -9 and 7, values no test expects, so an output that the routine leaves
// unwritten shows up as a failure.
Result Garnet(double Tk, double Pb, const Fractions& x) {
    Result r{{-9, -9, -9, -9}, 7};
    ActGarnet(Tk, Pb, x[0], x[1], x[2], x[3], r.A[0], r.A[1], r.A[2], r.A[3], r.flag);
    return r;
}

// The published interaction parameters, W_ij multiplying X_i X_j^2 (J/mol),
// indexed 1..4 (grossular, pyrope, almandine, fourth).
using WTable = std::array<std::array<double, 5>, 5>;
WTable PublishedW(double T, double P) {
    // Zero-filling matters: W[1][4] and W[4][1] are never assigned, so grossular and the fourth
    // component have no binary term. Row and column 0 are padding.
    WTable W{};
    // The pressure terms use P - 1 and vanish at 1 bar. At 1000 K and 1 bar W[1][2] is 21627 +
    // 5780 = 27407 and W[2][1] is 15614.
    W[1][2] = 21627 + 5.78 * T + 0.012 * (P - 1);
    W[2][1] = 9834 + 5.78 * T + 0.058 * (P - 1);
    W[1][3] = 873 + 1.69 * T;
    W[3][1] = 6773 + 1.69 * T + 0.03 * (P - 1);
    W[2][3] = 2117 + 0.07 * (P - 1);
    W[3][2] = 695;
    W[2][4] = 12083 + 7.67 * T + 0.04 * (P - 1);
    W[4][2] = 12083 + 7.67 * T + 0.04 * (P - 1);
    W[3][4] = 539 + 0.04 * (P - 1);
    W[4][3] = 539 + 0.01 * (P - 1);
    return W;
}

// Excess Gibbs energy per mole: binary terms W_ij X_i X_j^2 and one ternary
// term per triple with half the sum of its six binary parameters.
double ExcessG(double T, double P, const Fractions& f) {
    const WTable W = PublishedW(T, P);
    // The leading 0 shifts the fractions to 1..4 to match the indices of W.
    const double x[5] = {0, f[0], f[1], f[2], f[3]};
    double g = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            if (i != j) g += W[i][j] * x[i] * x[j] * x[j];
    // With i < j < k each of the four triples is counted once.
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 4; ++j)
            for (int k = j + 1; k <= 4; ++k)
                g += (W[i][j] + W[j][i] + W[i][k] + W[k][i] + W[j][k] + W[k][j]) / 2 * x[i] * x[j] * x[k];
    return g;
}

// Ideal activity is X^3, so A / X^3 is gamma. x must be above zero; callers skip absent
// components.
double RTlnGamma(double Tk, double A, double x) { return R * Tk * std::log(A / (x * x * x)); }

class GarnetModel : public test::CleanState {};

// Marks an activity with no expected value. The loop must skip it, because a comparison with NaN
// never passes.
constexpr double kNotChecked = std::numeric_limits<double>::quiet_NaN();

TEST_F(GarnetModel, WorkedExamples) {
    struct Case {
        const char* what;
        double Tk, Pb;
        Fractions x;
        int flag;
        std::array<double, 4> A;
        // Zero demands exact equality, used where the fractions themselves or plain zeros come
        // back.
        double tol;
    };
    // The rows fix the order of decisions. The sum is tested first: 0.995 + 0.1 = 1.095 is refused
    // although one fraction exceeds 0.99. Above 0.99 the fractions are returned, so grossular
    // jumps from 0.970346 at 0.99 to 0.991 at 0.991. A sum below 1 is accepted: 0.98 alone gives
    // 0.98^3 = 0.941192.
    const Case cases[] = {
        {"nearly pure grossular: fractions", 1000, 1, {0.995, 0.005, 0, 0}, 0, {0.995, 0.005, 0, 0}, 0},
        {"pure grossular: activity 1", 1000, 1, {1, 0, 0, 0}, 0, {1, 0, 0, 0}, 0},
        {"pure pyrope: activity 1", 1000, 1, {0, 1, 0, 0}, 0, {0, 1, 0, 0}, 0},
        {"pure almandine: activity 1", 1000, 1, {0, 0, 1, 0}, 0, {0, 0, 1, 0}, 0},
        {"fourth component nearly pure: A4 = X4", 1000, 1, {0.005, 0, 0, 0.995}, 0, {0.005, 0, 0, 0.995}, 0},
        {"almandine alone: no excess", 1000, 1, {0, 0, 0.98, 0}, 0, {0, 0, 0.941192, 0}, 1e-12},
        {"gros-pyr binary", 1000, 1, {0.5, 0.5, 0, 0}, 0, {0.199898, 0.284976, 0, 0}, 5e-7},
        {"ternary at 10 kbar", 1200, 10000, {0.2, 0.3, 0.5, 0}, 0, {0.016780, 0.039088, 0.116107, 0}, 5e-7},
        {"0.99 is still modelled", 1000, 1, {0.99, 0.01, 0, 0}, 0, {0.970346, kNotChecked, 0, 0}, 5e-7},
        {"0.991 jumps to the fractions", 1000, 1, {0.991, 0.009, 0, 0}, 0, {0.991, 0.009, 0, 0}, 0},
        {"fourth component not modelled", 1000, 1, {0.3, 0.3, 0.3, 0.1}, 0, {kNotChecked, kNotChecked, kNotChecked, 0}, 0},
        {"sum 1.0101 refused", 1000, 1, {0.5, 0.5, 0.0101, 0}, -1, {0, 0, 0, 0}, 0},
        {"refused even with an end-member above 0.99", 1000, 1, {0.995, 0.1, 0, 0}, -1, {0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        Result r = Garnet(c.Tk, c.Pb, c.x);
        EXPECT_EQ(r.flag, c.flag) << c.what;
        for (int i = 0; i < 4; ++i) {
            if (std::isnan(c.A[i])) continue;
            EXPECT_NEAR(r.A[i], c.A[i], c.tol) << c.what << ", activity " << i + 1;
        }
    }
}

TEST_F(GarnetModel, SumOfExactly1_01IsAccepted) {
    // Confirms that the rounded sum equals the literal 1.01; otherwise the test would not sit
    // exactly on the inclusive limit.
    ASSERT_EQ(0.5 + 0.5 + 0.01 + 0.0, 1.01);
    Result r = Garnet(1000, 1, {0.5, 0.5, 0.01, 0});
    EXPECT_EQ(r.flag, 0);
    EXPECT_GT(r.A[2], 0.0);
}

// Compositions across the quaternary (the fourth component only where the
// routine is called for it directly).
const Fractions kPoints[] = {
    {0.5, 0.5, 0, 0},   {0.2, 0.3, 0.5, 0},   {0.05, 0.7, 0.25, 0}, {0.6, 0.1, 0.3, 0},
    {0.1, 0.1, 0.8, 0}, {0.2, 0.3, 0.4, 0.1}, {0.1, 0.5, 0.1, 0.3},
};

// sum x_m RT ln(gamma_m) equals the excess energy, with gamma = a / X^3.
// A wrong interaction parameter anywhere in the ternary breaks it.
TEST_F(GarnetModel, ActivitiesReproduceTheExcessEnergy) {
    // At 1 bar only the constant and temperature terms count; 25000 bar brings in the pressure
    // coefficients.
    for (auto [Tk, Pb] : {std::pair{1000.0, 1.0}, std::pair{1400.0, 25000.0}}) {
        for (const auto& x : kPoints) {
            if (x[3] != 0) continue;  // the fourth activity is not modelled
            Result r = Garnet(Tk, Pb, x);
            ASSERT_EQ(r.flag, 0);
            double sum = 0;
            for (int m = 0; m < 3; ++m)
                if (x[m] > 0) sum += x[m] * RTlnGamma(Tk, r.A[m], x[m]);
            EXPECT_NEAR(sum, ExcessG(Tk, Pb, x), 1e-8 * std::fabs(ExcessG(Tk, Pb, x)) + 1e-9)
                << x[0] << " " << x[1] << " " << x[2] << " at " << Tk << " K";
        }
    }
}

// RT ln(gamma_m) = d(n G_ex)/dn_m by central differences in the moles of
// component m, also with the fourth component present (which brings in its
// interaction parameters with pyrope and almandine).
TEST_F(GarnetModel, ActivityCoefficientsArePartialExcessEnergies) {
    // Small enough for the central difference, yet large enough that rounding, divided by 2h,
    // stays below the 1e-4 tolerance.
    const double h = 1e-6;
    for (auto [Tk, Pb] : {std::pair{1100.0, 1.0}, std::pair{1300.0, 15000.0}}) {
        for (const auto& x : kPoints) {
            Result r = Garnet(Tk, Pb, x);
            ASSERT_EQ(r.flag, 0);
            for (int m = 0; m < 3; ++m) {
                if (x[m] <= 0) continue;
                // ExcessG is per mole and takes fractions, so the changed moles are renormalised
                // and the result multiplied by the total. Using 1 + dn as the total relies on
                // every point in kPoints summing to 1.
                auto nG = [&](double dn) {
                    Fractions n = x;
                    n[m] += dn;
                    const double total = 1 + dn;
                    for (double& v : n) v /= total;
                    return total * ExcessG(Tk, Pb, n);
                };
                const double numeric = (nG(h) - nG(-h)) / (2 * h);
                EXPECT_NEAR(RTlnGamma(Tk, r.A[m], x[m]), numeric, 1e-4 + 1e-8 * std::fabs(numeric))
                    << "component " << m + 1 << " at " << x[0] << " " << x[1] << " " << x[2] << " " << x[3];
            }
        }
    }
}


TEST_F(GarnetModel, FaultsPassToTheCaller) {
    struct Case {
        const char* what;
        double Tk;
        FaultKind kind;
    };
    // At 1e-3 K, RT is about 0.008 J/mol, so interaction energies of thousands of J/mol give
    // exponents far beyond the range of a double.
    const Case cases[] = {
        {"zero temperature", 0.0, FaultKind::DivisionByZero},
        {"tiny temperature: exponential beyond range", 1e-3, FaultKind::Overflow},
    };
    for (const auto& c : cases) {
        double A[4] = {-9, -9, -9, -9};
        int flag = 7;
        try {
            ActGarnet(c.Tk, 1, 0.3, 0.3, 0.4, 0, A[0], A[1], A[2], A[3], flag);
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), c.kind) << c.what;
        }
        // The outputs are cleared before the faulting step, so a caller that catches the fault
        // finds zeros, not its old values.
        EXPECT_EQ(flag, 0) << c.what;
        for (double a : A) EXPECT_EQ(a, 0.0) << c.what;
    }
    // The routine neither reports the fault nor requests an abort; both are left to whoever
    // catches it.
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

}  // namespace
}  // namespace orva
