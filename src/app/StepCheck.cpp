#include "app/StepCheck.h"

#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/MinimiserOutcome.h"
#include "database/PhaseConstants.h"
#include "engine/Unknowns.h"

namespace orva {

namespace {

std::string grams(double g) { return Format(g, "0.0000") + " g"; }

// The mass of a mole of end-member j of phase p made of the liquid
// components (g); the second liquid's end-members are the components.
double endmemberMass(int p, int j) {
    if (p == Liquid2Phase) return MnrlMW(j);
    return ComponentMakeUpMass(p, j);
}

}  // namespace

std::string StepWholenessFault(double Tk, const MassBooks& books) {
    const std::string at = " at " + Format(Tk - ZeroCelsius, "fixed") + " °C";
    if (EquilibriumRanAway) return "The search for the equilibrium" + at + " diverged: " + RunawayCause + ".";
    // What entered the system minus what left it: its bulk composition.
    double entered = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) entered += BulkComponents(i) * MnrlMW(i);

    double liquid = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) liquid += ComponentMoles(i) * MnrlMW(i);
    double held = liquid;
    // The phases weighed as the engine's sums weigh them, by their
    // end-members' molar masses.
    double heldByMolarMass = liquid;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases)) {
        const int p = b.phase;
        for (int j = 1; j <= b.count; ++j)
            heldByMolarMass += ComponentMoles(b.Unknown(j)) * (p == Liquid2Phase ? MnrlMW(j) : PhaseCompMW(p, j));
        double mass = 0.0;
        // Each end-member weighed by its make-up in the liquid components,
        // which is what the mass balance conserves: the molar masses of the
        // end-member rows are rounded apart from it (parts in 1e7 for
        // albite or cummingtonite), and a phase of tens of grams weighed by
        // them would be off the system by that much with nothing lost.
        for (int j = 1; j <= b.count; ++j) mass += ComponentMoles(b.Unknown(j)) * endmemberMass(p, j);
        held += mass;
        // A mass beyond the whole system's is no equilibrium gone slightly
        // wrong: the iteration ran away, and the message says so.
        if (!(mass >= 0.0) && !(std::fabs(mass) <= std::fabs(entered)))
            return "The search for the equilibrium" + at + " diverged: it ended with " + grams(mass) + " of " +
                   PhaseName(p).trimmed() + " in a system of " + grams(entered) + ".";
        if (!(mass >= 0.0))
            return "The equilibrium" + at + " gives " + PhaseName(p).trimmed() + " a negative mass (" + grams(mass) +
                   ").";
    }
    if (!(liquid >= 0.0)) return "The equilibrium" + at + " gives the liquid a negative mass (" + grams(liquid) + ").";
    const double tolerance = StepMassTolerance * std::fabs(entered);
    auto ranAway = [&](double mass) { return !(std::fabs(mass) <= 2.0 * std::fabs(entered)); };
    if (!(std::fabs(held - entered) <= tolerance)) {
        if (ranAway(held))
            return "The search for the equilibrium" + at + " diverged: its phases hold " + grams(held) +
                   " in a system of " + grams(entered) + ".";
        return "The phases of the equilibrium" + at + " hold " + grams(held) + " where the system holds " +
               grams(entered) + ".";
    }
    if (!(std::fabs(entered - books.Held) <= StepMassTolerance * std::fabs(books.TakenIn)))
        return "The system" + at + " holds " + Format(entered, "0.000000") +
               " g where the masses entered, added and removed come to " + Format(books.Held, "0.000000") + " g.";
    if (!(std::fabs(SystemMass - heldByMolarMass) <= StepSumsMassTolerance * std::fabs(entered))) {
        if (ranAway(SystemMass))
            return "The search for the equilibrium" + at + " diverged: it ended with a system of " +
                   grams(SystemMass) + " where the system holds " + grams(entered) + ".";
        return "The equilibrium" + at + " gives the system a mass of " + grams(SystemMass) + " where it holds " +
               grams(entered) + ".";
    }
    if (!(SystemVolume > 0.0)) return "The equilibrium" + at + " gives the system a volume that is not positive.";
    if (liquid > 0.0 && !(LiquidVolume > 0.0))
        return "The equilibrium" + at + " gives the liquid a volume that is not positive.";
    return {};
}

}  // namespace orva
