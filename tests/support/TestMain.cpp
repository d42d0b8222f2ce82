// Test entry point. Hardware floating-point traps are on, so an arithmetic
// operation that escaped the checked helpers (an overflow, a division by zero,
// an invalid operation) stops the test binary loudly instead of passing an
// infinity or NaN along.
#include <fenv.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
