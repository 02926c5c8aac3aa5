// The translation history file: the first read of a full history (2,200 lines), and
// recording into a full history (appends, one trim per 201) against rewriting the whole
// file with QSaveFile for every recording; and the longest stall of the GUI thread while it
// records, removes and prunes as the program does (each call on a turn of the main loop),
// while the history page then loads what they left, and while the page reloads after a
// prune (a shorter retention chosen with the page on screen).
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationHistoryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

TranslationHistoryEntry entry(int n) {
    return {QStringLiteral("id-%1").arg(n),
            QStringLiteral("A source sentence of ordinary length, number %1, to translate.").arg(n),
            QStringLiteral("Una frase de origen de longitud corriente, número %1, para traducir.").arg(n),
            QStringLiteral("en"),
            QStringLiteral("es"),
            QStringLiteral("Apertium"),
            start.addSecs(n),
            false};
}

QByteArray fileOf(int count) {
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes += QJsonDocument(entry(n).toJson()).toJson(QJsonDocument::Compact) + '\n';
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void BM_Load2200(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("translation-history.jsonl"));
    writeFile(path, fileOf(2200));
    double best = 1e18;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TranslationHistoryStore store(path);
        benchmark::DoNotOptimize(store.entries(0));
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    std::printf("bench translation-history-load-2200: %.1f ms\n", best);
    std::fflush(stdout);
}

void BM_RecordIntoFull(benchmark::State& state) {
    const int records = benchSize(1000, 30);
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("translation-history.jsonl"));
        writeFile(path, fileOf(2000));
        QElapsedTimer timer;
        timer.start();
        {
            TranslationHistoryStore store(path);
            for (int n = 0; n < records; ++n)
                store.record(entry(10000 + n));
            benchmark::DoNotOptimize(store.entries(0)); // waits for the queue
        }
        const double ours = timer.nsecsElapsed() / 1e6;

        // The same recordings, each rewriting the whole history (the newest 2,000) atomically.
        QList<TranslationHistoryEntry> list;
        for (int n = 1999; n >= 0; --n)
            list.append(entry(n));
        timer.restart();
        for (int n = 0; n < records; ++n) {
            list.prepend(entry(10000 + n));
            list.resize(std::min<qsizetype>(list.size(), 2000));
            QByteArray bytes;
            for (auto it = list.crbegin(); it != list.crend(); ++it)
                bytes += QJsonDocument(it->toJson()).toJson(QJsonDocument::Compact) + '\n';
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                file.commit();
            }
        }
        const double reference = timer.nsecsElapsed() / 1e6;
        std::printf(
            "bench translation-history-record-%d: ours %.1f ms, qsavefile-rewrite %.1f ms, speed-up %.1fx\n",
            records, ours, reference, reference / ours);
        std::fflush(stdout);
    }
}

// Reads as the history page does: asks, then turns the main loop until the answer comes.
qsizetype pageLoad(TranslationHistoryStore& store, int days) {
    QObject receiver;
    std::optional<qsizetype> count;
    store.entries(days, &receiver,
                  [&count](QList<TranslationHistoryEntry> entries) { count = entries.size(); });
    while (!count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *count;
}

// 2,000 recorded over the first 2,000 seconds of the first day; the clock stands 30 days
// and 1,000 seconds later, so that pruning to 30 days drops the older half.
void BM_GuiStall(benchmark::State& state) {
    const int adds = benchSize(200, 10);
    const int removes = benchSize(50, 5);
    for (auto _ : state) {
        std::vector<double> changes, changesBusiest, load, loadBusiest, reload, reloadBusiest;
        qsizetype left = 0;
        for (int run = 0; run < benchSize(5, 1); ++run) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("translation-history.jsonl"));
            writeFile(path, fileOf(2000));
            TranslationHistoryStore store(path, [] { return start.addDays(30).addSecs(1000); });
            GuiStallWatch watch;
            watch.start();
            for (int n = 0; n < adds; ++n) {
                store.record(entry(10000 + n));
                QCoreApplication::processEvents();
            }
            for (int n = 0; n < removes; ++n) {
                store.remove(QStringLiteral("id-%1").arg(1999 - n));
                QCoreApplication::processEvents();
            }
            store.prune(30);
            QCoreApplication::processEvents();
            changes.push_back(watch.stop());
            changesBusiest.push_back(watch.busiest());
            watch.start();
            left = pageLoad(store, 30);
            load.push_back(watch.stop());
            loadBusiest.push_back(watch.busiest());

            // A shorter retention chosen while the page is on screen: the prune, then the
            // page's reload, as the preference's change notice makes it.
            writeFile(path, fileOf(2000));
            TranslationHistoryStore shown(path, [] { return start.addDays(30).addSecs(1000); });
            shown.entries(0);
            watch.start();
            shown.prune(30);
            QCoreApplication::processEvents();
            pageLoad(shown, 30);
            reload.push_back(watch.stop());
            reloadBusiest.push_back(watch.busiest());
        }
        std::printf("bench translation-history-add-%d-remove-%d-prune: %lld entries left\n", adds, removes,
                    qint64(left));
        printGuiStall("translation-history-add-remove-prune", changes, changesBusiest);
        printGuiStall("translation-history-load-after-changes", load, loadBusiest);
        printGuiStall("translation-history-prune-then-reload", reload, reloadBusiest);
    }
}

} // namespace

BENCHMARK(BM_Load2200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordIntoFull)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GuiStall)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TranslationDiagnostics::setEchoForTesting([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
