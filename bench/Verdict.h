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
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class Bound {
    atMost,
    atLeast
};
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
    std::snprintf(text, sizeof text, magnitude >= 100 ? "%.0f" : magnitude >= 10 ? "%.1f"
                                                                                 : "%.3g",
                  value);
    return text;
}

/// Prints the target line; true when the median meets the bound. `aside` is printed after the
/// verdict (the processor time beside a wall-clock figure, say).
inline bool printTarget(const char* what, const std::vector<double>& samples, Bound bound, double target,
                        const char* unit, const std::string& aside = {})
{
    const Spread s = spreadOf(samples);
    const bool met = bound == atMost ? s.median <= target : s.median >= target;
    std::printf("target %s: median %s%s (%s-%s%s, %d runs), %s %g%s: %s%s\n", what, figure(s.median).c_str(), unit,
                figure(s.min).c_str(), figure(s.max).c_str(), unit, s.runs, bound == atMost ? "at most" : "at least",
                target, unit, s.runs < fewestRuns ? "too few runs" : met ? "met"
                                                                         : "missed",
                aside.c_str());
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
// The target is in the case's own time unit (`unit` names it); each repetition's time (wall clock,
// or the case's manual time) is one sample. runWithTargets() prints the target lines after the
// table, each with the median processor time of the same repetitions beside it: on a loaded
// machine the wall clock also holds the time the case waited for a core.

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
#define BENCH_TARGET(name, what, bound, target, unit)               \
    static const bool BENCH_TARGET_CONCAT(benchTarget_, __LINE__) = \
        (statedTargets().push_back({#name, what, bound, target, unit}), true)

/// Adds the smallest and the largest repetition to a case's aggregates, for a case that reports
/// its aggregates only (so that its spread is printed too): BENCHMARK(...)->Apply(withSpread).
inline void withSpread(benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

/// Collects every repetition of every case (or, for a case that reports its aggregates only, its
/// median, min and max) so that the medians with their spread and the targets can be printed
/// after the table.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            Case& c = m_cases[name];
            if (c.unit.empty()) {
                c.unit = benchmark::GetTimeUnitString(run.time_unit);
                m_order.push_back(name);
            }
            if (run.run_type == Run::RT_Iteration) {
                c.samples.push_back(run.GetAdjustedRealTime());
                c.cpu.push_back(run.GetAdjustedCPUTime());
            } else if (run.aggregate_name == "median" || run.aggregate_name == "min" || run.aggregate_name == "max") {
                c.aggregates[run.aggregate_name] = run.GetAdjustedRealTime();
                c.repetitions = int(run.repetitions);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// "median of the repetitions (min-max, N runs)" for every case that ran more than once.
    void printSpreads() const
    {
        bool first = true;
        for (const std::string& name : m_order) {
            const Case& c = m_cases.at(name);
            Spread s = spreadOf(c.samples);
            if (s.runs < 2 && c.aggregates.count("median") && c.aggregates.count("min") && c.aggregates.count("max"))
                s = {c.aggregates.at("median"), c.aggregates.at("min"), c.aggregates.at("max"), c.repetitions};
            if (s.runs < 2)
                continue;
            if (std::exchange(first, false))
                std::printf("\nMedian of the repetitions (min-max, runs):\n");
            std::printf("  %-52s %s %s (%s-%s, %d runs)%s%s\n", name.c_str(), figure(s.median).c_str(), c.unit.c_str(),
                        figure(s.min).c_str(), figure(s.max).c_str(), s.runs, cpuAside(c).c_str(),
                        s.runs < fewestRuns ? ", too few runs" : "");
        }
        std::fflush(stdout);
    }

    void printTargets() const
    {
        bool first = true;
        for (const StatedTarget& t : statedTargets()) {
            const auto it = m_cases.find(t.benchmark);
            if (it == m_cases.end() || it->second.samples.empty())
                continue;  // not run (filtered out)
            if (std::exchange(first, false))
                std::printf("\n");
            printTarget(t.what.c_str(), it->second.samples, t.bound, t.target, (" " + t.unit).c_str(),
                        cpuAside(it->second));
        }
    }

private:
    struct Case {
        std::string unit;
        std::vector<double> samples, cpu;
        std::map<std::string, double> aggregates;
        int repetitions = 0;
    };
    std::map<std::string, Case> m_cases;
    std::vector<std::string> m_order;

    static std::string cpuAside(const Case& c)
    {
        if (c.cpu.empty())
            return {};
        return " (processor time " + figure(spreadOf(c.cpu).median) + " " + c.unit + ")";
    }
};

/// Lines a program prints after the targets of its cases (the targets of its counters, say):
/// registered before the run, printed by runWithTargets() and runBenchmarksThen().
inline std::vector<std::function<void()>>& afterTargets()
{
    static std::vector<std::function<void()>> all;
    return all;
}

inline void printAfterTargets()
{
    for (const auto& print : afterTargets())
        print();
    std::fflush(stdout);
}

/// The samples of a target that cases gather themselves (a count, a file's size), by `what`: its
/// line is printed after the targets of the cases' times.
inline std::vector<double>& gatheredTarget(const std::string& what, Bound bound, double target, const char* unit)
{
    static std::map<std::string, std::vector<double>> all;
    const auto [it, added] = all.try_emplace(what);
    if (added)
        afterTargets().push_back([what, bound, target, unit, &samples = it->second] {
            printTarget(what.c_str(), samples, bound, target, unit);
        });
    return it->second;
}

/// Runs the cases named on the command line and prints the targets of those that ran.
inline int runWithTargets(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpreads();
    reporter.printTargets();
    printAfterTargets();
    benchmark::Shutdown();
    return 0;
}
