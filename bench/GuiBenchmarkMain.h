#pragma once
// A benchmark's main with an offscreen QGuiApplication: fonts and text layout need one.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#define BRENZA_GUI_BENCHMARK_MAIN()                                                                          \
    int main(int argc, char** argv) {                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        QGuiApplication app(argc, argv);                                                                     \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
