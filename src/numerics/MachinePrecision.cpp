#include "numerics/MachinePrecision.h"

#include "common/Flags.h"

namespace orva {

void MachinePrecision() {
    // Every sum is stored to a volatile double before it is compared, so the
    // comparison sees the rounded double and not a wider intermediate.
    volatile double e = 1.0;
    volatile double sum = 0.0;
    do {
        e = e / 2.0;
        sum = 1.0 + e;
    } while (sum > 1.0);
    e = 2.0 * e;

    // The first a that absorbs e is the radix of the arithmetic.
    volatile double a = 1.0;
    do {
        a = a + 1.0;
        sum = e + a;
    } while (sum > a);

    e = 1.0;
    do {
        e = e / a;
        sum = 1.0 + e;
    } while (sum > 1.0);
    e = e * a;

    MachEps = e;
}

}  // namespace orva
