#pragma once
// The main() of a benchmark program that needs a Qt application: the benchmarks named on the
// command line run inside an `App` (QCoreApplication, or QGuiApplication for painting; set
// QT_QPA_PLATFORM before for the offscreen platform); the stated targets of those that ran
// (BENCH_TARGET, Verdict.h) are printed after the table.
#include "Verdict.h"

template <typename App> int runBenchmarks(int argc, char** argv)
{
    App app(argc, argv);
    return runWithTargets(argc, argv);
}

/// Runs the benchmarks named on the command line (in the application the caller made), then
/// `after`: the lines a program prints after the table.
inline int runBenchmarksThen(int argc, char** argv, void (*after)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpreads();
    reporter.printTargets();
    printAfterTargets();
    after();
    benchmark::Shutdown();
    return 0;
}
