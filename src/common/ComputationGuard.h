// While a run or a finder is under way (RunActive), the shared tables it
// works on must not be rewritten by another command started inside its
// yields: such a command refuses with a short message.
#pragma once

namespace orva {

inline constexpr const char* BusyRefusalText = "Please wait: a calculation is already running.";

// True (after the warning) when a computation is under way.
bool RefuseWhileComputing();

// Holds RunActive for its lifetime and gives back the previous value, also
// when a fault passes through.
class ComputationHold {
public:
    ComputationHold();
    ~ComputationHold();
    ComputationHold(const ComputationHold&) = delete;
    ComputationHold& operator=(const ComputationHold&) = delete;

private:
    bool previous_;
};

}  // namespace orva
