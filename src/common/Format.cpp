/*
 * Converts numbers to display text and typed text back to numbers. For display, a pattern is split
 * into literal text and placeholder counts, the value is turned into decimal digits, and the two
 * are joined with sign, grouping and point. Rounding to the shown places works on the digit string
 * rather than on the binary value, which decides how halves behave. Reading checks the syntax by
 * hand first and converts only text that passed. No state is kept between calls.
 */
#include "common/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Constants.h"

namespace orva {

namespace {

struct Pattern {
    std::string prefix, suffix;
    int minInt = 0;          // '0' placeholders before the point
    bool grouped = false;    // ',' among the integer placeholders
    bool hasPoint = false;
    int minDec = 0, maxDec = 0;
};

bool isPlaceholder(char c) { return c == '0' || c == '#'; }

Pattern parse(std::string_view p) {
    Pattern r;
    std::size_t i = 0;
    while (i < p.size() && !isPlaceholder(p[i]) && p[i] != '.' && p[i] != ',') r.prefix += p[i++];
    for (; i < p.size() && (isPlaceholder(p[i]) || p[i] == ','); ++i) {
        if (p[i] == '0') ++r.minInt;
        if (p[i] == ',') r.grouped = true;
    }
    if (i < p.size() && p[i] == '.') {
        r.hasPoint = true;
        for (++i; i < p.size() && isPlaceholder(p[i]); ++i) {
            ++r.maxDec;
            // A '0' makes every place up to it mandatory, so "0.#0" gives minDec 2, while "0.0#"
            // gives minDec 1 and maxDec 2.
            if (p[i] == '0') r.minDec = r.maxDec;
        }
    }
    r.suffix = std::string(p.substr(i));
    return r;
}

// Decimal digits of |value| rounded half away from zero to `decimals`
// places, after a first rounding to 15 significant digits. Returns the
// integer part and the fraction digits separately.
void decimalDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    char buf[64];
    // One digit before the point and 14 after make the 15 significant digits. 1.005, stored
    // slightly below its decimal value, becomes 1.00500000000000 here, so two decimals give 1.01
    // and not 1.00.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf = d.dddddddddddddde[+-]xx
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 14);
    // Index 16 holds the 'e', so the signed exponent starts at 17.
    int exp10 = std::atoi(buf + 17);
    // digits with the point after position (exp10 + 1)
    int pointPos = exp10 + 1;
    std::string digits = mant;
    // Below 1 the digits need leading zeros: 0.05 has exponent -2 and pointPos -1, so one zero
    // goes in front and the fraction starts "05".
    if (pointPos <= 0) {
        digits = std::string(static_cast<std::size_t>(-pointPos), '0') + digits;
        pointPos = 0;
    }
    if (static_cast<int>(digits.size()) < pointPos) digits.resize(static_cast<std::size_t>(pointPos), '0');
    std::string ip = digits.substr(0, static_cast<std::size_t>(pointPos));
    std::string fp = digits.substr(static_cast<std::size_t>(pointPos));
    // One place more than is shown must exist, because the next line reads it to decide the
    // rounding.
    if (static_cast<int>(fp.size()) < decimals + 1) fp.resize(static_cast<std::size_t>(decimals + 1), '0');
    bool roundUp = fp[static_cast<std::size_t>(decimals)] >= '5';
    fp.resize(static_cast<std::size_t>(decimals));
    std::string all = ip + fp;
    // The carry runs through integer and fraction digits as one string. 9.999 at two decimals
    // gives "999", which turns to "000" and gains a leading 1: "1000".
    if (roundUp) {
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0 && all[static_cast<std::size_t>(k)] == '9') all[static_cast<std::size_t>(k--)] = '0';
        if (k >= 0)
            all[static_cast<std::size_t>(k)]++;
        else
            all.insert(all.begin(), '1');
    }
    // Counting from the right puts a digit added by the carry into the integer part, so "1000"
    // splits into "10" and "00".
    intPart = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    fracPart = all.substr(all.size() - static_cast<std::size_t>(decimals));
    // A zero integer part becomes empty; Format puts back as many zeros as the pattern demands.
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

}  // namespace

std::string Format(double value, std::string_view pattern) {
    std::string_view p = pattern;
    if (p == "fixed" || p == "Fixed") p = "0.00";
    if (p == "standard" || p == "Standard") p = "#,##0.00";
    Pattern pat = parse(p);

    std::string ip, fp;
    decimalDigits(value, pat.maxDec, ip, fp);
    while (static_cast<int>(fp.size()) > pat.minDec && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Tested on the rounded digits, so -0.004 under "0.00" counts as zero and loses its sign.
    bool isZero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;

    while (static_cast<int>(ip.size()) < pat.minInt) ip.insert(ip.begin(), '0');
    if (pat.grouped && ip.size() > 3) {
        std::string g;
        int n = static_cast<int>(ip.size());
        for (int k = 0; k < n; ++k) {
            // A comma goes in wherever the digits still to come are a multiple of three: 1234567
            // gets them before k = 1 and k = 4.
            if (k > 0 && (n - k) % 3 == 0) g += ',';
            g += ip[static_cast<std::size_t>(k)];
        }
        ip = g;
    }
    std::string s;
    if (value < 0 && !isZero) s += '-';
    s += pat.prefix;
    s += ip;
    // The point follows the pattern and not the digits left, so 5 under "0.##" reads "5.".
    if (pat.hasPoint) s += '.';
    s += fp;
    s += pat.suffix;
    return s;
}

// The literal is split before the C because C is a hex digit and would otherwise be read as part
// of the \xB0 escape.
std::string CelsiusText(double Tk) { return Format(Tk - ZeroCelsius, "fixed") + " \xC2\xB0" "C"; }

std::string NumberText(double value) {
    if (value == 0.0) return " 0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf = d.dddddddddddddde[+-]xx: 15 significant digits, correctly rounded.
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    int exp10 = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string s = value < 0 ? "-" : " ";
    // The exponent is the one after rounding, so 999999999999999.9 has already become 1E+15 and
    // takes the exponent form.
    if (exp10 >= -4 && exp10 < 15) {
        if (exp10 >= 0) {
            auto intLen = static_cast<std::size_t>(exp10 + 1);
            // Stripped trailing zeros are restored up to the point: 1200 leaves "12" with intLen
            // 4, so two zeros are appended.
            if (digits.size() <= intLen) {
                s += digits;
                s.append(intLen - digits.size(), '0');
            } else {
                s += digits.substr(0, intLen);
                s += '.';
                s += digits.substr(intLen);
            }
        } else {
            s += '.';
            // 0.0025 has exponent -3, so two zeros precede "25", giving ".0025".
            s.append(static_cast<std::size_t>(-exp10 - 1), '0');
            s += digits;
        }
    } else {
        s += digits[0];
        if (digits.size() > 1) {
            s += '.';
            s += digits.substr(1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
        s += e;
    }
    return s;
}

std::string R8(std::string_view text) {
    constexpr std::size_t width = 8;
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

bool IsNumericEntry(std::string_view text, double& value) {
    return ParseNumber(text, value) == NumberParse::Ok;
}

// Writes value only when it returns Ok, so the caller's number survives a rejected entry.
NumberParse ParseNumber(std::string_view text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    std::string_view t = text.substr(b, e - b);
    bool negative = false;
    // The sign is taken off here and applied at the end, because from_chars does not accept a
    // leading '+'.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Mantissa: digits with at most one point, at least one digit.
    std::size_t i = 0;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Rejects an empty entry, a lone sign or a lone point, and also words such as "inf" that
    // from_chars would accept.
    if (digits == 0) return NumberParse::NotNumber;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E') return NumberParse::NotNumber;
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        // An exponent needs at least one digit, so "1e" and "1e+" are not numbers.
        if (j == t.size()) return NumberParse::NotNumber;
        for (; j < t.size(); ++j)
            if (!std::isdigit(static_cast<unsigned char>(t[j]))) return NumberParse::NotNumber;
    }
    double v = 0.0;
    // from_chars ignores the locale, so the point is the decimal separator everywhere.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is out of range.
        // The decimal exponent of the leading digit tells which.
        std::string_view mant = t.substr(0, i);
        std::size_t pt = mant.find('.');
        std::string_view ip = mant.substr(0, pt);
        std::string_view fp = pt == std::string_view::npos ? std::string_view() : mant.substr(pt + 1);
        std::size_t nz = ip.find_first_not_of('0');
        // Power of ten of the first non-zero digit: "250" gives 2, and "0.004" gives -3 from two
        // zeros after the point.
        long lead = nz != std::string_view::npos ? static_cast<long>(ip.size() - nz) - 1
                                                 : -static_cast<long>(fp.find_first_not_of('0')) - 1;
        long exponent = 0;
        if (i < t.size()) {
            std::string_view ex = t.substr(i + 1);
            bool negExp = ex[0] == '-';
            if (ex[0] == '+' || ex[0] == '-') ex.remove_prefix(1);
            // The cap keeps a very long exponent from overflowing the long while leaving it far
            // outside the range of a double.
            for (char c : ex) exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
            if (negExp) exponent = -exponent;
        }
        // "1e400" sums to 400 and is out of range; "1e-400" sums to -400 and reads as zero.
        if (lead + exponent > 0) return NumberParse::OutOfRange;
        value = 0.0;
        return NumberParse::Ok;
    }
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return NumberParse::NotNumber;
    value = negative ? -v : v;
    return NumberParse::Ok;
}

}  // namespace orva
