/*
 * Turns one minimiser iteration into the text, colour flags and bars of the progress panel.
 * MakeProgressView combines its arguments with shared state: the current T and P, the path option,
 * the outcome flags and the phase affinities. ShowProgress passes that view to the host if the
 * host shows progress, and in either case then yields to the event loop.
 */
#include "common/Progress.h"

#include <cmath>

#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"

namespace orva {

int AffinityBarLevel(double affinity) {
    // A NaN would pass both range tests below and make the cast to int undefined; an infinite
    // affinity gives 0, not 23.
    if (affinity == 0.0 || !std::isfinite(affinity)) return 0;
    // An affinity of 1000 gives 6.91 + 7 = 13.91, so level 14; an affinity of 1 gives 7.
    double b = std::nearbyint(std::log(std::fabs(affinity)) + 7.0);
    if (b < 0.0) return 0;
    if (b > 23.0) return 23;
    return static_cast<int>(b);
}

ProgressView MakeProgressView(int Count, double DJ, double NormNmN, int PHASECOUNT, int N,
                              Vec<int> PHASELIST, double Alpha, int Nconstraints,
                              Vec<int> LiqConstraint, int ConstraintCount) {
    ProgressView v;
    if (Count <= 0) return v;
    v.labelsChanged = true;
    v.temperature = Format(CurrentT - ZeroCelsius, "fixed") + " °C";
    v.pressure = Format(CurrentP, "fixed") + " bar";
    // On a constrained path the path steps come first: step 3 at iteration 27 shows as 3/27.
    v.count = IsobaricFlag ? std::to_string(Count)
                           : std::to_string(ConstraintCount) + "/" + std::to_string(Count);
    v.countRed = UnconvergedCycles > 0 || PathTargetMissed;
    v.components = std::to_string(N);
    v.norm = Format(NormNmN, "0.00000000");
    v.djNormRed = DJ != 0.0;
    v.djNorm = Format(DJ, "fixed") + "\n";
    v.steplength = Format(Alpha, "0.00000000");
    if (Nconstraints < 1) {
        v.constraints = "none.";
        v.constraintsRed = false;
    } else {
        v.constraintsRed = true;
        for (int i = 1; i <= Nconstraints; ++i) v.constraints += LiqCompName(LiqConstraint(i)) + " ";
    }
    if (PHASECOUNT < 1) {
        v.noSaturatedPhases = true;
    } else {
        // PHASELIST counts from 1 and the bars from 0; phases beyond MaxSolidPhases get no bar.
        v.phaseCount = PHASECOUNT < MaxSolidPhases ? PHASECOUNT : MaxSolidPhases;
        for (int i = 1; i <= v.phaseCount; ++i) {
            int p = PHASELIST(i);
            ProgressBar& bar = v.bars[static_cast<std::size_t>(i - 1)];
            bar.x = 20 * i + 60;
            bar.level = AffinityBarLevel(PhaseAffinity(p));
            bar.abbrev = PhaseAbbrev(p).trimmed();
            // In an all-blank abbreviation nothing is found, and substr from npos would throw.
            auto first = bar.abbrev.find_first_not_of(' ');
            bar.abbrev = first == std::string::npos ? std::string() : bar.abbrev.substr(first);
        }
    }
    return v;
}

void ShowProgress(const std::string& /*Text*/, int Count, double DJ, double NormNmN, int PHASECOUNT,
                  int N, Vec<int> PHASELIST, double Alpha, int Nconstraints,
                  Vec<int> LiqConstraint, int ConstraintCount) {
    if (host().ShowsProgress())
        host().ShowProgress(MakeProgressView(Count, DJ, NormNmN, PHASECOUNT, N, PHASELIST, Alpha,
                                             Nconstraints, LiqConstraint, ConstraintCount));
    DoEvents();
}

}  // namespace orva
