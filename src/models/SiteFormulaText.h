// Site-formula texts built without heap allocation: literal pieces and
// numbers in the display format "0.000" go into a fixed buffer on the stack,
// and the finished text is assigned to the caller's string (which allocates
// only when that string has never held so long a text).
#pragma once

#include <cstddef>
#include <string>

namespace orva {

class SiteFormulaText {
public:
    SiteFormulaText& operator<<(const char* literal);
    // value as Format(value, "0.000") writes it: first taken to 15
    // significant digits, then rounded half away from zero to three decimals,
    // with no sign on a value that rounds to zero.
    SiteFormulaText& operator<<(double value);

    void AssignTo(std::string& text) const { text.assign(buf_, len_); }
    std::size_t size() const { return len_; }

private:
    void put(char c) {
        if (len_ < sizeof buf_) buf_[len_++] = c;
    }
    char buf_[4096];
    std::size_t len_ = 0;
};

}  // namespace orva
