#pragma once
// The main() of a benchmark program that needs a Qt application: the benchmarks named on the
// command line run inside an `App` (QCoreApplication, or QGuiApplication for painting; set
// QT_QPA_PLATFORM before for the offscreen platform).
#include <benchmark/benchmark.h>

template <typename App> int runBenchmarks(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/// Runs the benchmarks named on the command line (in the application the caller made), then
/// `after`: the lines a program prints after the table.
inline int runBenchmarksThen(int argc, char** argv, void (*after)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    after();
    benchmark::Shutdown();
    return 0;
}
