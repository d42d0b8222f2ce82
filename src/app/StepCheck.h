// The check a step passes before it is written: the equilibrium the engine
// left must be a physical state. A broken equilibrium (an unconverged
// minimisation that ran into negative amounts, an equation of state far
// outside its range) would otherwise be printed as an ordinary result, with
// matter created or lost, phases of negative mass or negative densities.
#pragma once

#include <string>

namespace orva {

// Relative tolerances against the mass that entered the system (minus what
// left it): the amounts of the phases, which the quadratic steps keep on the
// mass balance, must hold it to 1e-6; the system's sums (mass, G, H, S, V)
// are those of the amounts, each phase weighed by its end-members' molar
// masses (rounded apart from the liquid components' by parts in 1e7, 1e-3
// for calcite), against which they are held to StepSumsMassTolerance.
inline constexpr double StepMassTolerance = 1e-6;
inline constexpr double StepSumsMassTolerance = 1e-4;

// The run's books (g): what entered the system (the entered liquid, the
// oxygen the redox buffer exchanged) and what was added to it (the
// assimilants), less what left it (the magma erupted, the solids
// fractionated), as the run and its tables count them; and the mass the
// books took in (entered and added), against which they are held to
// StepMassTolerance. The assimilation step adds and erupts exactly what the
// totals book, so only the rounding of the arithmetic and of the molar
// masses (parts in 1e10) separates the two, while an addition that goes
// missing does not pass.
struct MassBooks {
    double Held = 0.0;
    double TakenIn = 0.0;
};

// Empty when the step is whole; otherwise what failed, in words for the
// user (masses in g, the temperature in degrees C). Reads the assemblage
// (ComponentMoles, PhaseList), BulkComponents, SystemMass and the volume
// sums as the engine left them; the system's bulk must weigh what the books
// hold.
std::string StepWholenessFault(double Tk, const MassBooks& books);

}  // namespace orva
