// One scan of a captures folder of 10,000 files (5,000 captures among text files) by the
// recent-captures store, against `find -maxdepth 1 -printf` and QDir::entryInfoList with
// QFileInfo dates and sizes, in one run. The store's scan reads every capture's date and
// size and makes entries for the newest it keeps; a second line gives the full listing,
// an entry for every capture.
#include "BenchSmoke.h"
#include "library/RecentCaptures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int fileCount = benchSize(10000, 200);
const int rounds = benchSize(7, 1);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of the works' times, their rounds taken in turn: the writing back of the
// fresh files, or other load, then falls on all of them alike, not on the first.
std::vector<double> timedInTurn(const std::vector<std::function<void()>>& works) {
    std::vector<std::vector<double>> times(works.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < works.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            works[i]();
            times[i].push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    std::vector<double> medians;
    for (std::vector<double>& each : times)
        medians.push_back(median(std::move(each)));
    return medians;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    for (int i = 0; i < fileCount; ++i) {
        const QString name = i % 2 == 0 ? QStringLiteral("Brenza Screenshot %1.png").arg(i)
                                        : QStringLiteral("notes %1.txt").arg(i);
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("x");
    }
    qsizetype ours = 0;
    qsizetype listed = 0;
    qsizetype qt = 0;
    const std::vector<double> medians = timedInTurn({
        [&] { ours = RecentCaptures::scanNewest(folder.path(), RecentCaptures::limit).size(); },
        [&] { listed = RecentCaptures::scanFolder(folder.path()).size(); },
        [&] {
            qt = 0;
            const QStringList filters{"*.png", "*.jpg", "*.jpeg", "*.gif", "*.mov", "*.mp4", "*.m4a"};
            for (const QFileInfo& info : QDir(folder.path()).entryInfoList(filters, QDir::Files)) {
                if (info.lastModified().isValid() && info.size() >= 0)
                    ++qt;
            }
        },
        [&] {
            QProcess find;
            find.start(QStringLiteral("find"), {folder.path(), "-maxdepth", "1", "-printf", "%T@ %s %p\\n"});
            find.waitForFinished(-1);
            find.readAllStandardOutput();
        },
    });
    const double oursMs = medians[0], listedMs = medians[1], qtMs = medians[2], findMs = medians[3];
    benchmark::Initialize(&argc, argv);
    benchmark::Shutdown();
    if (listed != fileCount / 2 || qt != listed ||
        ours != std::min<qsizetype>(listed, RecentCaptures::limit)) {
        std::fprintf(stderr, "bench library-scan: kept %lld, listed %lld, Qt %lld\n", qlonglong(ours),
                     qlonglong(listed), qlonglong(qt));
        return 1;
    }
    std::printf("bench library-scan-%d: ours %.2f ms, qt-entryInfoList %.2f ms, speed-up %.1fx\n", fileCount,
                oursMs, qtMs, qtMs / oursMs);
    std::printf("bench library-scan-%d: ours %.2f ms, find %.2f ms, speed-up %.1fx\n", fileCount, oursMs,
                findMs, findMs / oursMs);
    std::printf("bench library-scan-%d-full-list: ours %.2f ms, qt-entryInfoList %.2f ms, speed-up %.1fx\n",
                fileCount, listedMs, qtMs, qtMs / listedMs);
    return 0;
}
