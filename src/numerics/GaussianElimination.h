// A small dense square system A x = b solved by Gaussian elimination with
// partial pivoting, for the Newton steps of the composition search and of
// the spinel's cation order (a handful of unknowns each).
#pragma once

#include "common/Arrays.h"

namespace orva {

// What a value that is not finite does when it is stored into A, b or x.
enum class NonFiniteStore {
    Fault,  // raises "Overflow" at once, as a store into a Real table does
    Fail,   // is stored as it comes; a solution that is not finite fails
};

// Solves A x = b over entries 1..n. At each column c in turn the row r >= c
// with the largest |A(r, c)| (the first of equals) is swapped into row c,
// whole and with its entry of b, and the rows below are eliminated
// (A(r, j) -= m A(c, j) for j = c..n, then b(r) -= m b(c), with
// m = A(r, c) / A(c, c)); x follows by back substitution from x(n) up.
// A and b are overwritten. False, with x partly written, when a pivot's
// magnitude is not above pivotFloor (a singular system) or an entry of x is
// not finite.
bool SolveByElimination(Mat<Real> A, Vec<Real> b, Vec<Real> x, int n, double pivotFloor,
                        NonFiniteStore nonFinite);

}  // namespace orva
