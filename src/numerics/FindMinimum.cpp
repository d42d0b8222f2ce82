#include "numerics/FindMinimum.h"

#include <cmath>

#include "common/CheckedMath.h"

namespace orva {

namespace {

constexpr double kExpand = 3.0;         // after an improving trial
constexpr double kReverse = -0.5;       // after a worse trial, and at restarts
constexpr double kShrinkRegular = 0.67; // pulls a regular trial inside the bounds
constexpr double kShrinkVertex = 0.5;   // pulls a parabola's vertex inside the bounds
constexpr double kSamePoint = 1e-9;     // a trial this close to the best point ends the search
constexpr double kFlatParabola = 1e-7;  // below it the three points fit no parabola

// A regular trial from the best point: sets X and Mode.
void trial(FindMinimumState& s, double& X, double& FX, int& Mode, double& Step) {
    for (;;) {
        // A zero step cannot be shortened any further: the loops stop there
        // and the search ends below on the best point.
        const double best = s.x0 + s.TBest;
        if (best + Step > s.Upper) {
            while (best + Step > s.Upper && Step != 0.0) Step *= kShrinkRegular;
        } else if (best + Step < s.Lower) {
            while (best + Step < s.Lower && Step != 0.0) Step *= kShrinkRegular;
        }
        s.TTrial = s.TBest + Step;
        X = s.x0 + s.TTrial;
        if (std::fabs(X - best) < kSamePoint) {
            X = best;
            Mode = -1;
            return;
        }
        ++s.Count;
        if (s.Count > FindMinimumEvaluationLimit) {
            X = best;
            FX = s.FBest;
            Mode = -2;
            return;
        }
        // Only rounding after the shrink loop can bring X outside.
        if (X > s.Upper) {
            Step = kReverse * std::fabs(Step);
            continue;
        }
        if (X < s.Lower) {
            Step = -kReverse * std::fabs(Step);
            continue;
        }
        Mode = 1;
        return;
    }
}

void restart(FindMinimumState& s, double& X, double& FX, int& Mode, double& Step, double FStart) {
    s.x0 = X;
    s.FBest = FX;
    s.TBest = 0.0;
    // No second point yet: a value below every value of the function.
    s.FOther = -FStart;
    trial(s, X, FX, Mode, Step);
}

}  // namespace

void FindMinimum(FindMinimumState& s, double& X, double& FX, int& Mode, double Lower, double Upper,
                 double& Step, double FStart) {
    checked(X);
    checked(FX);
    checked(Step);
    s.Lower = Lower;
    s.Upper = Upper;

    if (Mode != 1 && Mode != 2) {
        s.Count = 1;
        if (X > Upper || X < Lower) {
            // A start outside the bounds (the liquidus finder steps back
            // 10 K from a new phase, the water finder starts from the
            // entered H2O): the trial loops could never reach the interval
            // from there. Start instead on the nearer bound, once its value
            // is known.
            X = X > Upper ? Upper : Lower;
            s.startPending = true;
            s.startX = X;
            ++s.Count;
            Mode = 1;
            return;
        }
        s.startPending = false;
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }

    if (s.startPending) {
        s.startPending = false;
        X = s.startX;
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }

    if (Mode == 2) {
        // The parabola's vertex has been evaluated: start again from the
        // better of it and the old best point, half the step back.
        if (!(FX < s.FBest)) {
            X = s.x0 + s.TBest;
            FX = s.FBest;
        }
        Step = kReverse * Step;
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }

    if (FX < s.FBest) {
        // The trial improves: it becomes the best point, the step grows.
        s.TOther = s.TBest;
        s.FOther = s.FBest;
        s.TBest = s.TTrial;
        s.FBest = FX;
        Step = kExpand * Step;
        trial(s, X, FX, Mode, Step);
        return;
    }
    if (s.FOther < s.FBest) {
        // Worse, and no second point yet: keep it, turn round.
        s.TOther = s.TTrial;
        s.FOther = FX;
        Step = kReverse * Step;
        trial(s, X, FX, Mode, Step);
        return;
    }

    // The best point is bracketed: vertex of the parabola through the best
    // point (offset 0), the other point (offset a) and the trial (offset s).
    const double best = s.x0 + s.TBest;
    const double a = s.TOther - s.TBest;
    const double st = Step;
    const double ga = mul(s.FOther - s.FBest, st);
    const double gs = mul(FX - s.FBest, a);
    const double d = checked(gs - ga);
    if (std::fabs(d) < kFlatParabola) {
        X = best;
        FX = s.FBest;
        Step = kReverse * Step;
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }
    Step = 0.5 * checked(div(mul(a, gs), d) - div(mul(ga, st), d));
    if (best + Step > s.Upper) {
        while (best + Step > s.Upper && Step != 0.0) Step *= kShrinkVertex;
    } else if (best + Step < s.Lower) {
        while (best + Step < s.Lower && Step != 0.0) Step *= kShrinkVertex;
    }
    s.TTrial = s.TBest + Step;
    X = s.x0 + s.TTrial;
    if (X == best) {
        FX = s.FBest;
        Step = kReverse * Step;
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }
    ++s.Count;  // the vertex is always evaluated, whatever the count
    if (X > s.Upper) {
        X = best;
        FX = s.FBest;
        Step = kReverse * std::fabs(Step);
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }
    if (X < s.Lower) {
        X = best;
        FX = s.FBest;
        Step = -kReverse * std::fabs(Step);
        restart(s, X, FX, Mode, Step, FStart);
        return;
    }
    Mode = 2;
}

}  // namespace orva
