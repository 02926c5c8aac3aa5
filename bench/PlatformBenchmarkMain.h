#pragma once
// Benchmarks that run over the real Linux platform services, offscreen, with a home of
// their own.
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// HOME and the XDG folders point into a temporary folder while it lives: the defaults,
// logs and trash of a run stay out of the user's.
class BenchPrivateHome {
public:
    BenchPrivateHome() {
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            qputenv(name, dir_.path().toUtf8());
    }

private:
    QTemporaryDir dir_;
};

// The whole main: App is QGuiApplication, or QApplication where widgets take part.
template <typename App> int runPlatformBenchmarks(int argc, char** argv) {
    const BenchPrivateHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    const Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
