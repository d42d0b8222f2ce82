#include "output/ProgressGauge.h"

#include "common/CheckedMath.h"

namespace orva {

void HGauge::Setup() {
    // The difference of two 32-bit ends can exceed 32 bits; it is formed in
    // double and converted with the 16-bit range check.
    int range = CInt16(static_cast<double>(maximum_) - static_cast<double>(minimum_));
    if (range < 1) range = 1;
    view_.range = range;
    view_.value = 0;
    setUp_ = true;
}

void HGauge::Paint(int val) {
    if (!setUp_) return;
    view_.value = val;
    host().DrawGauge(view_);
}

void HGauge::Print(const std::string& text) {
    view_.text = text;
    if (setUp_) host().DrawGauge(view_);
}

}  // namespace orva
