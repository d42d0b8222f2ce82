#include "output/CIPWNorm.h"

#include <cfloat>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/Format.h"
#include "common/Host.h"

namespace orva {

namespace {

constexpr const char* TAB = "\t";

// The norm's own molar masses (g/mol). They are the classic round values of
// the hand calculation, kept so that a norm reads the same as one worked on
// paper; the database's OxideMW differ in the last digits.
constexpr double MwSiO2 = 60.09;
constexpr double MwTiO2 = 79.9;
constexpr double MwAl2O3 = 101.96;
constexpr double MwFe2O3 = 159.7;
constexpr double MwFeO = 71.85;
constexpr double MwMnO = 70.94;
constexpr double MwMgO = 40.32;
constexpr double MwCaO = 56.08;
constexpr double MwNa2O = 61.982;
constexpr double MwK2O = 94.2;
constexpr double MwP2O5 = 141.95;
constexpr double MwCO2 = 44.011;

// TiO2, P2O5 and CO2 below this weight percent count as absent.
constexpr double MinorOxideCutoff = 0.01;
// Weights at or below this are left out of the printed lines.
constexpr double PrintedWeightMin = 0.001;

// The normative minerals in output order, each counted in moles of the oxide
// combination that names it.
struct Norm {
    Real Q, Or, ab, an, lc, ne, kal, C, di, hy, wo, ol, ac, mt, il, hem, ti, ap, Cc, pero, wus, ru, KMS,
        NMS, Cos;
};

// The allocation. Returns false when the alkali and iron silicates alone
// (KMS, NMS, an, ac) need more silica than there is: the silicates that
// would be desilicated are then reported as nothing and there is no quartz.
// M receives the mean molar mass of the (Mg,Fe)O unit.
bool allocate(Vec<Real> Oxides, Norm& n, Real& M) {
    Real si = Oxides(SiO2Oxide) / MwSiO2;
    Real tio2 = Oxides(TiO2Oxide) / MwTiO2;
    Real al = Oxides(Al2O3Oxide) / MwAl2O3;
    Real fe3 = Oxides(Fe2O3Oxide) / MwFe2O3;
    Real feo = Oxides(FeOOxide) / MwFeO;
    Real mno = Oxides(MnOOxide) / MwMnO;
    Real mgo = Oxides(MgOOxide) / MwMgO;
    Real cao = Oxides(CaOOxide) / MwCaO;
    Real na = Oxides(Na2OOxide) / MwNa2O;
    Real k = Oxides(K2OOxide) / MwK2O;
    Real p = Oxides(P2O5Oxide) / MwP2O5;
    Real co2 = Oxides(CO2Oxide) / MwCO2;

    if (Oxides(TiO2Oxide) < MinorOxideCutoff) tio2 = 0.0;
    if (Oxides(P2O5Oxide) < MinorOxideCutoff) p = 0.0;
    if (Oxides(CO2Oxide) < MinorOxideCutoff) co2 = 0.0;
    // Manganese goes with ferrous iron into ilmenite and magnetite.
    feo = feo + mno;

    n.ap = p;
    cao = cao - 10.0 / 3.0 * p;

    if (tio2 >= feo) {
        n.il = feo;
        tio2 = tio2 - feo;
        feo = 0.0;
    } else {
        n.il = tio2;
        feo = feo - tio2;
        tio2 = 0.0;
    }

    n.Cc = co2;
    cao = cao - co2;

    // Potassium feldspar first, then albite, then anorthite on what alumina
    // is left; alkali beyond the alumina goes to acmite and the metasilicates.
    bool acmiteRule = true;
    if (k > al) {
        n.Or = al;
        n.KMS = k - al;
    } else {
        n.Or = k;
        al = al - k;
        if (na > al) {
            n.ab = al;
            na = na - al;
        } else {
            n.ab = na;
            al = al - na;
            if (cao > al) {
                n.an = al;
                cao = cao - al;
            } else {
                n.an = cao;
                n.C = al - cao;
                cao = 0.0;
            }
            acmiteRule = false;
        }
    }
    if (acmiteRule) {
        if (na > fe3) {
            n.ac = fe3;
            n.NMS = na - fe3;
            fe3 = 0.0;
        } else {
            n.ac = na;
            fe3 = fe3 - na;
        }
    }

    if (tio2 > cao) {
        n.ti = cao;
        n.ru = tio2 - cao;
        cao = 0.0;
    } else {
        n.ti = tio2;
        cao = cao - tio2;
    }

    if (fe3 > feo) {
        n.mt = feo;
        n.hem = fe3 - feo;
        feo = 0.0;
    } else {
        n.mt = fe3;
        feo = feo - fe3;
    }

    Real fm = feo + mgo;
    // 71.85 - 31.53 MgO/FM = (71.85 FeO + 40.32 MgO) / FM.
    M = fm == 0.0 ? 0.0 : MwFeO - (MwFeO - MwMgO) * div(mgo, fm);

    if (cao > fm) {
        n.di = fm;
        n.wo = cao - fm;
    } else {
        n.di = cao;
        n.hy = fm - cao;
    }

    // Silica balance: KMS, NMS, an and ac are never desilicated.
    Real siNeed = n.KMS + n.NMS + 2.0 * n.an + 4.0 * n.ac;
    if (siNeed > si) {
        for (Real* r : {&n.Or, &n.ab, &n.lc, &n.ne, &n.kal, &n.di, &n.hy, &n.wo, &n.ol, &n.ti, &n.pero,
                        &n.wus, &n.Cos})
            *r = 0.0;
        n.Q = 0.0;
        return false;
    }
    Real D = si - siNeed - 2.0 * n.di - 6.0 * n.Or - 6.0 * n.ab - n.ti - n.hy - n.wo;
    if (D >= 0.0) {
        n.Q = D;
        return true;
    }

    // Desilication: each step converts only what the deficit needs, or all of
    // its mineral and hands the rest of the deficit on.
    // hy -> ol frees 1/2 SiO2 per hy.
    if (D + n.hy / 2.0 >= 0.0) {
        n.ol = -D;
        n.hy = n.hy + 2.0 * D;
        return true;
    }
    D = D + n.hy / 2.0;
    n.ol = n.hy / 2.0;
    n.hy = 0.0;
    // ti -> pero frees 1 per ti.
    if (n.ti + D >= 0.0) {
        n.pero = -D;
        n.ti = n.ti + D;
        return true;
    }
    D = D + n.ti;
    n.pero = n.ti;
    n.ti = 0.0;
    // ab -> ne frees 4 per ab.
    if (4.0 * n.ab + D >= 0.0) {
        n.ne = -D / 4.0;
        n.ab = n.ab + D / 4.0;
        return true;
    }
    D = D + 4.0 * n.ab;
    n.ne = n.ab;
    n.ab = 0.0;
    // or -> lc frees 2 per or.
    if (2.0 * n.Or + D >= 0.0) {
        n.lc = -D / 2.0;
        n.Or = n.Or + D / 2.0;
        return true;
    }
    D = D + 2.0 * n.Or;
    n.lc = n.Or;
    n.Or = 0.0;
    // wo -> Cos frees 1/2 per wo; when that is not enough the di step below
    // converts all the wo together with the di.
    if (n.wo / 2.0 + D >= 0.0) {
        n.Cos = -D;
        n.wo = n.wo + 2.0 * D;
        return true;
    }
    // di -> Cos + ol frees 1 per di.
    Real E = n.di + D + n.wo / 2.0;
    if (E >= 0.0) {
        Real c = n.di - E;
        n.ol = n.ol + c / 2.0;
        n.Cos = n.wo / 2.0 + c / 2.0;
        n.di = E;
        n.wo = 0.0;
        return true;
    }
    D = E;
    n.Cos = n.wo / 2.0 + n.di / 2.0;
    n.ol = n.ol + n.di / 2.0;
    n.di = 0.0;
    n.wo = 0.0;
    // lc -> kal frees 2 per lc.
    if (2.0 * n.lc + D >= 0.0) {
        n.kal = -D / 2.0;
        n.lc = n.lc + D / 2.0;
        return true;
    }
    n.kal = n.lc;
    n.lc = 0.0;
    Real R = D + 2.0 * n.kal;
    // ol -> 2 (Mg,Fe)O frees 1 per ol: the last resort, which may leave ol
    // below zero.
    n.ol = n.ol + R;
    n.wus = -2.0 * R;
    return true;
}

void computeNorm(Vec<Real> Oxides, std::string& Text) {
    if (!(Oxides(SiO2Oxide) > 0.0)) {
        MsgBox(std::string("No silica entered...") + CRLF + "            Check all oxide input values!", MsgButtons::OK,
               MsgIcon::Warning);
        return;
    }
    Norm n;
    Real M;
    bool complete = allocate(Oxides, n, M);

    struct Mineral {
        const char* label;
        double moles;
        double formulaWeight;  // g per unit counted
    } minerals[] = {
        {"Q", n.Q, 60.09},          {"or", n.Or, 556.7},       {"ab", n.ab, 524.48},
        {"an", n.an, 278.221},      {"lc", n.lc, 436.52},      {"ne", n.ne, 284.12},
        {"kal", n.kal, 316.34},     {"C", n.C, 101.96},        {"di", n.di, 176.26 + M},
        {"hy", n.hy, 60.09 + M},    {"wo", n.wo, 116.17},      {"ol", n.ol, 2.0 * M + 60.09},
        {"ac", n.ac, 462.04},       {"mt", n.mt, 231.55},      {"il", n.il, 151.75},
        {"hem", n.hem, 159.7},      {"ti", n.ti, 196.07},      {"ap", n.ap, 328.88},
        {"Cc", n.Cc, 100.091},      {"pero", n.pero, 135.98},  {"wus", n.wus, M},
        {"ru", n.ru, 79.9},         {"KMS", n.KMS, 154.29},    {"NMS", n.NMS, 122.07},
        {"Cos", n.Cos, 172.25},
    };
    Real wAb = mul(n.ab, 524.48);
    Real wAn = mul(n.an, 278.221);
    Real wPlag = add(wAb, wAn);
    Real An = wPlag >= 0.000001 ? 100.0 * div(wAn, wPlag) : 0.0;

    std::string labels, weights;
    Real total;
    for (const auto& m : minerals) {
        Real w = mul(m.moles, m.formulaWeight);
        total = add(total, w);
        if (w > PrintedWeightMin) {
            labels += TAB;
            labels += m.label;
            weights += TAB;
            weights += Format(w, "fixed");
        }
    }
    std::string block = complete ? "CIPW WEIGHT NORM (DRY LIQUID):" : CIPWIncompleteHeading;
    block += CRLF;
    block += labels + TAB + "plag is An " + Format(An, "fixed") + CRLF;
    block += weights + TAB + "total: " + Format(total, "fixed");
    Text = block;
}

}  // namespace

void CIPW(Vec<Real> Oxides, std::string& Text) {
    Trapped([&] { computeNorm(Oxides, Text); },
            [](const Fault& f) {
                Beep();
                AbortFlag = true;
                MsgBox(f.text() + " error in subroutine CIPW" + CRLF + "Try modifying input parameters", MsgButtons::OK,
                       MsgIcon::Warning);
            });
}

}  // namespace orva
