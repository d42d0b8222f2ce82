/*
 * Checks the albite ordering correction by comparing it with worked numbers and by testing that
 * its results are mutually consistent derivatives. Most tests call the local helper, which solves
 * for the equilibrium order and returns the eleven results, while the order itself stays behind in
 * the module variable AlbQ. Because AlbQ and AlbT are shared by every call, a test has to read
 * them, or call functions that depend on them, before the next solve replaces them. Further tests
 * go below the correction, to the order solve, the partial derivatives at fixed order and the
 * matrix inversion, and the last one provokes the solver's faults.
 */
#include "database/AlbiteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/Fault.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

struct Correction {
    double G, H, S, Cp, dCpdT, V, dVdT, dVdP, d2VdT2, d2VdTdP, d2VdP2;
};
// Takes temperature first, whereas AlbiteOrderCorrection takes pressure first; both are doubles,
// so a swap would compile unnoticed. The call also leaves the solved order in AlbQ.
Correction correction(double T, double P) {
    Correction c;
    AlbiteOrderCorrection(P, T, c.G, c.H, c.S, c.Cp, c.dCpdT, c.V, c.dVdT, c.dVdP, c.d2VdT2, c.d2VdTdP, c.d2VdP2);
    return c;
}

// Worked values of the ordering correction, each to half a unit of its last
// given decimal.
TEST(AlbiteOrderTest, WorkedValues) {
    // The enumerators index both names and values below, so the three lists must keep the same
    // order.
    enum Quantity { Q1, Q2, G, H, S, Cp, V };
    struct Case {
        double T, P;
        Quantity what;
        double expected, tol;
    };
    // The rows also agree among themselves: at 600 K, H - T S = -11788.26 + 600 x 13.3962 =
    // -3750.54, which is G within the rounding of S. At 1290 K the order is still solved, and
    // 100000 bar holds Q1 at 0.6398 where 1 bar gives zero.
    const Case cases[] = {
        {300, 1, Q1, 0.9491, 5e-5},        {300, 1, Q2, 0.9156, 5e-5},
        {300, 1, G, -8320.9, 0.05},        {300, 1, H, -13405.1, 0.05},
        {300, 1, S, -16.947, 5e-4},        {600, 1, G, -3750.55, 5e-3},
        {600, 1, H, -11788.26, 5e-3},      {600, 1, S, -13.3962, 5e-5},
        {600, 1, Cp, 8.2766, 5e-5},        {600, 1, V, -0.0351592, 5e-8},
        {1000, 1, Q1, 0.5756, 5e-5},       {1000, 1, Q2, 0.2059, 5e-5},
        {1000, 1, G, -185.07, 5e-3},       {1000, 1, H, -1992.02, 5e-3},
        {1000, 1, S, -1.807, 5e-4},        {1290, 100000, Q1, 0.6398, 5e-5},
        {1290, 100000, Q2, 0.2948, 5e-5},  {1290, 100000, G, -362.4, 0.05},
    };
    const char* names[] = {"Q1", "Q2", "G", "H", "S", "Cp", "V"};
    for (const Case& c : cases) {
        const Correction r = correction(c.T, c.P);
        // AlbQ must be read after correction has run and before the next case, since it holds only
        // the latest solution.
        const double values[] = {AlbQ(1), AlbQ(2), r.G, r.H, r.S, r.Cp, r.V};
        EXPECT_NEAR(values[c.what], c.expected, c.tol) << names[c.what] << " at " << c.T << " K, " << c.P << " bar";
    }
}

TEST(AlbiteOrderTest, NoCorrectionAbove1290K) {
    // Arbitrary marker values: finding them unchanged afterwards shows that above the limit the
    // function returns before touching the order, instead of solving and storing zeros.
    AlbQ(1) = 0.123;
    AlbQ(2) = 0.456;
    const Correction r = correction(1290.5, 5000);
    for (double x : {r.G, r.H, r.S, r.Cp, r.dCpdT, r.V, r.dVdT, r.dVdP, r.d2VdT2, r.d2VdTdP, r.d2VdP2})
        EXPECT_EQ(x, 0.0);
    EXPECT_EQ(AlbQ(1), 0.123);
    EXPECT_EQ(AlbQ(2), 0.456);
}

TEST(AlbiteOrderTest, AlbiteIsDisorderedAt1290KAndOneBar) {
    // The limit itself still goes through the solver, so the order is compared with a small
    // tolerance here and not with exact zero.
    const Correction r = correction(1290, 1);
    EXPECT_LT(std::fabs(AlbQ(1)), 1e-12);
    EXPECT_LT(std::fabs(AlbQ(2)), 1e-12);
    for (double x : {r.G, r.H, r.S, r.Cp, r.V}) EXPECT_LT(std::fabs(x), 1e-9);
}

// At 1 bar the pressure terms vanish: H and S are the expansion's own at the
// equilibrium order, and G = H - T S.
TEST(AlbiteOrderTest, AtOneBarTheExpansionItself) {
    for (double T : {400.0, 900.0}) {
        const Correction r = correction(T, 1);
        // AlbiteOrderEnthalpy and AlbiteOrderEntropy take no arguments and work from the module's
        // state, so they describe this T only while no other solve comes between.
        EXPECT_NEAR(r.H, AlbiteOrderEnthalpy(), 1e-9);
        EXPECT_NEAR(r.S, AlbiteOrderEntropy(), 1e-12);
        EXPECT_NEAR(r.G, r.H - T * r.S, 1e-9);
    }
}

// Every result is a derivative of the one G along the equilibrium order, so
// each agrees with the central difference of the result it derives from.
TEST(AlbiteOrderTest, EveryResultIsTheDerivativeOfAnother) {
    struct Point {
        double T, P;
    };
    const double hT = 0.01, hP = 1.0;
    // The points stay more than hT below 1290 K, so that no difference straddles the cut-off where
    // the correction becomes zero. At 1 bar the lower pressure neighbour is 0 bar.
    for (const Point& p : {Point{300, 1}, Point{600, 1}, Point{1000, 5000}, Point{1200, 30000}}) {
        const Correction c = correction(p.T, p.P);
        const Correction tp = correction(p.T + hT, p.P), tm = correction(p.T - hT, p.P);
        const Correction pp = correction(p.T, p.P + hP), pm = correction(p.T, p.P - hP);
        // The pointer to member picks which result to difference: dT(&Correction::G) at 600 K is
        // (G(600.01) - G(599.99)) / 0.02.
        auto dT = [&](double Correction::*m) { return (tp.*m - tm.*m) / (2 * hT); };
        auto dP = [&](double Correction::*m) { return (pp.*m - pm.*m) / (2 * hP); };
        const std::string at = std::to_string(p.T) + " K, " + std::to_string(p.P) + " bar";
        EXPECT_NEAR(c.S, -dT(&Correction::G), 1e-6) << "S " << at;
        EXPECT_NEAR(c.H, c.G + p.T * c.S, 1e-8) << "H " << at;
        // Cp is -T times the second derivative of G. Dividing by hT squared, 1e-4, magnifies
        // errors in G ten-thousandfold, hence a wider tolerance than for the first difference of H
        // on the next line.
        EXPECT_NEAR(c.Cp, -p.T * (tp.G + tm.G - 2 * c.G) / (hT * hT), 2e-3) << "Cp " << at;
        EXPECT_NEAR(c.Cp, dT(&Correction::H), 1e-5) << "Cp from H " << at;
        EXPECT_NEAR(c.dCpdT, dT(&Correction::Cp), 1e-6) << "dCp/dT " << at;
        EXPECT_NEAR(c.V, dP(&Correction::G), 1e-9) << "V " << at;
        EXPECT_NEAR(c.dVdT, dT(&Correction::V), 1e-11) << "dV/dT " << at;
        EXPECT_NEAR(c.dVdP, dP(&Correction::V), 1e-13) << "dV/dP " << at;
        EXPECT_NEAR(c.d2VdT2, dT(&Correction::dVdT), 1e-12) << "d2V/dT2 " << at;
        // The mixed derivative is reached by both routes, dV/dT over P and dV/dP over T, which
        // must give the same number.
        EXPECT_NEAR(c.d2VdTdP, dP(&Correction::dVdT), 1e-14) << "d2V/dTdP " << at;
        EXPECT_NEAR(c.d2VdTdP, dT(&Correction::dVdP), 1e-14) << "d2V/dPdT " << at;
        EXPECT_NEAR(c.d2VdP2, dP(&Correction::dVdP), 1e-16) << "d2V/dP2 " << at;
    }
}

// The solver returns a point where the gradient vanishes (to one Newton step
// of 1e-7: it returns the point at which its last gradient was taken), and
// derivatives of the order that match their finite differences.
TEST(AlbiteOrderTest, OrderIsTheEquilibriumAndItsDerivativesMatch) {
    const double hT = 0.01, hP = 1.0;
    for (double T : {350.0, 800.0, 1250.0}) {
        for (double P : {1.0, 20000.0}) {
            // Sets the module temperature before solving and returns AlbQ by value, so that q and
            // the four shifted solutions survive later solves.
            auto solve = [&](double t, double p, AlbPair& qT, AlbPair& qP, AlbPair& qTT, AlbPair& qTP,
                             AlbPair& qPP) {
                AlbT = t;
                AlbiteOrderState(p, t, qT, qP, qTT, qTP, qPP);
                return AlbQ;
            };
            AlbPair qT, qP, qTT, qTP, qPP, x1, x2, x3, x4, x5;
            const AlbPair q = solve(T, P, qT, qP, qTT, qTP, qPP);
            // An order off by 1e-7 leaves a gradient of 1e-7 times the curvature, so the bound of
            // 1e-2 admits curvatures up to 1e5. This runs before the shifted solves, while the
            // module still holds the state at T and P.
            EXPECT_LT(std::fabs(AlbDGDQ1(T, P, q)), 1e-2) << T << " " << P;
            EXPECT_LT(std::fabs(AlbDGDQ2(T, P, q)), 1e-2) << T << " " << P;
            // The first two letters give the shifted point (tp is T + hT, pm is P - hP) and the
            // last the derivative taken there. The x variables receive outputs that are not
            // compared.
            AlbPair tpT, tmT, tpP, tmP, ppP, pmP;
            const AlbPair qTp = solve(T + hT, P, tpT, tpP, x1, x2, x3);
            const AlbPair qTm = solve(T - hT, P, tmT, tmP, x1, x2, x3);
            const AlbPair qPp = solve(T, P + hP, x1, ppP, x2, x3, x4);
            const AlbPair qPm = solve(T, P - hP, x1, pmP, x2, x3, x5);
            for (int i = 1; i <= 2; ++i) {
                EXPECT_NEAR(qT(i), (qTp(i) - qTm(i)) / (2 * hT), 1e-7) << "Q_T " << i << " at " << T;
                EXPECT_NEAR(qP(i), (qPp(i) - qPm(i)) / (2 * hP), 1e-9) << "Q_P " << i << " at " << T;
                EXPECT_NEAR(qTT(i), (tpT(i) - tmT(i)) / (2 * hT), 1e-7) << "Q_TT " << i << " at " << T;
                // Q_TP is checked as the temperature difference of Q_P; the opposite route, Q_T
                // over P, is not taken.
                EXPECT_NEAR(qTP(i), (tpP(i) - tmP(i)) / (2 * hT), 1e-10) << "Q_TP " << i << " at " << T;
                EXPECT_NEAR(qPP(i), (ppP(i) - pmP(i)) / (2 * hP), 1e-12) << "Q_PP " << i << " at " << T;
            }
        }
    }
}

// The 26 partial derivatives at fixed order, each against the central
// difference of a lower one in Q1, Q2, T or P.
TEST(AlbiteOrderTest, PartialDerivativesAtFixedOrder) {
    using Fn = std::function<double(double, double, const AlbPair&)>;
    // G and G_T read the module's temperature and order; set them first.
    const Fn G = [](double T, double P, const AlbPair& Q) {
        AlbT = T;
        AlbQ = Q;
        return AlbiteOrderGibbs(T, P);
    };
    const Fn GT = [](double T, double P, const AlbPair& Q) {
        AlbT = T;
        AlbQ = Q;
        return AlbDGDT(T, P, Q);
    };
    // The volume at fixed order takes no pressure, which means G is linear in P there. The G_P row
    // therefore expects the same V at 1 and at 40000 bar.
    const Fn V = [](double T, double, const AlbPair& Q) {
        AlbT = T;
        AlbQ = Q;
        return AlbiteOrderVolume();
    };
    // Stands for derivatives that vanish identically, so that their rows run through the same
    // comparison as the others.
    const Fn zero = AlbZeroDeriv;
    enum Var { Q1, Q2, T, P };
    struct Case {
        const char* name;
        Fn derivative, base;
        Var by;
    };
    // Each row holds a name, the derivative, the function to difference and the variable to shift.
    // Apart from G and zero, a base has already appeared as the derivative of an earlier row, so
    // the first failing row points to the lowest order at fault.
    const Case cases[] = {
        {"G_Q1", AlbDGDQ1, G, Q1}, {"G_Q2", AlbDGDQ2, G, Q2}, {"G_T", GT, G, T}, {"G_P = V", V, G, P},
        {"G_Q1Q1", AlbD2GDQ1Q1, AlbDGDQ1, Q1}, {"G_Q1Q2", AlbD2GDQ1Q2, AlbDGDQ1, Q2},
        {"G_Q2Q1", AlbD2GDQ1Q2, AlbDGDQ2, Q1}, {"G_Q1T", AlbD2GDQ1T, AlbDGDQ1, T},
        {"G_Q1P", AlbD2GDQ1P, AlbDGDQ1, P}, {"G_Q2Q2", AlbD2GDQ2Q2, AlbDGDQ2, Q2},
        {"G_Q2T", AlbD2GDQ2T, AlbDGDQ2, T}, {"G_Q2P", AlbD2GDQ2P, AlbDGDQ2, P},
        {"G_TT", AlbD2GDT2, GT, T}, {"G_TP", AlbD2GDTP, GT, P}, {"G_PP", zero, V, P},
        {"G_Q1Q1Q1", AlbD3GDQ1Q1Q1, AlbD2GDQ1Q1, Q1}, {"G_Q1Q1Q2", zero, AlbD2GDQ1Q1, Q2},
        {"G_Q1Q2Q2", zero, AlbD2GDQ1Q2, Q2}, {"G_Q1Q1T", AlbD3GDQ1Q1T, AlbD2GDQ1Q1, T},
        {"G_Q1Q1P", AlbD3GDQ1Q1P, AlbD2GDQ1Q1, P}, {"G_Q1Q2T", AlbD3GDQ1Q2T, AlbD2GDQ1Q2, T},
        {"G_Q1Q2P", AlbD3GDQ1Q2P, AlbD2GDQ1Q2, P}, {"G_Q1TT", AlbD3GDQ1T2, AlbD2GDQ1T, T},
        {"G_Q1TP", AlbD3GDQ1TP, AlbD2GDQ1T, P}, {"G_Q1PP", zero, AlbD2GDQ1P, P},
        {"G_Q2Q2Q2", AlbD3GDQ2Q2Q2, AlbD2GDQ2Q2, Q2}, {"G_Q2Q2T", AlbD3GDQ2Q2T, AlbD2GDQ2Q2, T},
        {"G_Q2Q2P", AlbD3GDQ2Q2P, AlbD2GDQ2Q2, P}, {"G_Q2TT", AlbD3GDQ2T2, AlbD2GDQ2T, T},
        {"G_Q2TP", AlbD3GDQ2TP, AlbD2GDQ2T, P}, {"G_Q2PP", zero, AlbD2GDQ2P, P},
        {"G_TTT", AlbD3GDT3, AlbD2GDT2, T}, {"G_TTP", AlbD3GDT2P, AlbD2GDT2, P},
        {"G_TPP", zero, AlbD2GDTP, P}, {"G_PPP", zero, zero, P},
    };
    const double hQ = 1e-5, hT = 1e-3, hP = 1.0;
    for (const Case& c : cases) {
        // Named T0 and P0 because T and P are enumerators here, and the switch below needs them.
        for (double T0 : {500.0, 1100.0}) {
            for (double P0 : {1.0, 40000.0}) {
                AlbPair Q;
                // Any order will do, equilibrium or not, because these derivatives hold Q fixed
                // and nothing is solved.
                Q(1) = 0.7;
                Q(2) = 0.4;
                double t = T0, p = P0, h = 0;
                AlbPair up = Q, down = Q;
                double tUp = t, tDown = t, pUp = p, pDown = p;
                switch (c.by) {
                    case Q1: h = hQ; up(1) += h; down(1) -= h; break;
                    case Q2: h = hQ; up(2) += h; down(2) -= h; break;
                    case T: h = hT; tUp += h; tDown -= h; break;
                    case P: h = hP; pUp += h; pDown -= h; break;
                }
                const double fd = (c.base(tUp, pUp, up) - c.base(tDown, pDown, down)) / (2 * h);
                const double d = c.derivative(t, p, Q);
                // The tolerance is relative for large values and absolute near zero: a derivative
                // of 20000 may differ by 0.02, a vanishing one by 1e-6.
                EXPECT_NEAR(d, fd, 1e-6 * (1 + std::fabs(d))) << c.name << " at " << T0 << " K, " << P0 << " bar";
            }
        }
    }
}

TEST(AlbiteOrderTest, GaussJordanInvertsWithFullPivoting) {
    struct Case {
        const char* what;
        int n;
        double a[3][3];
    };
    // The 3 x 3 matrix has determinant 1 and so an integer inverse, with first column -24, 20, -5;
    // its first row times that column gives -24 + 40 - 15 = 1.
    const Case cases[] = {
        {"symmetric 2 x 2", 2, {{4, 1, 0}, {1, 3, 0}, {0, 0, 0}}},
        {"zero diagonal needs a row exchange", 2, {{0, 2, 0}, {3, 0, 0}, {0, 0, 0}}},
        {"general 3 x 3", 3, {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}},
    };
    for (const Case& c : cases) {
        // The array is indexed from 1 and inverted in place, so the product below takes the
        // original from c.a, which is indexed from 0.
        DynArray2<double> A(1, c.n, 1, c.n);
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j) A(i, j) = c.a[i - 1][j - 1];
        // An assertion that ends the test, since after a failure A would not hold an inverse to
        // multiply.
        ASSERT_EQ(GaussJordanInvert(A, c.n), 0) << c.what;
        for (int i = 1; i <= c.n; ++i) {
            for (int j = 1; j <= c.n; ++j) {
                double s = 0;
                for (int k = 1; k <= c.n; ++k) s += c.a[i - 1][k - 1] * A(k, j);
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << c.what << " (" << i << "," << j << ")";
            }
        }
    }
    // In the first matrix the second row is twice the first: with 4 as pivot, 1 - 2 x 2 / 4 leaves
    // exactly 0. The second has no pivot even for the first step.
    for (const auto& singular : {std::array<double, 4>{1, 2, 2, 4}, std::array<double, 4>{0, 0, 0, 0}}) {
        AlbMatrix M;
        M(1, 1) = singular[0];
        M(1, 2) = singular[1];
        M(2, 1) = singular[2];
        M(2, 2) = singular[3];
        EXPECT_EQ(GaussJordanInvert(M, 2), -1);
    }
}

// Failures of the order solve are faults for the caller's trap instead of a
// silent part-reduced matrix or an endless loop.
TEST(AlbiteOrderTest, SolverFailuresAreFaults) {
    struct Case {
        double T, P;
        const char* text;
        const char* guards;
    };
    const Case cases[] = {
        // f = 0 and T = 0: every second derivative vanishes.
        {0.0, 1 - 335282.925, "Singular albite order matrix", "singular second derivatives"},
        // Far outside the physical range (a negative pressure of 1.8 Mbar turns
        // the quartic terms over) Newton's steps wander between basins for
        // more than the 200 allowed before they would settle.
        {1056.6, -1.8e6, "Albite order not settled", "no convergence within the step limit"},
    };
    for (const Case& c : cases) {
        try {
            correction(c.T, c.P);
            // Reached only if the solve returns normally; a thrown Fault skips it and has its text
            // compared below.
            ADD_FAILURE() << c.guards << ": no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.text(), c.text) << c.guards;
        }
    }
}

}  // namespace
}  // namespace orva
