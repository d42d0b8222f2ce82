#include "models/SiteFormulaText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orva {

namespace {

constexpr int kDecimals = 3;

}  // namespace

SiteFormulaText& SiteFormulaText::operator<<(const char* literal) {
    while (*literal) put(*literal++);
    return *this;
}

SiteFormulaText& SiteFormulaText::operator<<(double value) {
    // The 15 significant digits of |value|: d.dddddddddddddde+xx.
    // (to_chars rounds correctly, as printf's "%.14e" does, without the
    // locale and format parsing.)
    char sci[32];
    const auto end = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14).ptr;
    *end = '\0';
    const int exp10 = std::atoi(sci + 17);

    // All digits with the decimal point after `point` of them, padded with
    // zeros on the left (small values) or right (large values) as needed,
    // plus one more decimal for the rounding.
    char digits[400];
    int n = 0;
    int point = exp10 + 1;
    if (point <= 0) {
        for (int i = 0; i < -point; ++i) digits[n++] = '0';
        point = 0;
    }
    digits[n++] = sci[0];
    for (int i = 2; i < 16; ++i) digits[n++] = sci[i];
    while (n < point + kDecimals + 1) digits[n++] = '0';

    // Round half away from zero at the last decimal shown.
    const bool roundUp = digits[point + kDecimals] >= '5';
    n = point + kDecimals;
    int lead = 0;  // a carry out of the first digit adds a leading 1
    if (roundUp) {
        int k = n - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0)
            ++digits[k];
        else
            lead = 1;
    }

    // Integer part without leading zeros (at least one digit shown).
    int first = 0;
    while (first < point && digits[first] == '0') ++first;
    bool isZero = lead == 0 && first == point;
    for (int i = point; i < n && isZero; ++i) isZero = digits[i] == '0';

    if (value < 0 && !isZero) put('-');
    if (lead) {
        put('1');
        for (int i = 0; i < point; ++i) put(digits[i]);
    } else if (first == point) {
        put('0');
    } else {
        for (int i = first; i < point; ++i) put(digits[i]);
    }
    put('.');
    for (int i = point; i < n; ++i) put(digits[i]);
    return *this;
}

}  // namespace orva
