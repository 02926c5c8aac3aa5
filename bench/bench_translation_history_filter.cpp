// The history page's search: filtering a full history (2,000 entries of ordinary sentence
// length, accented translations) once per keystroke while a word is typed, deleted and
// typed again, as the page does on every change of the search text.
#include "BenchSmoke.h"
#include "core/translation/TranslationHistoryEntry.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QList<TranslationHistoryEntry> history(int count) {
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    const QStringList engines = {QStringLiteral("Apertium"), QStringLiteral("DeepL"),
                                 QStringLiteral("OpenAI")};
    QList<TranslationHistoryEntry> entries;
    entries.reserve(count);
    for (int n = 0; n < count; ++n) {
        const bool word = n % 5 == 0;
        entries.append(
            {QStringLiteral("id-%1").arg(n),
             word ? QStringLiteral("table%1").arg(n)
                  : QStringLiteral("The meeting number %1 moves to Thursday; bring the revised budget.")
                        .arg(n),
             word ? QString::fromUtf8("mesa%1").arg(n)
                  : QString::fromUtf8("La reunión número %1 pasa al jueves; traiga el presupuesto revisado.")
                        .arg(n),
             QStringLiteral("en"), QStringLiteral("es"), engines.at(n % engines.size()),
             start.addSecs(-60 * n), word});
    }
    return entries;
}

// What the search field holds after each keystroke: "reunion" typed (without its accent),
// erased, then "budget 19" typed.
QStringList keystrokes() {
    QStringList texts;
    const auto type = [&texts](const QString& word) {
        for (qsizetype i = 1; i <= word.size(); ++i)
            texts.append(word.left(i));
    };
    type(QStringLiteral("reunion"));
    for (qsizetype i = 6; i >= 0; --i)
        texts.append(QStringLiteral("reunion").left(i));
    type(QStringLiteral("budget 19"));
    return texts;
}

struct PerKeystroke {
    double total = 0;
    double worst = 0;
    qsizetype count = 0;
    void add(double ms) {
        total += ms;
        worst = std::max(worst, ms);
        ++count;
    }
    double mean() const { return total / std::max<qsizetype>(count, 1); }
};

// The page's search: the entries folded once when the list is read, the query per keystroke.
void BM_FilterPerKeystroke(benchmark::State& state) {
    const QList<TranslationHistoryEntry> entries = history(benchSize(2000, 200));
    const QStringList queries = keystrokes();
    PerKeystroke ours;
    PerKeystroke refolding;
    double preparing = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TranslationHistorySearch search(entries);
        preparing = std::max(preparing, timer.nsecsElapsed() / 1e6);
        for (const QString& query : queries) {
            timer.restart();
            benchmark::DoNotOptimize(search.filter(query));
            ours.add(timer.nsecsElapsed() / 1e6);
        }
        // The plain rule folds every entry again for each keystroke.
        for (const QString& query : queries) {
            timer.restart();
            benchmark::DoNotOptimize(TranslationHistoryPruning::filter(entries, query));
            refolding.add(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf("bench translation-history-filter: %.3f ms per keystroke (worst %.3f ms, %lld entries, "
                "folding them once %.1f ms)\n",
                ours.mean(), ours.worst, static_cast<long long>(entries.size()), preparing);
    std::printf("bench translation-history-filter-refolding: %.3f ms per keystroke (worst %.3f ms)\n",
                refolding.mean(), refolding.worst);
    std::fflush(stdout);
}

} // namespace

BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
