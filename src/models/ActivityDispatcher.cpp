// The activity dispatcher: chooses the model of a phase from the phase
// number, IdealModel and PyxModel, converts the phase's end-member fractions
// into the model's composition variables and places the model's activities
// in the phase's component order.
#include "models/ActivityDispatcher.h"

#include <string>

#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "models/FeldsparModel.h"
#include "models/GarnetModel.h"
#include "models/LiquidModel.h"
#include "models/OlivineModel.h"
#include "models/OrthopyroxeneModel.h"
#include "models/PyroxeneModel.h"
#include "models/RhombOxideModel.h"
#include "models/SpinelModel.h"

namespace orva {

namespace {

// Model labels.
constexpr const char* kIdeal = "Ideal";
constexpr const char* kSackGhiorso1989 = "Sack & Ghiorso, 1989";
constexpr const char* kElkinsGrove = "Elkins & Grove, 1990";
constexpr const char* kModifiedSackGhiorso = "Modified Sack & Ghiorso, 1989";
constexpr const char* kSackGhiorso = "Sack & Ghiorso";
constexpr const char* kGanguly = "Ganguly et al. 1996";
constexpr const char* kDuan = "Duan et al. EOS";

// Threshold below which the implied last component of an ideal phase is not
// written, and below which the third opx activity of the simple pyroxene
// model is taken as 0.
constexpr double kImpliedComponentMin = 0.0000001;
constexpr double kCCrTsMin = 0.00001;

// The ideal rule: the activities are the fractions; a caller that passes one
// fraction fewer than the phase has also gets the implied last one.
void idealActivities(int Phase, Vec<Real> X, int NComp, Vec<Real> Act) {
    double r = 1.0;
    for (int i = 1; i <= NComp; ++i) {
        Act(i) = X(i);
        r -= X(i);
    }
    if (NComp < NComponents(Phase) && r > kImpliedComponentMin) Act(NComp + 1) = r;
}

// The model's label, for a caller that wants it.
void label(std::string* ModelName, const char* name) {
    if (ModelName) *ModelName = name;
}

// The ternary feldspar model; false for the alkali feldspar under the ideal
// option.
bool feldsparActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                        std::string* ModelName) {
    double aAn = 0, aAb = 0, aOr = 0;
    if (Phase == PlagioclasePhase) {
        if (NComponents(PlagioclasePhase) == 3 && NComp >= 2) {
            TernaryFeldsparActivity(Tk, Pb, X(1), X(2), 1.0 - X(1) - X(2), aAn, aAb, aOr);
            Act(1) = aAn;
            Act(2) = aAb;
            Act(3) = aOr;
        } else {
            TernaryFeldsparActivity(Tk, Pb, X(1), 1.0 - X(1), 0.0, aAn, aAb, aOr);
            Act(1) = aAn;
            Act(2) = aAb;
        }
    } else {
        if (IdealModel(AlkaliFeldsparPhase)) return false;
        if (NComponents(AlkaliFeldsparPhase) == 3 && NComp >= 2) {
            TernaryFeldsparActivity(Tk, Pb, X(1), X(2), 1.0 - X(1) - X(2), aAn, aAb, aOr);
            Act(1) = aAn;
            Act(2) = aAb;
            Act(3) = aOr;
        } else if (NComponents(AlkaliFeldsparPhase) == 3 && NComp == 1) {
            TernaryFeldsparActivity(Tk, Pb, X(1), 1.0 - X(1), 0.0, aAn, aAb, aOr);
            Act(1) = aAn;
            Act(2) = aAb;
            Act(3) = aOr;
        } else {
            TernaryFeldsparActivity(Tk, Pb, 0.0, X(1), 1.0 - X(1), aAn, aAb, aOr);
            Act(1) = aAb;
            Act(2) = aOr;
        }
    }
    label(ModelName, kElkinsGrove);
    return true;
}

// The pyroxene models; false for the high-Ca pyroxene under the ideal
// option.
bool pyroxeneActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
                        std::string* ModelName, std::string* SiteFormula) {
    if (Phase == HiCaPyroxenePhase && IdealModel(HiCaPyroxenePhase)) return false;
    if (PyxModel == 1 && Phase == LowCaPyroxenePhase) {
        double aEn = 0, aFs = 0;
        ActOpx(Tk, Pb, X(1), aEn, aFs, Flag);
        Act(1) = aEn;
        Act(2) = aFs;
        label(ModelName, kModifiedSackGhiorso);
        if (NComp >= 2) {
            double a3 = (1.0 - X(1) - X(2)) / 2.0;
            Act(3) = a3 < kCCrTsMin ? 0.0 : a3;
        }
    } else if (PyxModel == 2) {
        if (SiteFormula)
            PyroxeneQuadrilateralActivities(Tk, Pb, X, NComp, Act, Flag, *SiteFormula);
        else
            PyroxeneQuadrilateralActivities(Tk, Pb, X, NComp, Act, Flag);
        label(ModelName, kSackGhiorso);
    } else if (PyxModel == 3) {
        if (SiteFormula)
            PyroxeneEightComponentActivities(Phase, Tk, Pb, X, NComp, Act, Flag, *SiteFormula);
        else
            PyroxeneEightComponentActivities(Phase, Tk, Pb, X, NComp, Act, Flag);
        label(ModelName, kSackGhiorso1989);
    }
    // Any other pyroxene model: nothing is computed; the label stays
    // "Ideal".
    return true;
}

// The non-ideal spinel; false under the ideal option.
bool spinelActivities(double Tk, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag, std::string* ModelName,
                      std::string* SiteFormula) {
    if (IdealModel(SpinelPhase)) return false;
    SpinelActivities a;
    // The site formula only for a caller that asked for it.
    auto evaluate = [&](const SpinelComposition& x) {
        if (SiteFormula)
            ActSpinel(Tk, x, a, Flag, *SiteFormula);
        else
            ActSpinel(Tk, x, a, Flag);
    };
    if (NComp >= 6) {
        // The eight end-member fractions: Mg counts spinel, twice the
        // Mg-titanate, Mg-ferrite and Mg-chromite; Cr chromite and
        // Mg-chromite; Ti ulvospinel and Mg-titanate; Fe3+ magnetite
        // and Mg-ferrite.
        double x8 = 1.0 - (X(1) + X(2) + X(3) + X(4) + X(5) + X(6) + X(7));
        double xmg = X(1) + 2.0 * X(6) + X(7) + x8;
        double xcr = X(2) + x8;
        double xti = X(3) + X(6);
        double xfe3 = X(4) + X(7);
        evaluate({xmg, xcr, xti, xfe3});
        for (int i = 1; i <= 8; ++i) Act(i) = a(i);
    } else {
        // The composition search's reduced vector, passed unchanged.
        evaluate({X(1), X(2), X(3), X(4)});
        for (int i = 1; i <= 5; ++i) Act(i) = a(i);
    }
    label(ModelName, kSackGhiorso);
    return true;
}

// The texts are written only where the caller gives them.
void dispatch(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
              std::string* ModelName, std::string* SiteFormula) {
    // Range test; the pyroxenes and spinel let the first pyroxene and the
    // fifth spinel end-member go negative, so they are not tested.
    if (Phase != LowCaPyroxenePhase && Phase != HiCaPyroxenePhase && Phase != SpinelPhase &&
        !IdealModel(Phase)) {
        for (int i = 1; i <= NComp; ++i) {
            double x = X(i);
            if (!(x >= 0.0) || x > 1.0) {
                Flag = -1;
                return;
            }
        }
    }

    switch (Phase) {
        case OlivinePhase: {
            double aFo = 0, aFa = 0;
            ActOlivine(Tk, Pb, X(1), aFo, aFa, Flag);
            Act(1) = aFo;
            Act(2) = aFa;
            label(ModelName, kSackGhiorso1989);
            return;
        }
        case PlagioclasePhase:
        case AlkaliFeldsparPhase:
            if (!feldsparActivities(Phase, Tk, Pb, X, NComp, Act, ModelName)) break;
            return;
        case LowCaPyroxenePhase:
        case HiCaPyroxenePhase:
            if (!pyroxeneActivities(Phase, Tk, Pb, X, NComp, Act, Flag, ModelName, SiteFormula)) break;
            return;
        case RhombOxidePhase: {
            if (IdealModel(RhombOxidePhase)) break;
            double s1 = 0, s2 = 0, s3 = 0, aIlm = 0, aGkl = 0, aPph = 0, aHem = 0;
            ActRhombOxide(6, Tk, Pb, 3, X(1), X(2), X(3), s1, s2, s3, aIlm, aGkl, aPph, aHem, Flag);
            Act(1) = aIlm;
            Act(2) = aGkl;
            Act(3) = aPph;
            Act(4) = aHem;
            label(ModelName, kSackGhiorso);
            return;
        }
        case SpinelPhase:
            if (!spinelActivities(Tk, X, NComp, Act, Flag, ModelName, SiteFormula)) break;
            return;
        case GarnetPhase: {
            if (IdealModel(GarnetPhase)) break;
            double a1 = 0, a2 = 0, a3 = 0, a4 = 0;
            ActGarnet(Tk, Pb, X(1), X(2), 1.0 - X(1) - X(2), 0.0, a1, a2, a3, a4, Flag);
            Act(1) = a1;
            Act(2) = a2;
            Act(3) = a3;
            label(ModelName, kGanguly);
            return;
        }
        case HemIlmPhase: {
            if (IdealModel(HemIlmPhase)) break;
            double s1 = 0, s2 = 0, s3 = 0, aIlm = 0, aGkl = 0, aPph = 0, aHem = 0;
            ActRhombOxide(12, Tk, Pb, 3, X(1), 0.0, 0.0, s1, s2, s3, aIlm, aGkl, aPph, aHem, Flag);
            Act(1) = aIlm;
            Act(2) = aHem;
            label(ModelName, kSackGhiorso);
            return;
        }
        case MtUspPhase: {
            if (IdealModel(MtUspPhase) || NComponents(MtUspPhase) != 2) break;
            SpinelActivities a;
            ActSpinel(Tk, {0.0, 0.0, 1.0 - X(1), X(1)}, a, Flag);
            Act(1) = a(4);  // magnetite
            Act(2) = a(3);  // ulvospinel
            label(ModelName, kSackGhiorso1989);
            return;
        }
        case 18: {  // biotite: three sites mixing on one formula unit
            double x = X(1), y = 1.0 - X(1);
            Act(1) = mul(mul(x, x), x);
            Act(2) = mul(mul(y, y), y);
            return;
        }
        case 19: {  // cummingtonite: seven sites
            double x = X(1), y = 1.0 - X(1);
            Act(1) = pow(x, 7.0);
            Act(2) = pow(y, 7.0);
            return;
        }
        case GasPhase:
            // The fluid's equation of state enters through the standard
            // states, so the activity of a species is its mole fraction.
            idealActivities(Phase, X, NComp, Act);
            label(ModelName, kDuan);
            return;
        case Liquid2Phase: {
            Array1<Real, 1, NLiquidComponents> s, h;
            u_Liquid(0, X, Act, s, h, Tk, Pb);
            const double RT = mul(R, Tk);
            for (int i = 1; i <= NLiquidComponents; ++i)
                Act(i) = X(i) > 0.0 ? exp(div(Act(i) - LiquidG0(i), RT)) : 0.0;
            return;
        }
        default:
            break;
    }
    // Phases without a model, and the modelled ones under the ideal option.
    idealActivities(Phase, X, NComp, Act);
}

void activity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
              std::string* ModelName, std::string* SiteFormula) {
    ++Calls.GetActivity;
    label(ModelName, kIdeal);
    Flag = 0;
    if (Phase < 1 || Phase > NPhaseTypes) {
        // No such phase: nothing to compute and no name to report.
        Flag = -1;
        return;
    }
    Trapped([&] { dispatch(Phase, Tk, Pb, X, NComp, Act, Flag, ModelName, SiteFormula); },
            [&](const Fault& f) {
                ErrorReport(f.text() + " error in subroutine GetActivity for phase " +
                            PhaseName(Phase).str());
            });
}

}  // namespace

void GetActivity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
                 std::string& ModelName, std::string& SiteFormula) {
    activity(Phase, Tk, Pb, X, NComp, Act, Flag, &ModelName, &SiteFormula);
}

void GetActivityValues(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag) {
    activity(Phase, Tk, Pb, X, NComp, Act, Flag, nullptr, nullptr);
}

}  // namespace orva
