/*
 * Runs the registered benchmarks through a reporter that also remembers the best time per name,
 * then divides those times pairwise to judge the goals. A failed run and a missed goal end up in
 * the same flag, which decides the exit code.
 */
#include "benchmarks/goals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace kelmora::bench {
namespace {

/// Prints as usual, and keeps each benchmark's best time.
class Timekeeper : public benchmark::ConsoleReporter {
public:
    Timekeeper() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed |= run.error_occurred;
            // A failed run leaves no time behind, and aggregates such as a mean over repetitions
            // are no measurements of their own.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
            // The first run seeds the entry and later ones can only lower it: 5, 4 and 6 leave 4.
            // The function name lacks suffixes such as "/real_time", so goals can use the plain
            // name.
            double& best = seconds.try_emplace(run.run_name.function_name, time).first->second;
            best = std::min(best, time);
        }
    }

    std::map<std::string, double> seconds;
    bool failed = false;
};

}  // namespace

int RunAndJudge(int argc, char** argv, const std::vector<Goal>& goals) {
    benchmark::Initialize(&argc, argv);
    Timekeeper times;
    benchmark::RunSpecifiedBenchmarks(&times);

    std::puts("");
    for (const Goal& goal : goals) {
        // A filter may leave out either side; that is reported but does not fail the run. The
        // check also keeps `[]` below from inserting a zero to divide by.
        if (!times.seconds.contains(goal.benchmark) || !times.seconds.contains(goal.yardstick)) {
            std::printf("not run %s / %s\n", goal.benchmark.c_str(), goal.yardstick.c_str());
            continue;
        }
        const double ratio = times.seconds[goal.benchmark] / times.seconds[goal.yardstick];
        std::printf("%-7s %s / %s = %.3f (at most %g)\n", ratio <= goal.atMost ? "met" : "MISSED",
                    goal.benchmark.c_str(), goal.yardstick.c_str(), ratio, goal.atMost);
        times.failed |= ratio > goal.atMost;
    }
    return times.failed ? 1 : 0;
}

}  // namespace kelmora::bench
