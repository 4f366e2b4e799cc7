#pragma once

#include <utility>

namespace kelmora::mendo {

/// A step whose failure is expected and means only that something is absent, or that the step is to be tried again.
/// While one runs, the emulator's and its USB link's failures come back to it as the step's result alone and do not
/// become the current error, so that an error recorded before it is neither lost nor mistaken for the step's.
class ExpectedFailure {
public:
    ExpectedFailure() : outer_(std::exchange(running_, this)) {}
    ~ExpectedFailure() { running_ = outer_; }
    ExpectedFailure(const ExpectedFailure&) = delete;
    ExpectedFailure& operator=(const ExpectedFailure&) = delete;

    /// Whether a failure met now is one that a step expects, and so is not to be recorded.
    [[nodiscard]] static bool Expected() { return running_ != nullptr; }

private:
    inline static const ExpectedFailure* running_ = nullptr;
    const ExpectedFailure* outer_;
};

/// Runs the step as one whose failure is expected, and gives whether it succeeded.
template <typename Step>
bool Attempt(const Step& step) {
    const ExpectedFailure expected;
    return step();
}

}  // namespace kelmora::mendo
