// The basaltic liquid that the calculator tests open on, as the main
// window's oxide boxes and starting T and P show it.
#pragma once

#include <cstddef>

#include "tools/LiquidCalculator.h"

namespace orva::test {

inline MainWindowBoxTexts MainWindowBasalt() {
    MainWindowBoxTexts m;
    const char* wt[16] = {"",      "48.000", "1.500", "15.000", "1.200", "0.050", "9.000", "0.200", "10.000",
                          "11.000", "2.500", "0.400", "0.150", "1.000", "0.000", "0.000"};
    for (int i = 1; i <= 15; ++i) m.oxide[static_cast<std::size_t>(i)] = wt[i];
    m.tStart = "1200.00";
    m.pStart = "1000.00";
    return m;
}

}  // namespace orva::test
