#include "models/SpinelModel.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "common/Fault.h"
#include "common/Format.h"
#include "models/ExactInputs.h"

namespace orva {

namespace {

// Gas constant of the activity model, kcal/(mol K) (the ordering equilibria
// use 0.001987).
constexpr double kGasConstant = 0.00198726;

// A site fraction this far below zero is a failed ordering, not rounding.
constexpr double kSiteTolerance = 1e-12;

constexpr double kLn2 = 0.693147180559945309417;

// End-member numbers: the component order of the spinel phase.
enum SpinelEndmember : int { Spn = 1, Cmt, Usp, Mt, Hrcn, Mgtnt, Mgfer, Mgcmt };

// The end-members in the order their activities are evaluated.
constexpr int kEvaluationOrder[NSpinelEndmembers] = {Hrcn, Spn, Usp, Mt, Mgtnt, Mgfer, Cmt, Mgcmt};

double potential(int i, const double (&v)[NSpinelVariables], double q) {
    double M = kSpinelConstant[i - 1];
    for (int k = 0; k < NSpinelVariables; ++k) M += kSpinelLinear[i - 1][k] * v[k];
    return M + q;
}

// Configurational sum C of end-member i: the logarithms of the site
// fractions of its cations on the sites it occupies. False, and C
// untouched, when one of those sites holds none of the cation.
bool configurationalSum(int i, const SpinelSiteFractions& f, double& C) {
    switch (i) {
        case Spn:
            if (!(f.TetMg > 0.0 && f.OctAl > 0.0)) return false;
            C = ln(f.TetMg) + 2.0 * ln(f.OctAl);
            return true;
        case Cmt:
            if (!(f.TetFe2 > 0.0 && f.OctCr > 0.0)) return false;
            C = ln(f.TetFe2) + 2.0 * ln(f.OctCr);
            return true;
        case Usp:
            if (!(f.TetFe2 > 0.0 && f.OctFe2 > 0.0 && f.OctTi > 0.0)) return false;
            C = ln(f.TetFe2) + ln(f.OctFe2) + ln(f.OctTi);
            return true;
        case Mt:
            if (!(f.TetFe3 > 0.0 && f.OctFe3 > 0.0 && f.OctFe2 > 0.0)) return false;
            C = ln(f.TetFe3) + ln(f.OctFe3) + ln(f.OctFe2);
            return true;
        case Hrcn:
            if (!(f.TetFe2 > 0.0 && f.OctAl > 0.0)) return false;
            C = ln(f.TetFe2) + 2.0 * ln(f.OctAl);
            return true;
        case Mgtnt:
            if (!(f.TetMg > 0.0 && f.OctMg > 0.0 && f.OctTi > 0.0)) return false;
            C = ln(f.TetMg) + ln(f.OctMg) + ln(f.OctTi);
            return true;
        case Mgfer:
            if (!(f.TetFe3 > 0.0 && f.OctMg > 0.0 && f.OctFe3 > 0.0)) return false;
            C = ln(f.TetFe3) + ln(f.OctMg) + ln(f.OctFe3);
            return true;
        case Mgcmt:
            if (!(f.TetMg > 0.0 && f.OctCr > 0.0)) return false;
            C = ln(f.TetMg) + 2.0 * ln(f.OctCr);
            return true;
    }
    RaiseSubscriptFault();
}

// Appends x in the display pattern "0.000", with the same digits as
// Format(x, "0.000"): the formula is written on every evaluation, so the
// values a site fraction takes are rounded here without allocating. A value
// within reach of a rounding tie, where Format's first rounding to 15
// significant digits could decide, or a large one, goes through Format.
void appendFraction(std::string& text, double x) {
    const double magnitude = std::fabs(x);
    if (magnitude < 1000.0) {
        const double thousandths = magnitude * 1000.0;
        const double whole = std::floor(thousandths);
        const double rest = thousandths - whole;
        if (std::fabs(rest - 0.5) > 1e-7) {
            long k = static_cast<long>(whole) + (rest > 0.5 ? 1 : 0);
            char digits[16];
            int n = 0;
            if (x < 0.0 && k != 0) digits[n++] = '-';
            long integer = k / 1000, decimals = k % 1000;
            char reversed[8];
            int r = 0;
            do {
                reversed[r++] = static_cast<char>('0' + integer % 10);
                integer /= 10;
            } while (integer != 0);
            while (r > 0) digits[n++] = reversed[--r];
            digits[n++] = '.';
            digits[n++] = static_cast<char>('0' + decimals / 100);
            digits[n++] = static_cast<char>('0' + decimals / 10 % 10);
            digits[n++] = static_cast<char>('0' + decimals % 10);
            text.append(digits, static_cast<std::size_t>(n));
            return;
        }
    }
    text += Format(x, "0.000");
}

// Potential of end-member i pure and in its own ordered state, kcal/mol.
// Where that state is not fixed by the formula alone, OrderSpinel finds it
// at the pure composition, sharing Flag; false when that run failed.
bool orderedReferencePotential(int i, double Tk, double& mu0, int& Flag) {
    const double RT = kGasConstant * Tk;
    SpinelOrderVariables s;
    SpinelSiteFractions f;
    auto order = [&](double xmg, double xcr, double xti, double xfe3) {
        OrderSpinel(Tk, SpinelComposition{xmg, xcr, xti, xfe3}, s, f, Flag);
        return Flag != -1;
    };
    switch (i) {
        case Hrcn: {
            // Fe2+ on the tetrahedral site for the fraction r = sAl, Al there
            // for the rest.
            if (!order(0.0, 0.0, 0.0, 0.0)) return false;
            double r = s.sAl;
            mu0 = RT * (2.0 * ln(1.0 + r) + ln(r) - 2.0 * kLn2) + 4.5 * r * r - 9.0 * r - 4.2;
            return true;
        }
        case Spn: {
            if (!order(1.0, 0.0, 0.0, 0.0)) return false;
            double r = s.sAl;
            mu0 = RT * (2.0 * ln(1.0 + r) + ln(r) - 2.0 * kLn2) + 3.6 * r * r - 7.2 * r - 0.8;
            return true;
        }
        case Usp:
            // Inverse: Fe2+ tetrahedral, Fe2+ and Ti sharing the octahedra.
            mu0 = -2.0 * RT * kLn2;
            return true;
        case Mt: {
            if (!order(0.0, 0.0, 0.0, 1.0)) return false;
            double r = s.sFe3;
            mu0 = RT * (2.0 * ln(1.0 - r) + ln(1.0 + r) - 2.0 * kLn2);
            return true;
        }
        case Mgtnt:
            mu0 = 13.1 - 2.0 * RT * kLn2;
            return true;
        case Mgfer: {
            if (!order(1.0, 0.0, 0.0, 1.0)) return false;
            double r = s.sFe3;
            mu0 = RT * (2.0 * ln(1.0 - r) + ln(1.0 + r) - 2.0 * kLn2) + 4.5 * r * r + 8.05;
            return true;
        }
        case Cmt:
            mu0 = -20.0;
            return true;
        case Mgcmt:
            mu0 = -13.1;
            return true;
    }
    RaiseSubscriptFault();
}

// The reference potentials at the last temperature. Those of hercynite,
// spinel, magnetite and Mg-ferrite each take an ordering run at a pure
// composition, which depends on T alone, and every activity evaluation
// needs all four: they are found once per temperature. Only a completed run
// is kept; one that failed or faulted is made again, with the same outcome.
struct ReferenceCache {
    double Tk = 0.0;
    bool known[NSpinelEndmembers + 1] = {};
    double mu0[NSpinelEndmembers + 1] = {};
};
ReferenceCache referenceCache;

bool referencePotential(int i, double Tk, double& mu0, int& Flag) {
    if (i < 1 || i > NSpinelEndmembers) RaiseSubscriptFault();
    ReferenceCache& c = referenceCache;
    if (c.Tk != Tk) {
        c = ReferenceCache{};
        c.Tk = Tk;
    }
    if (c.known[i]) {
        // As a successful run leaves it.
        if (i == Hrcn || i == Spn || i == Mt || i == Mgfer) Flag = 0;
        mu0 = c.mu0[i];
        return true;
    }
    if (!orderedReferencePotential(i, Tk, mu0, Flag)) return false;
    c.known[i] = true;
    c.mu0[i] = mu0;
    return true;
}

// The evaluations that succeeded, by their exact inputs: a success depends
// on T and the composition alone (the reference potentials on T alone), and
// the composition searches ask for the same point again: the line search's
// accepted point, then the Jacobian's base, and from the same start at each
// cycle of a step, whatever the liquid. A table keyed on the inputs (one
// entry a slot, the newest kept) finds most repeats a few thousand calls
// apart.
class KeptActivities {
public:
    bool find(double Tk, const SpinelComposition& x, SpinelActivities& a) const {
        if (entries_.empty()) return false;
        const Key k = key(Tk, x);
        const Entry& e = entries_[slot(Tk, x)];
        if (!e.used || e.key != k) return false;
        a = e.a;
        return true;
    }
    void keep(double Tk, const SpinelComposition& x, const SpinelActivities& a) {
        if (entries_.empty()) entries_.resize(kSlots);
        const Key k = key(Tk, x);
        entries_[slot(Tk, x)] = Entry{true, k, a};
    }
    void clear() { entries_.clear(); }

private:
    static constexpr std::size_t kSlots = std::size_t{1} << 12;
    using Key = std::array<std::uint64_t, 5>;
    static Key key(double Tk, const SpinelComposition& x) {
        return {std::bit_cast<std::uint64_t>(Tk), std::bit_cast<std::uint64_t>(x.Xmg),
                std::bit_cast<std::uint64_t>(x.Xcr), std::bit_cast<std::uint64_t>(x.Xti),
                std::bit_cast<std::uint64_t>(x.Xfe3)};
    }
    static std::size_t slot(double Tk, const SpinelComposition& x) {
        const double in[] = {Tk, x.Xmg, x.Xcr, x.Xti, x.Xfe3};
        return ExactInputsSlot(in, kSlots);
    }
    struct Entry {
        bool used = false;
        Key key{};
        SpinelActivities a;
    };
    std::vector<Entry> entries_;
};
KeptActivities keptActivities;

}  // namespace

void ForgetSpinelReferencePotentials() {
    referenceCache = ReferenceCache{};
    keptActivities.clear();
}

void SpinelSiteFormula(const SpinelSiteFractions& f, std::string& SiteFormula) {
    SiteFormula.clear();
    auto put = [&SiteFormula](const char* label, double x) {
        SiteFormula += label;
        appendFraction(SiteFormula, x);
    };
    put("[Mg:", f.TetMg);
    put(" Fe'':", f.TetFe2);
    put(" Al:", f.TetAl);
    put(" Fe''':", f.TetFe3);
    put("][Mg:", f.OctMg);
    put(" Fe'':", f.OctFe2);
    put(" Al:", f.OctAl);
    put(" Fe''':", f.OctFe3);
    put(" Cr:", f.OctCr);
    put(" Ti:", f.OctTi);
    SiteFormula += "]2";
}

namespace {

void actSpinel(double Tk, const SpinelComposition& x, SpinelActivities& a, int& Flag, std::string* SiteFormula) {
    const double Xmg = x.Xmg, Xcr = x.Xcr, Xti = x.Xti, Xfe3 = x.Xfe3;
    Flag = 0;

    // Bounds of a formula unit of three cations; every test is made.
    if (1.0 - (Xmg + Xcr + Xti + Xfe3) < -1.0 || 1.0 - (Xmg + Xcr + Xti + Xfe3) > 1.0) Flag = -1;
    if (Xmg < 0.0 || Xmg > 2.0) Flag = -1;
    if (Xcr < 0.0 || Xcr > 1.0) Flag = -1;
    if (Xti < 0.0 || Xti > 1.0) Flag = -1;
    if (Xfe3 < 0.0 || Xfe3 > 1.0) Flag = -1;
    if (Flag == -1) return;

    auto failAll = [&] {
        Flag = -1;
        for (int i = 1; i <= NSpinelEndmembers; ++i) a(i) = 0.0;
    };

    Trapped(
        [&] {
            SpinelOrderVariables s;
            SpinelSiteFractions f;
            OrderSpinel(Tk, x, s, f, Flag);
            if (Flag == -1) return failAll();

            const double fractions[] = {f.TetMg, f.TetFe2, f.TetAl, f.TetFe3, f.TetCr, f.OctMg,
                                        f.OctFe2, f.OctAl, f.OctFe3, f.OctTi, f.OctCr};
            for (double fraction : fractions)
                if (fraction < -kSiteTolerance) return failAll();

            if (SiteFormula) SpinelSiteFormula(f, *SiteFormula);

            const double v[NSpinelVariables] = {Xmg, Xcr, Xti, Xfe3, s.sMg, s.sAl, s.sCr, s.sFe3};
            const double q = SpinelQuadraticPart(v);
            const double RT = kGasConstant * Tk;
            for (int i : kEvaluationOrder) {
                double C = 0.0;
                if (!configurationalSum(i, f, C)) {
                    a(i) = 0.0;  // no site for it: absent, not a failure
                    continue;
                }
                double mu = potential(i, v, q) + RT * C;
                double mu0 = 0.0;
                // A reference state that could not be ordered leaves no valid
                // activity for this end-member, whatever later runs report:
                // the whole evaluation fails like an ordering failure.
                if (!referencePotential(i, Tk, mu0, Flag)) return failAll();
                a(i) = exp(div(mu - mu0, RT));
            }
        },
        [&](const Fault&) { Flag = -1; });
}

}  // namespace

void ActSpinel(double Tk, const SpinelComposition& x, SpinelActivities& a, int& Flag, std::string& SiteFormula) {
    actSpinel(Tk, x, a, Flag, &SiteFormula);
}

void ActSpinel(double Tk, const SpinelComposition& x, SpinelActivities& a, int& Flag) {
    if (keptActivities.find(Tk, x, a)) {
        Flag = 0;
        return;
    }
    actSpinel(Tk, x, a, Flag, nullptr);
    if (Flag == 0) keptActivities.keep(Tk, x, a);
}

}  // namespace orva
