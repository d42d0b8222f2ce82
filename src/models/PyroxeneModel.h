// Multicomponent pyroxene after Sack & Ghiorso (1989): activities of
// diopside, hedenbergite, Al-buffonite, buffonite, essenite, jadeite,
// clinoenstatite and ferrosilite, the two order parameters of the crystal and
// its site formula. The non-configurational potentials and the order come
// from the energy model (PyroxeneEnergy.h); this model adds the ideal mixing
// on the sites. A Ca-free pyroxene is handed to the orthopyroxene model.
//
// Units: T in K, P in bar, energies in J, R = 8.3143 J/(mol K).
// Status: Flag is -1 on failure and otherwise left as the caller set it,
// except that a Ca-free pyroxene gets ActOpx's flag (0 when its ordered model
// runs). No failure here is reported: the callers do that.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "models/PyroxeneEnergy.h"

namespace orva {

// Activities of the eight end-members: diopside, hedenbergite,
// Al-buffonite, buffonite, essenite, jadeite, clinoenstatite, ferrosilite.
struct PyroxeneActivities {
    double Di = 0, Hd = 0, AlBuf = 0, Buf = 0, Ess = 0, Jd = 0, Cen = 0, Fs = 0;
};

// X: the composition (PyroxeneEnergy.h). Writes S (not for a Ca-free
// pyroxene), the eight activities a (0 where not computed) and SiteFormula.
// Reads NComponents(HiCaPyroxenePhase) (the long site formula when it exceeds
// 4) and EndmemberG0. Whenever it evaluates ferrosilite (X2 > 0 and X7 > 0) it
// writes EndmemberG0(FerrosiliteSpecies) := 2 (G0hd - G0di) + G0cen, which
// stands until the next Gibbs call. Yields once to the event loop on every call that reaches
// the energy model.
//
// A call made while another ActPyx call is in progress (from inside that
// call's yield) does nothing but set Flag to -1 and the activities to 0: it
// writes no shared table and leaves S and SiteFormula alone.
void ActPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
            int& Flag, std::string& SiteFormula);

// The same without the site formula, for callers that never read it (the
// engine's activity calls): S, a, Flag and EndmemberG0 as above.
void ActPyx(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S, PyroxeneActivities& a,
            int& Flag);

// The activity dispatcher's pyroxene branches: the composition conversions
// from a phase's end-member fractions X(1..NComp) to X1..X7, the ActPyx call
// and the placing of its activities in Act. Flag and SiteFormula are
// ActPyx's own.
//
// Quadrilateral components (di, hd, cen, fs). NComp = 4: X2 = X(2) + 2 X(4),
// X7 = X(3) + X(4), X1 = 1 - X2 - X7; Act(1..4) = aDi, aHd, aCen, aFs. Any
// other NComp: X1 = X(1), X2 = X(2), X7 = 1 - X(1) - X(2); Act(1..3) = aDi,
// aHd, aCen.
void PyroxeneQuadrilateralActivities(double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                                     int& Flag, std::string& SiteFormula);
void PyroxeneQuadrilateralActivities(double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                                     int& Flag);

// Eight components (di, hd, Al-bf, buf, ess, jd, en or cen, fs) of phase 4 or
// 5. NComp = 8: X8 = 1 - (X(1) + ... + X(7)), X2 = X(2) + 2 X8,
// X3..X6 = X(3)..X(6), X7 = X(7) + X8 (phase 4) or 1 - (X(1) + ... + X(6))
// (phase 5), X1 = 1 - X2 - ... - X7. Any other NComp (the composition
// search's reduced vector): X1..X6 = X(1)..X(6), X7 = 1 - (X(1) + ... + X(6)).
// Act(1..8) = aDi, aHd, aAlBuf, aBuf, aEss, aJd, aCen, aFs.
void PyroxeneEightComponentActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp,
                                      Vec<Real> Act, int& Flag, std::string& SiteFormula);

// Both conversions also come without the site formula.
void PyroxeneEightComponentActivities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp,
                                      Vec<Real> Act, int& Flag);

}  // namespace orva
