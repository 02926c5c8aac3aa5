// Settings search over 1,000 entries with a three-token query: haystacks lowered and
// composed once per list (ours) against lowering and composing every haystack on each
// keystroke.
#include "BenchSmoke.h"
#include "shared/settingsui/SettingsSearch.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {
QList<SettingsSearchEntry> entries() {
    static const QList<SettingsSearchEntry> list = [] {
        QList<SettingsSearchEntry> made;
        const QStringList words{
            QStringLiteral("Capture"),    QStringLiteral("Überblick"),   QStringLiteral("Recording"),
            QStringLiteral("Shortcut"),   QStringLiteral("Verzögerung"), QStringLiteral("Launch"),
            QStringLiteral("Appearance"), QStringLiteral("Permissions"), QStringLiteral("Pin")};
        for (int i = 0; i < 1000; ++i) {
            const QString title = words[i % words.size()] + QStringLiteral(" setting %1 ").arg(i) +
                                  words[(i * 7) % words.size()];
            made.append(SettingsSearchEntry::fromTitle(title,
                                                       QStringLiteral("keyword another wort %1").arg(i % 13),
                                                       {SettingsSection::general, {}, {}, {}, {}}));
        }
        return made;
    }();
    return list;
}

const QString query = QStringLiteral("SETTING  capture WORT");

// The texts the entries were made from, as a matcher without prepared haystacks sees them.
QStringList rawTexts(const QList<SettingsSearchEntry>& list) {
    QStringList texts;
    for (const SettingsSearchEntry& entry : list)
        texts.append(entry.title + QStringLiteral(" Keyword Another Wort"));
    return texts;
}

// The per-keystroke way: every haystack lowered and composed again for every query.
int normalisingPerKeystroke(const QStringList& texts, const QString& text) {
    const QStringList tokens = SettingsSearchMatching::tokens(text);
    int found = 0;
    for (const QString& raw : texts) {
        const QString haystack = raw.toLower().normalized(QString::NormalizationForm_C);
        found +=
            std::all_of(tokens.begin(), tokens.end(), [&](const QString& t) { return haystack.contains(t); });
    }
    return found;
}

template <typename F> double bestMs(F run) {
    double best = 1e9;
    for (int round = 0; round < benchSize(30, 2); ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_SettingsSearch1000(benchmark::State& state) {
    const auto list = entries();
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsSearchMatching::matches(query, list));
}
BENCHMARK(BM_SettingsSearch1000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto list = entries();
    const double ours =
        bestMs([&] { benchmark::DoNotOptimize(SettingsSearchMatching::matches(query, list)); });
    const QStringList texts = rawTexts(list);
    const double reference = bestMs([&] { benchmark::DoNotOptimize(normalisingPerKeystroke(texts, query)); });
    std::printf(
        "bench settings-search-1000: ours %.4f ms, normalising-per-keystroke %.4f ms, speed-up %.1fx\n", ours,
        reference, reference / ours);
    benchmark::Shutdown();
    return 0;
}
