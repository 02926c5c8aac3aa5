// On-device translation latency: 64 text blocks through a warm English-Spanish session
// (one running Apertium pipeline, texts ended by NUL), against starting `apertium eng-spa`
// for every block. Needs the apertium-eng-spa pair.
#include "BenchSmoke.h"
#include "platform/linux/ApertiumTranslation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QList<OnDeviceTranslationSession::Request> blocks() {
    static const char* const sentences[] = {
        "The weather is nice today.",          "Please close the window before you leave.",
        "The meeting starts at nine o'clock.", "Our team finished the report on time.",
        "Click the button to save your work.", "The store opens early on Saturdays.",
        "She reads a book every evening.",     "The train to the city was late again.",
    };
    QList<OnDeviceTranslationSession::Request> list;
    for (int i = 0; i < benchSize(64, 4); ++i)
        list.append(
            {QString::number(i), QString::fromUtf8(sentences[i % 8]) + QStringLiteral(" Item %1.").arg(i)});
    return list;
}

// The engine and its warm session, made in main while the application exists and ended
// there before it: the session's processes stop on the engine's worker as that finishes.
struct Warm {
    ApertiumTranslation apertium;
    std::unique_ptr<OnDeviceTranslationSession> session =
        apertium.makeSession(QStringLiteral("en"), QStringLiteral("es"));
};
Warm* warm = nullptr;

std::unique_ptr<OnDeviceTranslationSession>& warmSession() {
    return warm->session;
}

bool translateWarm(const QList<OnDeviceTranslationSession::Request>& requests) {
    QEventLoop loop;
    bool ok = false;
    warmSession()->translations(requests, [&](OnDeviceTranslationSession::Outcome outcome) {
        ok = std::holds_alternative<QList<OnDeviceTranslationSession::Response>>(outcome);
        loop.quit();
    });
    loop.exec();
    return ok;
}

bool translatePerRequest(const QList<OnDeviceTranslationSession::Request>& requests) {
    for (const auto& request : requests) {
        QProcess process;
        process.start(QStringLiteral("apertium"), {QStringLiteral("-u"), QStringLiteral("eng-spa")});
        process.write(request.sourceText.toUtf8() + '\n');
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return false;
    }
    return true;
}

double warmMs = 0;
double perRequestMs = 0;

void BM_WarmSession64(benchmark::State& state) {
    const auto requests = blocks();
    if (!translateWarm(requests.mid(0, 1))) {
        state.SkipWithError("the eng-spa pair is not installed");
        return;
    }
    for (auto _ : state)
        if (!translateWarm(requests))
            state.SkipWithError("translation failed");
}
BENCHMARK(BM_WarmSession64)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessPerRequest64(benchmark::State& state) {
    const auto requests = blocks();
    for (auto _ : state)
        if (!translatePerRequest(requests))
            state.SkipWithError("apertium failed");
}
BENCHMARK(BM_ProcessPerRequest64)->Unit(benchmark::kMillisecond)->Iterations(1);

class LineReporter : public benchmark::ConsoleReporter {
public:
    LineReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.error_occurred)
                continue;
            const double ms = run.real_accumulated_time * 1000.0 / double(run.iterations);
            if (run.run_name.function_name == "BM_WarmSession64")
                warmMs = ms;
            if (run.run_name.function_name == "BM_ProcessPerRequest64")
                perRequestMs = ms;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    {
        Warm state;
        warm = &state;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        warm = nullptr;
    }
    if (warmMs > 0 && perRequestMs > 0)
        std::printf(
            "bench apertium-eng-spa-64-blocks: ours %.0f ms, apertium-per-request %.0f ms, speed-up %.2fx\n",
            warmMs, perRequestMs, perRequestMs / warmMs);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
