// Rhombohedral oxide (phase 6 "Rhomb Oxide": ilmenite, geikielite,
// pyrophanite, hematite; phase 12 "Hem-Ilm": the ilmenite-hematite join),
// after Sack & Ghiorso. Fe2+, Mg and Mn order against Ti over two
// sublattices; every call finds the equilibrium order of the composition,
// the minimum of the ordering energy (RhombOxideOrdering.h), and refers the
// titanates to their pure end-members in their own equilibrium order at the
// same temperature. No pressure term.
//
// The order is the energy's minimum to the precision of the arithmetic, not
// a point near it: the activities are smooth functions of the composition,
// as the engine's composition searches and their differences need.
//
// The pure titanates' ordered activities of the last temperature and the
// outcomes of the last compositions are kept, each for the exact bits of the
// inputs it was found for: the same inputs give the same bits whatever was
// evaluated before.
//
// Units: T in K, energies in J, R = 8.3143 J/(mol K).
// Status: Flag 0 with activities; -1 when no usable order was found or the
// composition lies outside the solution (negative fractions, titanates
// summing above 1), or when the order of a pure titanate could not be found.
#pragma once

namespace orva {

// Index: the phase number, 6 or 12, and Pb: the pressure; neither enters.
// N: the number of order parameters, 3 (one per titanate, whatever the
// phase).
// X1, X2, X3: fractions of ilmenite, geikielite, pyrophanite (hematite is
// 1 - X1 - X2 - X3). s1..s3: the order found, always written. aIlm, aGkl,
// aPph, aHem: activities, not written when no order was found; when a pure
// titanate's order fails they may hold the unreferred values (Flag -1).
// A pure titanate comes out 1 to rounding (its order is found as for its
// standard state; the two activities are formed by different expressions).
// Pure hematite is exactly 1.
// Carries its own error trap: a fault is reported as
// "<fault> error in subroutine ActRhombOxide."; Flag keeps its value and
// what was written before the fault stays.
void ActRhombOxide(int Index, double Tk, double Pb, int N, double X1, double X2, double X3,
                   double& s1, double& s2, double& s3, double& aIlm, double& aGkl, double& aPph,
                   double& aHem, int& Flag);

// The activities at a given order, before the titanates are divided by
// their pure ordered end-members: the site fractions of each end-member
// times exp(RT ln gamma / RT), with RT ln gamma a fixed polynomial in the
// fractions and order parameters. Written in the order aHem, aIlm, aGkl,
// aPph. No trap: faults (an overflowing exponential) go to the caller.
void RhombOxideActivitiesAtOrder(double Tk, double X1, double X2, double X3, double s1, double s2,
                                 double s3, double& aIlm, double& aGkl, double& aPph, double& aHem);

}  // namespace orva
