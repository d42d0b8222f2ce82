#include "models/OlivineModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using OlivineModel = test::CleanState;

// The published interaction energy: 20333.268 J at 1 bar, rising by
// 0.03012336 J per bar.
double interactionEnergy(double Pb) { return 20333.268 + 0.03012336 * (Pb - 1.0); }

// Outputs preset to a sentinel so that a write (or its absence) shows.
constexpr double kUntouched = -7.0;

TEST_F(OlivineModel, WorkedExamples) {
    struct Case {
        const char* what;
        double Tk, Pb, X, aFo, aFa, unit;  // leading digits of the answers, last digit's unit
    };
    const Case cases[] = {
        {"symmetric at X = 0.5", 1500, 1, 0.5, 0.3758000, 0.3758000, 1e-7},
        {"forsterite-rich at 1 kbar", 1473.15, 1000, 0.9, 0.823579, 0.038446, 1e-6},
    };
    for (const auto& c : cases) {
        double aFo = kUntouched, aFa = kUntouched;
        int flag = -1;  // a success clears the caller's flag
        ActOlivine(c.Tk, c.Pb, c.X, aFo, aFa, flag);
        EXPECT_EQ(flag, 0) << c.what;
        // The answers begin with the stated digits.
        EXPECT_NEAR(aFo, c.aFo + c.unit / 2, c.unit / 2) << c.what;
        EXPECT_NEAR(aFa, c.aFa + c.unit / 2, c.unit / 2) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// A regular solution with one interaction energy W: the molar excess energy
// sum x RT ln(gamma) is W X (1 - X), with gamma = a / X^2 on two sites. A
// wrong constant, a wrong pressure term or a swapped exponent breaks it.
TEST_F(OlivineModel, ExcessEnergyIsThatOfOneInteractionEnergy) {
    for (double Tk : {1000.0, 1500.0, 2000.0}) {
        for (double Pb : {1.0, 5000.0, 30000.0}) {
            for (double X : {0.05, 0.3, 0.5, 0.77, 0.98}) {
                double aFo = 0, aFa = 0;
                int flag = 0;
                ActOlivine(Tk, Pb, X, aFo, aFa, flag);
                ASSERT_EQ(flag, 0);
                const double RT = R * Tk;
                const double gex = X * RT * std::log(aFo / (X * X)) +
                                   (1 - X) * RT * std::log(aFa / ((1 - X) * (1 - X)));
                const double W = interactionEnergy(Pb);
                EXPECT_NEAR(gex, W * X * (1 - X), 1e-9 * W) << Tk << " K " << Pb << " bar X " << X;
            }
        }
    }
}

// Gibbs-Duhem: X d ln(gamma_fo) + (1 - X) d ln(gamma_fa) = 0, by central
// differences in X.
TEST_F(OlivineModel, ActivitiesObeyGibbsDuhem) {
    const double h = 1e-6;
    // Returns the refusal flag, so that the caller stops before it reads
    // outputs a refused call never set.
    auto lnGammas = [](double X, double& gFo, double& gFa) {
        double aFo = 0, aFa = 0;
        int flag = 0;
        ActOlivine(1400, 2000, X, aFo, aFa, flag);
        if (flag != 0) return flag;
        gFo = std::log(aFo / (X * X));
        gFa = std::log(aFa / ((1 - X) * (1 - X)));
        return 0;
    };
    for (double X : {0.1, 0.4, 0.85}) {
        double fp = 0, ap = 0, fm = 0, am = 0;
        ASSERT_EQ(lnGammas(X + h, fp, ap), 0) << X;
        ASSERT_EQ(lnGammas(X - h, fm, am), 0) << X;
        const double dFo = (fp - fm) / (2 * h), dFa = (ap - am) / (2 * h);
        EXPECT_NEAR(X * dFo + (1 - X) * dFa, 0.0, 1e-7 * std::fabs(dFo)) << X;
    }
}

// Every refusal leaves both activities as the caller had them, with Flag -1
// and no message. The pure end-members fail by design: their exponent of 0
// lies below the smallest accepted exponent (1e-26/3).
TEST_F(OlivineModel, RefusalsLeaveTheActivitiesUntouched) {
    struct Case {
        const char* what;
        double Tk, X;
    };
    const Case cases[] = {
        {"pure forsterite (exponent 0)", 1500, 1.0},
        {"pure fayalite (exponent 0)", 1500, 0.0},
        {"forsterite fraction above 1", 1500, 1.0000001},
        {"negative forsterite fraction", 1500, -0.0000001},
        {"within 2e-14 of pure forsterite", 1500, 1.0 - 2e-14},
        {"within 2e-14 of pure fayalite", 1500, 2e-14},
        {"negative temperature: negative exponent", -100, 0.5},
        {"exponent 4e28, above 1e29/3: refused before exp", 1.53e-26, 0.5},
    };
    for (const auto& c : cases) {
        double aFo = kUntouched, aFa = kUntouched;
        int flag = 0;
        ActOlivine(c.Tk, 1, c.X, aFo, aFa, flag);
        EXPECT_EQ(flag, -1) << c.what;
        EXPECT_EQ(aFo, kUntouched) << c.what;
        EXPECT_EQ(aFa, kUntouched) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(OlivineModel, ExponentJustAboveTheLowerBoundIsAccepted) {
    // 1 - X = 1e-13: exponent about 1.6e-26, above 1e-26/3.
    double aFo = kUntouched, aFa = kUntouched;
    int flag = -1;
    ActOlivine(1500, 1, 1.0 - 1e-13, aFo, aFa, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(aFo, 1.0, 1e-12);
    EXPECT_GT(aFa, 0.0);
}

TEST_F(OlivineModel, TrappedFaultsAreReportedUnderTheModelsName) {
    struct Case {
        const char* what;
        double Tk;
        const char* report;
    };
    const Case cases[] = {
        {"zero temperature", 0.0, "Division by zero error in subroutine ActOlivine.\n   ....Aborting"},
        // The upper bound (1e29/3) lets exponents through that exp cannot take.
        {"tiny temperature: exponent beyond exp", 1e-3, "Overflow error in subroutine ActOlivine.\n   ....Aborting"},
    };
    for (const auto& c : cases) {
        hostScript.messages.clear();
        AbortFlag = false;
        double aFo = kUntouched, aFa = kUntouched;
        int flag = 0;
        ActOlivine(c.Tk, 1, 0.5, aFo, aFa, flag);
        EXPECT_EQ(flag, -1) << c.what;
        EXPECT_EQ(aFo, kUntouched) << c.what;
        EXPECT_EQ(aFa, kUntouched) << c.what;
        EXPECT_TRUE(AbortFlag) << c.what;
        ASSERT_EQ(hostScript.messages.size(), 1u) << c.what;
        EXPECT_EQ(hostScript.messages[0].text, c.report) << c.what;
    }
}

TEST_F(OlivineModel, WithoutTrapsTheFaultReachesTheCaller) {
    TrapErrors = false;
    double aFo = kUntouched, aFa = kUntouched;
    int flag = 0;
    EXPECT_THROW(ActOlivine(0.0, 1, 0.5, aFo, aFa, flag), Fault);
    EXPECT_EQ(aFo, kUntouched);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
