#include "engine/PathConstraints.h"

#include <cmath>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "engine/Unknowns.h"

namespace orva {

namespace {

// Tolerances on the residual (J, J/K, J/bar).
constexpr double kEnthalpyTol = 1.0;
constexpr double kEntropyTol = 1e-4;
constexpr double kVolumeTol = 1e-5;
// Largest move of the abscissa per path step (K, bar).
constexpr double kTemperatureStepLimit = 10.0;
constexpr double kPressureStepLimit = 100.0;
// First moves: cool by 2 K at fixed H, compress by 10 bar at fixed V.
constexpr double kFirstEnthalpyStep = -2.0;
constexpr double kFirstVolumeStep = 10.0;

enum class Path { None, Enthalpy, Entropy, Volume };

// The path in force: the first true flag in the order H, S, V.
Path pathInForce() {
    if (IsenthalpicFlag) return Path::Enthalpy;
    if (IsentropicFlag) return Path::Entropy;
    if (IsochoricFlag) return Path::Volume;
    return Path::None;
}

double sign(double d) { return d > 0.0 ? 1.0 : d < 0.0 ? -1.0 : 0.0; }

}  // namespace

double ConstraintResidual(double H, double S, double V) {
    double r = 0.0;
    if (IsenthalpicFlag) r = H - SystemEnthalpy;
    if (IsentropicFlag) r = S - SystemEntropy;
    if (IsochoricFlag) r = V - SystemVolume;
    return checked(r);
}

double PathTolerance() {
    switch (pathInForce()) {
        case Path::Enthalpy: return kEnthalpyTol;
        case Path::Entropy: return kEntropyTol;
        case Path::Volume: return kVolumeTol;
        case Path::None: break;
    }
    return 0.0;
}

bool PathStep(MinimiserWork& w, double& Tk, double& Pb) {
    const Path path = pathInForce();
    if (w.ConstraintCount == 0) {
        double target = 0.0;
        switch (path) {
            case Path::Enthalpy: target = SystemEnthalpy; break;
            case Path::Entropy: target = SystemEntropy; break;
            case Path::Volume: target = SystemVolume; break;
            case Path::None: break;
        }
        // A target of exactly 0 means no constraint.
        if (target == 0.0) {
            w.PathSettled = true;
            return true;
        }
        w.Target = target;
        w.x = path == Path::Volume ? Pb : Tk;
        w.PathTol = PathTolerance();
        switch (path) {
            case Path::Enthalpy: w.FirstStep = kFirstEnthalpyStep; break;
            case Path::Entropy:
                // Heat the system in proportion to its entropy deficit and
                // its mass (K, from J/K and g).
                w.FirstStep = mul(mul(SystemEntropy - w.EntropySum, 5.0), SystemMass) / 100.0;
                break;
            case Path::Volume: w.FirstStep = kFirstVolumeStep; break;
            case Path::None: break;
        }
    }

    const double Residual = ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum);
    if (std::fabs(Residual) <= w.PathTol || w.Target == 0.0) {
        w.PathSettled = true;
        return true;
    }

    // Secant on the abscissa.
    if (w.ConstraintCount == 0) {
        w.R0 = Residual;
        w.x0 = w.x;
        w.x = w.x + w.FirstStep;
        w.x1 = w.x;
    } else if (w.ConstraintCount == 1) {
        w.R1 = Residual;
        w.x = w.R1 != w.R0 ? w.x1 - div(mul(w.x1 - w.x0, w.R1), w.R1 - w.R0) : w.x1;
    } else {
        w.x0 = w.x1;
        w.R0 = w.R1;
        w.x1 = w.x;
        w.R1 = Residual;
        // Equal residuals give no slope: go 1 % further.
        w.x = w.R1 != w.R0 ? w.x1 - div(mul(w.x1 - w.x0, w.R1), w.R1 - w.R0) : w.x1 + 0.01 * w.x1;
    }
    ++w.ConstraintCount;

    // The step limit moves the secant's abscissa; the range limits hold only
    // the conditions, so the secant keeps its unclamped abscissa.
    if (path == Path::Volume) {
        const double d = Pb - w.x;
        if (std::fabs(d) > kPressureStepLimit) w.x = Pb - kPressureStepLimit * sign(d);
        Pb = w.x;
        if (Pb > PathHighestP) Pb = PathHighestP;
        if (Pb < PathLowestP) Pb = PathLowestP;
    } else {
        const double d = Tk - w.x;
        if (std::fabs(d) > kTemperatureStepLimit) w.x = Tk - kTemperatureStepLimit * sign(d);
        Tk = w.x;
        if (Tk > PathHighestT) Tk = PathHighestT;
        if (Tk < PathLowestT) Tk = PathLowestT;
    }

    Gibbs(Tk, Pb);
    Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum, w.CpSum, true);
    return false;
}

}  // namespace orva
