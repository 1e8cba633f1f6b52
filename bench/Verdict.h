#pragma once
// A stated target beside what was measured: the median of the samples with their spread, the
// bound, and "met" or "missed", on one line.
//
//   printTarget("encode vs QJsonDocument", ratios, atLeast, 8, "x");
//   -> "target encode vs QJsonDocument: median 5.12x (4.80-6.01x, 7 runs), at least 8x: missed"
//
// Fewer than five samples are printed all the same, with "too few runs" in place of a verdict.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class Bound { atMost, atLeast };
inline constexpr Bound atMost = Bound::atMost;
inline constexpr Bound atLeast = Bound::atLeast;

struct Spread {
    double median = 0, min = 0, max = 0;
    int runs = 0;
};

inline Spread spreadOf(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back(), int(n)};
}

inline constexpr int fewestRuns = 5;

/// A figure with as many digits as tell something: 1634, 16.3, 1.63, 0.163.
inline std::string figure(double value)
{
    char text[32];
    const double magnitude = value < 0 ? -value : value;
    std::snprintf(text, sizeof text, magnitude >= 100 ? "%.0f" : magnitude >= 10 ? "%.1f" : "%.3g", value);
    return text;
}

/// Prints the target line; true when the median meets the bound.
inline bool printTarget(const char* what, const std::vector<double>& samples, Bound bound, double target,
                        const char* unit)
{
    const Spread s = spreadOf(samples);
    const bool met = bound == atMost ? s.median <= target : s.median >= target;
    std::printf("target %s: median %s%s (%s-%s%s, %d runs), %s %g%s: %s\n", what, figure(s.median).c_str(), unit,
                figure(s.min).c_str(), figure(s.max).c_str(), unit, s.runs, bound == atMost ? "at most" : "at least",
                target, unit, s.runs < fewestRuns ? "too few runs" : met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}

/// The same for one figure that stands for all runs (a peak over them all, say).
inline bool printTargetOnce(const char* what, double value, Bound bound, double target, const char* unit)
{
    const bool met = bound == atMost ? value <= target : value >= target;
    std::printf("target %s: %s%s (one figure over all runs), %s %g%s: %s\n", what, figure(value).c_str(), unit,
                bound == atMost ? "at most" : "at least", target, unit, met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}

// ---- Targets of Google Benchmark cases, from their repetitions ----------------------------------
//
//   BENCH_TARGET(BM_TripStats10000, "QSTripStats of a 10,000-point trip", atMost, 1000, "us");
//   BENCHMARK(BM_TripStats10000)->Unit(benchmark::kMicrosecond)->Repetitions(fewestRuns);
//
// The target is in the case's own time unit (`unit` names it); each repetition's time is one
// sample. runWithTargets() prints the target lines after the table.

struct StatedTarget {
    std::string benchmark;  ///< the case's name with its arguments ("BM_SaveCard1k", "BM_Rebuild/1000")
    std::string what;
    Bound bound;
    double target;
    std::string unit;
};

inline std::vector<StatedTarget>& statedTargets()
{
    static std::vector<StatedTarget> all;
    return all;
}

#define BENCH_TARGET_CONCAT2(a, b) a##b
#define BENCH_TARGET_CONCAT(a, b) BENCH_TARGET_CONCAT2(a, b)
#define BENCH_TARGET(name, what, bound, target, unit)                                                         \
    static const bool BENCH_TARGET_CONCAT(benchTarget_, __LINE__) =                                           \
        (statedTargets().push_back({#name, what, bound, target, unit}), true)

class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_samples[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    .push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    void printTargets() const
    {
        bool first = true;
        for (const StatedTarget& t : statedTargets()) {
            const auto it = m_samples.find(t.benchmark);
            if (it == m_samples.end())
                continue;  // not run (filtered out)
            if (std::exchange(first, false))
                std::printf("\n");
            printTarget(t.what.c_str(), it->second, t.bound, t.target, (" " + t.unit).c_str());
        }
    }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

/// Runs the cases named on the command line and prints the targets of those that ran.
inline int runWithTargets(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets();
    benchmark::Shutdown();
    return 0;
}
