#include "models/PyroxeneModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/StandardStates.h"
#include "models/ExactInputs.h"
#include "models/OrthopyroxeneModel.h"
#include "models/PyroxeneEnergy.h"
#include "models/SiteFormulaText.h"

namespace orva {

namespace {
// Rounding allowance of the composition-sum test.
constexpr double kSumRoundingTolerance = 1e-12;
}  // namespace

namespace {

// Set while an ActPyx call is in progress. The call yields to the event loop
// between the energy model and the activities; anything that reaches ActPyx
// from that yield (the results writer's site formula, another command's
// activity) must not interleave with it, since both would write
// EndmemberG0(FerrosiliteSpecies).
bool actPyxActive = false;

class ActiveCall {
public:
    explicit ActiveCall(bool& flag) : flag_(flag) { flag_ = true; }
    ~ActiveCall() { flag_ = false; }
    ActiveCall(const ActiveCall&) = delete;
    ActiveCall& operator=(const ActiveCall&) = delete;

private:
    bool& flag_;
};

void caFreeFormula(double X2, std::string& SiteFormula) {
    SiteFormulaText t;
    t << "[Mg:" << 2 - X2 << " Fe:" << X2 << "]Si2O6";
    t.AssignTo(SiteFormula);
}

void siteFormula(const PyroxeneSites& s, std::string& SiteFormula) {
    SiteFormulaText t;
    const double mg = s.MgM1 + s.MgM2;
    const double fe = s.Fe2M1 + s.Fe2M2;
    // The count of the high-Ca pyroxene decides the long form, whichever
    // pyroxene is being computed.
    if (NComponents(HiCaPyroxenePhase) > 4) {
        t << "[Ca:" << s.CaM2 << " Mg:" << mg << " Fe:" << fe << " Ti:" << s.TiM1 << " Na:" << s.NaM2
          << " Al:" << s.AlM1 << " Fe3+:" << s.Fe3M1 << "][Al:" << s.AlT << " Fe3+:" << s.Fe3T
          << " Si:" << s.SiT << "]O6";
    } else {
        t << "[Ca:" << s.CaM2 << " Mg:" << mg << " Fe:" << fe << "]Si2O6";
    }
    t.AssignTo(SiteFormula);
}

// A logarithm taken once, at its first use: the configurational terms share
// most of theirs.
class LazyLn {
public:
    explicit LazyLn(double x) : x_(x) {}
    double operator()() {
        if (!done_) {
            v_ = ln(x_);
            done_ = true;
        }
        return v_;
    }

private:
    double x_;
    double v_ = 0.0;
    bool done_ = false;
};

// What an ActPyx computation did besides its activities: whether it wrote
// the order parameters, yielded, and wrote ferrosilite's standard state.
struct ActPyxEffects {
    bool wroteOrder = false;
    bool yielded = false;
    bool wroteFerrosilite = false;
    double ferrosiliteG0 = 0.0;
};

// ActPyx; the site formula is built only when SiteFormula is given. The
// caller has cleared a and holds actPyxActive.
void computeActPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
                   int& Flag, std::string* SiteFormula, ActPyxEffects& effects) {
    const double X1 = X.X1, X2 = X.X2, X3 = X.X3, X4 = X.X4, X5 = X.X5, X6 = X.X6, X7 = X.X7;

    Trapped(
        [&] {
            // The callers form X1 as 1 minus the others, so an in-range
            // composition can sum to 1 plus a rounding step or two; only a
            // real excess is out of range.
            const double sum = X1 + X2 + X3 + X4 + X5 + X6 + X7;
            if (sum < 0 || sum > 1 + kSumRoundingTolerance) Flag = -1;
            if (X1 < -2 || X1 > 1) Flag = -1;
            if (X2 < 0 || X2 > 2) Flag = -1;
            for (double x : {X3, X4, X5, X6, X7})
                if (x < 0 || x > 1) Flag = -1;
            if (Flag == -1) return;

            // No Ca, Na, Al or Fe3+: an orthopyroxene of enstatite fraction
            // 1 - X2/2.
            if (X1 == -X2 && X7 == 1) {
                ActOpx(Tk, Pb, 1 - X2 / 2, a.Cen, a.Fs, Flag);
                if (SiteFormula) caFreeFormula(X2, *SiteFormula);
                return;
            }

            PyroxeneSites sites;
            CpxOrderSolve(Tk, Pb, X, S, sites, Flag);
            if (Flag == -1) return;
            effects.wroteOrder = true;
            if (SiteFormula) siteFormula(sites, *SiteFormula);

            PyroxeneEnergyTerms E;
            GibbsCpxEx(Tk, Pb, X, S, E, Flag);
            effects.yielded = true;
            DoEvents();
            if (Flag == -1) return;

            // Configurational terms mu_c = -R T Phi, from the site fractions
            // as the order parameters give them (T counted twice).
            const double RT = R * Tk;
            const double s1 = S.S1, s2 = S.S2;
            const double alT = (2 * s1 + 4 * X3 + 2 * X5 - X6) / 8;
            const double fe3T = (-2 * s1 + 4 * X4 + 2 * X5 - X6) / 8;
            const double alM1 = (-2 * s1 + 2 * X5 + X6) / 4;
            const double fe3M1 = (2 * s1 + 2 * X5 + X6) / 4;
            const double tiM1 = (X3 + X4) / 2;
            const double fe2M1 = (2 * X2 - X7 - s2) / 2;
            const double mgM1 = 1 - X2 - X5 - (X3 + X4 + X6 - X7 - s2) / 2;
            const double mgM2 = (X7 - s2) / 2;
            const double caM2 = 1 - X6 - X7;
            const double t1 = (2 - X3 - X4) / 2;
            const double t2 = 1 - X6;
            const double t3 = (2 - 2 * X3 - 2 * X4 - 2 * X5 - X6) / 2;
            const double t4 = (2 - X3 - X4 - 2 * X5 - X6) / 2;
            const double u2 = (X3 + X4 + 2 * X5 - X6) / 2;
            const double u3 = (2 * X3 + 2 * X4 + 2 * X5 - X6) / 4;
            const double u4 = (X3 + X4 + 2 * X5 + X6) / 2;

            LazyLn lnT1(t1), lnT2(t2), lnT3(t3), lnT4(t4), lnU2(u2), lnU3(u3), lnU4(u4);
            LazyLn lnAlT(alT), lnFe3T(fe3T), lnAlM1(alM1), lnFe3M1(fe3M1), lnTiM1(tiM1);
            LazyLn lnFe2M1(fe2M1), lnMgM1(mgM1), lnMgM2(mgM2), lnCaM2(caM2), lnX6(X6);
            double cDi = 0, cHd = 0, cAlBuf = 0, cBuf = 0, cEss = 0, cJd = 0, cCen = 0;
            if (X1 != -X2) {
                const double common = lnT2() + lnT1() - lnT3() + lnT4();
                cDi = -RT * (common - lnMgM1() - lnCaM2());
                cHd = -RT * (common - lnFe2M1() - lnCaM2());
            }
            if (X3 > 0)
                cAlBuf = -RT * (0.5 * lnT1() - 0.5 * lnTiM1() + lnT2() + 0.5 * lnT4() - lnAlT() - 0.5 * lnU2() +
                                lnU3() + 0.5 * lnU4() - 0.5 * lnMgM1() - lnCaM2());
            if (X4 > 0)
                cBuf = -RT * (0.5 * lnT1() - 0.5 * lnTiM1() + lnT2() + 0.5 * lnT4() - 0.5 * lnU2() + lnU3() -
                              lnFe3T() + 0.5 * lnU4() - 0.5 * lnMgM1() - lnCaM2());
            if (X5 > 0) cEss = -RT * (lnT2() + lnT1() - lnAlT() - lnU2() + lnU3() - lnFe3M1() + lnU4() - lnCaM2());
            if (X6 > 0) cJd = -RT * (lnT1() - lnX6() - lnAlM1() + lnU4());
            if (X7 > 0 && X7 < 1) cCen = -RT * (lnT2() + lnT1() - lnT3() + lnT4() - lnMgM1() - lnMgM2());

            const double uDi = E.muDi + cDi, uHd = E.muHd + cHd, uCen = E.muCen + cCen;
            const double g0Di = EndmemberG0(DiopsideSpecies), g0Hd = EndmemberG0(HedenbergiteSpecies);
            const double g0Cen = EndmemberG0(ClinoenstatiteSpecies);
            auto activity = [&](double mu, double g0) { return exp(div(mu - g0, RT)); };
            if (X1 != 0 && X1 > -2) a.Di = activity(uDi, g0Di);
            if (X2 > 0 && X2 < 2) a.Hd = activity(uHd, g0Hd);
            if (X3 > 0) a.AlBuf = activity(E.muAlBuf + cAlBuf, EndmemberG0(AlBuffoniteSpecies));
            if (X4 > 0) a.Buf = activity(E.muBuf + cBuf, EndmemberG0(BuffoniteSpecies));
            if (X5 > 0) a.Ess = activity(E.muEss + cEss, EndmemberG0(EsseniteSpecies));
            if (X6 > 0) a.Jd = activity(E.muJd + cJd, EndmemberG0(JadeiteSpecies));
            if (X1 >= -2 && X7 > 0 && X2 <= 2) a.Cen = activity(uCen, g0Cen);

            // Ferrosilite by the reciprocal reaction fs = 2 hd - 2 di + cen,
            // its standard state likewise; that standard state replaces the
            // database's ferrosilite until the next Gibbs call.
            if (X2 > 0 && X7 > 0) {
                const double uFs = 2 * (uHd - uDi) + uCen;
                const double g0Fs = 2 * (g0Hd - g0Di) + g0Cen;
                a.Fs = activity(uFs, g0Fs);
                EndmemberG0(FerrosiliteSpecies) = g0Fs;
                effects.wroteFerrosilite = true;
                effects.ferrosiliteG0 = g0Fs;
            }
        },
        [&](const Fault&) { Flag = -1; });
}

// The saturation searches and the Newton iterations ask for the activities
// of the same pyroxenes again and again at one T and P: a search starts
// from the same composition whatever the liquid, and its curvature steps
// and line searches repeat from there, so that in the slowest steps most
// calls repeat one made a few thousand calls before, and each solves the
// crystal's order anew. A call is a function of T, P, the composition and
// the standard states the energy model reads; those inputs, compared bit
// for bit, find the outcome of an earlier successful call, which is
// replayed whole (activities, order parameters, flag, ferrosilite's
// standard state and the yield), so a call gets exactly what computing it
// gives. A failure is not kept: it is made again, and reported as the
// error trap then says.
class ActPyxMemo {
public:
    static constexpr int kInputs = 19;

    struct Outcome {
        PyroxeneActivities a;
        PyroxeneOrder order;
        ActPyxEffects effects;
        bool flagSet = false;  // the flag was assigned, to flag
        int flag = 0;
    };

    static void inputs(double Tk, double Pb, const PyroxeneComposition& X, double (&in)[kInputs]) {
        const double v[kInputs] = {Tk,
                                   Pb,
                                   X.X1,
                                   X.X2,
                                   X.X3,
                                   X.X4,
                                   X.X5,
                                   X.X6,
                                   X.X7,
                                   EndmemberG0(DiopsideSpecies),
                                   EndmemberG0(HedenbergiteSpecies),
                                   EndmemberG0(AlBuffoniteSpecies),
                                   EndmemberG0(BuffoniteSpecies),
                                   EndmemberG0(EsseniteSpecies),
                                   EndmemberG0(JadeiteSpecies),
                                   EndmemberG0(ClinoenstatiteSpecies),
                                   EndmemberG0(DiopsidePigeoniteSpecies),
                                   EndmemberG0(HedenbergitePigeoniteSpecies),
                                   EndmemberG0(EnstatitePigeoniteSpecies)};
        std::copy(std::begin(v), std::end(v), std::begin(in));
    }

    const Outcome* find(const double (&in)[kInputs]) {
        Slot& slot = slotFor(in);
        if (!slot.valid || !sameBits(slot.in, in)) return nullptr;
        return &slot.outcome;
    }

    void keep(const double (&in)[kInputs], const Outcome& outcome) {
        Slot& slot = slotFor(in);
        std::copy(std::begin(in), std::end(in), std::begin(slot.in));
        slot.outcome = outcome;
        slot.valid = true;
    }

private:
    static constexpr std::size_t kSlots = std::size_t{1} << 10;

    struct Slot {
        bool valid = false;
        double in[kInputs] = {};
        Outcome outcome;
    };

    static bool sameBits(const double (&a)[kInputs], const double (&b)[kInputs]) {
        return std::memcmp(a, b, sizeof a) == 0;
    }

    // Direct-mapped on T, P and the composition (the standard states follow
    // T and P).
    Slot& slotFor(const double (&in)[kInputs]) {
        if (slots_.empty()) slots_.resize(kSlots);
        return slots_[ExactInputsSlot(std::span<const double>(in, 9), kSlots)];
    }

    std::vector<Slot> slots_;
};

ActPyxMemo& actPyxMemo() {
    thread_local ActPyxMemo memo;
    return memo;
}

// A flag value no computation assigns: the flag as the caller set it.
constexpr int kFlagUntouched = 0x5eed1e55;

void actPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
            int& Flag, std::string* SiteFormula) {
    a = PyroxeneActivities{};
    if (actPyxActive) {
        Flag = -1;
        return;
    }
    ActiveCall active(actPyxActive);
    ActPyxEffects effects;
    // A flag already -1 stops the computation at its range test, a site
    // formula is a call's own output, and with the error trap off a fault
    // leaves the call half done: none of these is remembered.
    if (SiteFormula != nullptr || Flag == -1 || !TrapErrors) {
        computeActPyx(Tk, Pb, X, S, a, Flag, SiteFormula, effects);
        return;
    }

    double in[ActPyxMemo::kInputs];
    ActPyxMemo::inputs(Tk, Pb, X, in);
    ActPyxMemo& memo = actPyxMemo();
    if (const ActPyxMemo::Outcome* kept = memo.find(in)) {
        if (kept->effects.yielded) DoEvents();
        a = kept->a;
        if (kept->effects.wroteOrder) S = kept->order;
        if (kept->effects.wroteFerrosilite) EndmemberG0(FerrosiliteSpecies) = kept->effects.ferrosiliteG0;
        if (kept->flagSet) Flag = kept->flag;
        return;
    }

    // The computation reads the flag only to ask whether it is -1.
    int flag = kFlagUntouched;
    PyroxeneOrder order = S;
    computeActPyx(Tk, Pb, X, order, a, flag, nullptr, effects);
    if (flag != -1) {
        ActPyxMemo::Outcome outcome;
        outcome.a = a;
        outcome.order = order;
        outcome.effects = effects;
        outcome.flagSet = flag != kFlagUntouched;
        outcome.flag = flag;
        memo.keep(in, outcome);
    }
    if (effects.wroteOrder) S = order;
    if (flag != kFlagUntouched) Flag = flag;
}

void quadrilateral(double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
                   std::string* SiteFormula) {
    PyroxeneComposition c;
    PyroxeneOrder S;
    PyroxeneActivities a;
    if (NComp == 4) {
        c.X2 = X(2) + 2 * X(4);
        c.X7 = X(3) + X(4);
        c.X1 = 1 - c.X2 - c.X7;
        actPyx(Tk, Pb, c, S, a, Flag, SiteFormula);
        Act(1) = a.Di;
        Act(2) = a.Hd;
        Act(3) = a.Cen;
        Act(4) = a.Fs;
    } else {
        c.X1 = X(1);
        c.X2 = X(2);
        c.X7 = 1 - X(1) - X(2);
        actPyx(Tk, Pb, c, S, a, Flag, SiteFormula);
        Act(1) = a.Di;
        Act(2) = a.Hd;
        Act(3) = a.Cen;
    }
}

void eightComponents(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
                     std::string* SiteFormula) {
    PyroxeneComposition c;
    if (NComp == 8) {
        const double X8 = 1 - (X(1) + X(2) + X(3) + X(4) + X(5) + X(6) + X(7));
        c.X2 = X(2) + 2 * X8;
        c.X3 = X(3);
        c.X4 = X(4);
        c.X5 = X(5);
        c.X6 = X(6);
        c.X7 = Phase == HiCaPyroxenePhase ? 1 - (X(1) + X(2) + X(3) + X(4) + X(5) + X(6)) : X(7) + X8;
        c.X1 = 1 - c.X2 - c.X3 - c.X4 - c.X5 - c.X6 - c.X7;
    } else {
        c.X1 = X(1);
        c.X2 = X(2);
        c.X3 = X(3);
        c.X4 = X(4);
        c.X5 = X(5);
        c.X6 = X(6);
        c.X7 = 1 - (X(1) + X(2) + X(3) + X(4) + X(5) + X(6));
    }
    PyroxeneOrder S;
    PyroxeneActivities a;
    actPyx(Tk, Pb, c, S, a, Flag, SiteFormula);
    Act(1) = a.Di;
    Act(2) = a.Hd;
    Act(3) = a.AlBuf;
    Act(4) = a.Buf;
    Act(5) = a.Ess;
    Act(6) = a.Jd;
    Act(7) = a.Cen;
    Act(8) = a.Fs;
}

}  // namespace

void ActPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
            int& Flag, std::string& SiteFormula) {
    actPyx(Tk, Pb, X, S, a, Flag, &SiteFormula);
}

void ActPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
            int& Flag) {
    actPyx(Tk, Pb, X, S, a, Flag, nullptr);
}

void PyroxeneQuadrilateralActivities(double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                                     int& Flag, std::string& SiteFormula) {
    quadrilateral(Tk, Pb, X, NComp, Act, Flag, &SiteFormula);
}

void PyroxeneQuadrilateralActivities(double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                                     int& Flag) {
    quadrilateral(Tk, Pb, X, NComp, Act, Flag, nullptr);
}

void PyroxeneEightComponentActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp,
                                      Vec<Real> Act, int& Flag, std::string& SiteFormula) {
    eightComponents(Phase, Tk, Pb, X, NComp, Act, Flag, &SiteFormula);
}

void PyroxeneEightComponentActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp,
                                      Vec<Real> Act, int& Flag) {
    eightComponents(Phase, Tk, Pb, X, NComp, Act, Flag, nullptr);
}

}  // namespace orva
