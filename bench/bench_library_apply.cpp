// The library's visible list for 500 captures with a query under each of the six sorts,
// against the same filter with QCollator::compare called inside the sort for the names.
#include "BenchSmoke.h"
#include "library/CaptureLibraryModel.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const int entryCount = benchSize(500, 50);
const int rounds = benchSize(21, 1);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<RecentCaptureEntry> entries;
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < entryCount; ++i)
        entries.append({QUrl::fromLocalFile(QStringLiteral("/captures/Brenza Screenshot %1 at %2.png")
                                                .arg((i * 7919) % entryCount)
                                                .arg(i % 60)),
                        start.addSecs((i * 31) % 977), qint64((i * 104729) % 5000000)});
    const QString query = QStringLiteral(" screenshot ");
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round)
        for (CaptureLibrarySort sort : allCases<CaptureLibrarySort>()) {
            QElapsedTimer clock;
            clock.start();
            const auto shown =
                CaptureLibraryViewState::apply(entries, CaptureLibraryFilter::all, query, sort);
            ours.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (shown.size() != entries.size())
                return 1;
        }
    std::vector<double> reference;
    QCollator collator{QLocale(QLocale::English)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int round = 0; round < rounds; ++round)
        for (int sort = 0; sort < 6; ++sort) {
            QElapsedTimer clock;
            clock.start();
            QList<RecentCaptureEntry> kept;
            for (const RecentCaptureEntry& entry : entries)
                if (entry.displayName().contains(query.trimmed(), Qt::CaseInsensitive))
                    kept.append(entry);
            std::stable_sort(kept.begin(), kept.end(),
                             [&](const RecentCaptureEntry& a, const RecentCaptureEntry& b) {
                                 return collator.compare(a.displayName(), b.displayName()) < 0;
                             });
            reference.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::Shutdown();
    std::printf("bench library-apply-%d: ours %.3f ms, qcollator-compare-in-sort %.3f ms, speed-up %.1fx\n",
                entryCount, median(ours), median(reference), median(reference) / median(ours));
    return 0;
}
