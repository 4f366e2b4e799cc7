#pragma once

#include <string>
#include <vector>

namespace kelmora::bench {

/// A speed goal: one benchmark takes at most so many times as long as another of the same run.
struct Goal {
    std::string benchmark;
    double atMost;
    std::string yardstick;
};

/// Runs the registered benchmarks, then prints each goal's ratio of real times. The result, for main, is nonzero when
/// a benchmark failed or a goal was missed.
int RunAndJudge(int argc, char** argv, const std::vector<Goal>& goals);

}  // namespace kelmora::bench
