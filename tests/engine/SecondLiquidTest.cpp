// The immiscible second liquid (Liquid2) of a MORB-like basalt: is it the
// liquid model's own prediction, and does the engine hand the minimiser the
// liquid model's potentials and curvature for it?
//
// The liquid's molar Gibbs energy is computed here from the regular-solution
// formula and the interaction energies as published (typed in below), not
// through the program's liquid model, so that a split found here belongs to
// the model as specified, whatever the engine does with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/PhaseUnmixing.h"
#include "engine/SolutionHessian.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Fractions and potentials over the 15 liquid components, index 1..15.
struct Comp {
    double x[16] = {};
    double& operator[](int i) { return x[i]; }
    double operator[](int i) const { return x[i]; }
};

constexpr int kFe2O3 = 4, kFe2SiO4 = 6;

// The components of this dry basalt (no Cr2O3, MnO, P2O5, H2O, CO2, FeS).
constexpr int kPresent[] = {1, 2, 3, 4, 6, 8, 9, 10, 11};

// W(i, j), J/mol, among the components present, as published.
double PublishedW(int i, int j) {
    if (i > j) std::swap(i, j);
    struct Entry {
        int i, j;
        double w;
    };
    static const Entry table[] = {
        {1, 2, 26267},    {1, 3, -39120},   {1, 4, 8110},     {1, 6, 23661},    {1, 8, 3421},
        {1, 9, -864},     {1, 10, -99039},  {1, 11, -33922},  {2, 3, -29450},   {2, 4, -84757},
        {2, 6, 5209},     {2, 8, -4178},    {2, 9, -35373},   {2, 10, -15416},  {2, 11, -48095},
        {3, 4, -17089},   {3, 6, -30509},   {3, 8, -32880},   {3, 9, -57918},   {3, 10, -130785},
        {3, 11, -25859},  {4, 6, -179065},  {4, 8, -71519},   {4, 9, 12077},    {4, 10, -149662},
        {4, 11, 57556},   {6, 8, -37257},   {6, 9, -12971},   {6, 10, -90534},  {6, 11, 23649},
        {8, 9, -31732},   {8, 10, -41877},  {8, 11, 22323},   {9, 10, -13247},  {9, 11, 17111},
        {10, 11, 6523},
    };
    for (const auto& e : table)
        if (e.i == i && e.j == j) return e.w;
    return 0.0;
}

class MorbLiquid : public test::CleanState {
protected:
    static constexpr double Pb = 1000.0;

    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O (wt%)
        const double wt[15] = {50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.0, 8.0, 11.0, 2.5, 0.2, 0, 0, 0, 0};
        Array1<Real, 1, 15> w;
        for (int i = 1; i <= 15; ++i) w(i) = wt[i - 1];
        OxideWtToMoles(w, OxideMoles);
        MolesComponents(OxideMoles, BulkComponents);
        double total = 0.0;
        for (int i = 1; i <= 15; ++i) total += BulkComponents(i);
        for (int i = 1; i <= 15; ++i) liquid[i] = BulkComponents(i) / total;
        for (int i = 1; i <= 15; ++i) {
            const bool listed = std::find(std::begin(kPresent), std::end(kPresent), i) != std::end(kPresent);
            EXPECT_EQ(liquid[i] > 0.0, listed) << "component " << i;
        }
    }

    // Molar G of the liquid: standard states, ideal mixing, regular-solution
    // excess (a dry liquid: no water, CO2 or FeS terms).
    static double MolarG(const Comp& x, double Tk) {
        double g = 0.0;
        for (int i : kPresent)
            if (x[i] > 0.0) g += x[i] * (LiquidG0(i) + R * Tk * std::log(x[i]));
        for (int a : kPresent)
            for (int b : kPresent)
                if (a < b) g += x[a] * x[b] * PublishedW(a, b);
        return g;
    }

    static Comp Potentials(const Comp& x, double Tk) {
        Array1<Real, 1, 15> X, mu, s, h;
        for (int i = 1; i <= 15; ++i) X(i) = x[i];
        u_Liquid(0, X, mu, s, h, Tk, Pb);
        Comp m;
        for (int i = 1; i <= 15; ++i) m[i] = mu(i);
        return m;
    }

    // Tangent-plane distance of the liquid y from the liquid whose potentials
    // are muRef: G(y) - sum y_i muRef_i, J/mol.
    static double Distance(const Comp& y, const Comp& muRef, double Tk) {
        double d = MolarG(y, Tk);
        for (int i : kPresent) d -= y[i] * muRef[i];
        return d;
    }

    // The lowest tangent-plane distance reached from y by steepest descent in
    // the logarithms of the fractions (so that every fraction stays positive),
    // with a step that grows after each success and halves after a failure.
    static double LowestDistance(Comp& y, const Comp& muRef, double Tk) {
        double d = Distance(y, muRef, Tk), step = 1e-6;
        for (int it = 0; it < 20000; ++it) {
            const Comp mu = Potentials(y, Tk);
            double mean = 0.0;
            for (int i : kPresent) mean += y[i] * (mu[i] - muRef[i]);
            Comp grad;
            double norm = 0.0;
            for (int i : kPresent) {
                grad[i] = y[i] * (mu[i] - muRef[i] - mean);
                norm += grad[i] * grad[i];
            }
            if (norm < 1e-14) break;
            bool moved = false;
            while (step > 1e-20 && !moved) {
                Comp trial;
                double sum = 0.0;
                for (int i : kPresent) sum += trial[i] = y[i] * std::exp(-step * grad[i]);
                for (int i : kPresent) trial[i] /= sum;
                const double dt = Distance(trial, muRef, Tk);
                if (dt < d) {
                    y = trial;
                    d = dt;
                    step *= 1.5;
                    moved = true;
                } else {
                    step *= 0.5;
                }
            }
            if (!moved) break;
        }
        return d;
    }

    // An iron-rich start for the search: mostly Fe2SiO4 and Fe2O3.
    static Comp IronRichStart() {
        Comp y;
        for (int i : kPresent) y[i] = 0.01;
        y[kFe2O3] = 0.33;
        y[kFe2SiO4] = 0.53;
        double sum = 0.0;
        for (int i : kPresent) sum += y[i];
        for (int i : kPresent) y[i] /= sum;
        return y;
    }

    Comp liquid;
};

// The liquid model is the regular solution of the published interaction
// energies: its potentials sum to the molar G and are its partial molar
// derivatives, at the basalt and at an iron-rich liquid.
TEST_F(MorbLiquid, LiquidModelIsTheRegularSolutionOfThePublishedEnergies) {
    const double Tk = 1250.0 + 273.15;
    Gibbs(Tk, Pb);
    for (const Comp& x : {liquid, IronRichStart()}) {
        const Comp mu = Potentials(x, Tk);
        double sum = 0.0;
        for (int i : kPresent) sum += x[i] * mu[i];
        EXPECT_NEAR(sum, MolarG(x, Tk), 1e-6 * std::fabs(sum));
        for (int c : kPresent) {
            // d(n G)/dn_c at n = x (one mole), by central differences.
            const double h = 1e-6;
            double nG[2];
            for (int side = 0; side < 2; ++side) {
                Comp n = x;
                n[c] += side == 0 ? -h : h;
                double total = 0.0;
                for (int i : kPresent) total += n[i];
                Comp f;
                for (int i : kPresent) f[i] = n[i] / total;
                nG[side] = total * MolarG(f, Tk);
            }
            EXPECT_NEAR((nG[1] - nG[0]) / (2 * h), mu[c], 0.05) << "component " << c;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The specified liquid model itself unmixes this basalt: below about 1450 C
// an iron-rich liquid (Fe2SiO4 and Fe2O3) lies kilojoules below the tangent
// plane of the homogeneous liquid, and splitting off a little of it lowers
// the system's G. The second liquid is a prediction of the model (of its
// Fe2O3-Fe2SiO4 energy of -179 kJ), not a fault of the engine; well above
// the solvus the liquid is stable.
TEST_F(MorbLiquid, TheLiquidModelSplitsThisBasaltBelowItsSolvus) {
    struct Case {
        double tc;
        bool splits;
    } cases[] = {{1250, true}, {1300, true}, {1600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tc);
        const double Tk = c.tc + 273.15;
        Gibbs(Tk, Pb);
        const Comp muLiquid = Potentials(liquid, Tk);
        Comp y = IronRichStart();
        const double d = LowestDistance(y, muLiquid, Tk);
        if (!c.splits) {
            EXPECT_GT(d, -1.0);
            continue;
        }
        EXPECT_LT(d, -2000.0);
        EXPECT_GT(y[kFe2O3], 0.25);
        EXPECT_GT(y[kFe2SiO4], 0.45);
        // At the lowest point every component's potential exceeds the
        // liquid's by the distance itself (to the 1 % that the descent
        // reaches): a liquid that could coexist with the basalt at one common
        // offset.
        const Comp mu = Potentials(y, Tk);
        for (int i : kPresent) {
            if (y[i] > 1e-3) {
                EXPECT_NEAR(mu[i] - muLiquid[i], d, 0.01 * std::fabs(d)) << "component " << i;
            }
        }
    }
}

// The common-tangent construction for one mole of the basalt liquid at
// 1250 C: two liquids of equal potentials, the second a few mole per cent,
// rich in iron, holding most of the ferric iron, with a lower G than the
// single liquid.
TEST_F(MorbLiquid, TwoLiquidsOfEqualPotentialsHaveTheLowerEnergy) {
    const double Tk = 1250.0 + 273.15;
    Gibbs(Tk, Pb);
    const Comp muLiquid = Potentials(liquid, Tk);
    Comp y = IronRichStart();
    LowestDistance(y, muLiquid, Tk);

    // Unknowns: the share s_i in (0, 1) of component i that the second
    // liquid holds, s = 1 / (1 + exp(-u)); steepest descent on G in u.
    Comp u, nA, nB, xA, xB;
    auto energy = [&](const Comp& uu) {
        double NA = 0.0, NB = 0.0;
        for (int i : kPresent) {
            nB[i] = liquid[i] / (1.0 + std::exp(-uu[i]));
            nA[i] = liquid[i] - nB[i];
            NA += nA[i];
            NB += nB[i];
        }
        for (int i : kPresent) {
            xA[i] = nA[i] / NA;
            xB[i] = nB[i] / NB;
        }
        return NA * MolarG(xA, Tk) + NB * MolarG(xB, Tk);
    };
    for (int i : kPresent) {
        const double s = std::min(0.5, 0.01 * y[i] / liquid[i]);
        u[i] = std::log(s / (1.0 - s));
    }
    double G = energy(u), step = 1e-3;
    for (int it = 0; it < 100000; ++it) {
        energy(u);
        const Comp muA = Potentials(xA, Tk), muB = Potentials(xB, Tk);
        Comp grad;
        double norm = 0.0;
        for (int i : kPresent) {
            const double s = 1.0 / (1.0 + std::exp(-u[i]));
            grad[i] = (muB[i] - muA[i]) * liquid[i] * s * (1.0 - s);
            norm += grad[i] * grad[i];
        }
        if (norm < 1e-16) break;
        bool moved = false;
        while (step > 1e-25 && !moved) {
            Comp trial;
            for (int i : kPresent) trial[i] = u[i] - step * grad[i];
            const double Gt = energy(trial);
            if (Gt < G) {
                u = trial;
                G = Gt;
                step *= 1.5;
                moved = true;
            } else {
                step *= 0.5;
            }
        }
        if (!moved) break;
    }
    energy(u);
    const double single = MolarG(liquid, Tk);  // one mole
    EXPECT_LT(G - single, -10.0);
    double NB = 0.0;
    for (int i : kPresent) NB += nB[i];
    EXPECT_GT(NB, 0.005);
    EXPECT_LT(NB, 0.05);
    EXPECT_GT(xB[kFe2O3], 0.2);
    EXPECT_GT(nB[kFe2O3], 0.5 * liquid[kFe2O3]);
    const Comp muA = Potentials(xA, Tk), muB = Potentials(xB, Tk);
    for (int i : kPresent) {
        if (xB[i] > 1e-3) {
            EXPECT_NEAR(muB[i], muA[i], 2.0) << "component " << i;
        }
    }
}

// What the engine hands the minimiser for Liquid2 is the liquid model's:
// its end-member potentials G0 + RT ln a (species 76 + g, the liquid
// components' standard states) are u_Liquid's potentials, and its Hessian
// block is the change of those potentials per mole of component added to one
// mole of the second liquid.
TEST_F(MorbLiquid, Liquid2PotentialsAndCurvatureAreTheLiquidModels) {
    const double Tk = 1250.0 + 273.15;
    Gibbs(Tk, Pb);
    const double RT = R * Tk;
    const Comp y = IronRichStart();
    Array1<Real, 0, 15> X, act;
    for (int i = 1; i <= 15; ++i) X(i) = y[i];
    int flag = 0;
    std::string model, site;
    GetActivity(Liquid2Phase, Tk, Pb, X, 15, act, flag, model, site);
    EXPECT_EQ(flag, 0);
    const Comp mu = Potentials(y, Tk);
    for (int g = 1; g <= 15; ++g) {
        if (y[g] > 0.0) {
            EXPECT_NEAR(EndmemberG0(76 + g) + RT * std::log(act(g)), mu[g], 1e-6 * std::fabs(mu[g])) << g;
        } else {
            EXPECT_EQ(act(g), 0.0) << g;
        }
    }

    Array2<Real, 0, 15, 0, 15> Hp;
    HessianModule::Hessian(Liquid2Phase, Tk, Pb, X, Hp);
    for (int a : kPresent) {
        for (int i : kPresent) {
            const double h = 1e-6;
            double m[2];
            for (int side = 0; side < 2; ++side) {
                Comp n = y;
                n[i] += side == 0 ? -h : h;
                double total = 0.0;
                for (int k : kPresent) total += n[k];
                Comp f;
                for (int k : kPresent) f[k] = n[k] / total;
                m[side] = Potentials(f, Tk)[a];
            }
            const double expected = (m[1] - m[0]) / (2 * h);
            EXPECT_NEAR(Hp(a, i), expected, 1e-4 * std::fabs(expected) + 1.0) << a << ", " << i;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The unmixing test's distance, whose slopes are taken along the composition
// space (each step taken up by the dependent fraction), is the true
// tangent-plane distance of the second composition from its reference,
// sum X2 (mu(X2) - mu(Xr)), for the 15-component liquid as well: no spurious
// negative distance comes from the way the plane is formed. The reference is
// the one the saturation search gives it, the liquid's activities scaled to
// a sum of 1.
TEST_F(MorbLiquid, UnmixingDistanceIsTheTangentPlaneDistanceFromTheReference) {
    const double Tk = 1250.0 + 273.15;
    Gibbs(Tk, Pb);
    const double RT = R * Tk;
    const Comp muLiquid = Potentials(liquid, Tk);
    Array1<Real, 1, 15> X1, X2, G0, A;
    double sum = 0.0;
    for (int g = 1; g <= 15; ++g) {
        G0(g) = EndmemberG0(76 + g);
        A(g) = G0(g) - muLiquid[g];
        if (liquid[g] > 0.0) sum += std::exp(-A(g) / RT);
    }
    for (int g = 1; g <= 15; ++g) X1(g) = liquid[g] > 0.0 ? std::exp(-A(g) / RT) / sum : 0.0;
    for (int g = 1; g <= 15; ++g) LiquidMu(g) = muLiquid[g];
    double G = 0.0, Dist = 0.0;
    int flag = 0;
    PhaseUnmixing(Liquid2Phase, Tk, Pb, X1, X2, G, 14, Dist, G0, A, flag);
    ASSERT_EQ(flag, 0);
    ASSERT_LT(G, 0.0);

    Comp xr, x2;
    for (int g = 1; g <= 15; ++g) {
        xr[g] = X1(g);
        x2[g] = X2(g);
    }
    const Comp muR = Potentials(xr, Tk), mu2 = Potentials(x2, Tk);
    double d = 0.0;
    for (int i : kPresent) d += x2[i] * (mu2[i] - muR[i]);
    EXPECT_NEAR(G, d, 1.0);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
