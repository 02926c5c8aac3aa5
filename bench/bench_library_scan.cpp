// One scan of a captures folder of 10,000 files (5,000 captures among text files) by the
// recent-captures store, against `find -maxdepth 1 -printf` and QDir::entryInfoList with
// QFileInfo dates and sizes, in one run.
#include "BenchSmoke.h"
#include "capture/library/RecentCaptures.h"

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
#include <vector>

namespace {

const int fileCount = benchSize(10000, 200);
const int rounds = benchSize(7, 1);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double timed(Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return median(times);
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
    const double oursMs = timed([&] { ours = RecentCaptures::scanFolder(folder.path()).size(); });
    qsizetype qt = 0;
    const double qtMs = timed([&] {
        qt = 0;
        const QStringList filters{"*.png", "*.jpg", "*.jpeg", "*.gif", "*.mov", "*.mp4", "*.m4a"};
        for (const QFileInfo& info : QDir(folder.path()).entryInfoList(filters, QDir::Files)) {
            if (info.lastModified().isValid() && info.size() >= 0)
                ++qt;
        }
    });
    const double findMs = timed([&] {
        QProcess find;
        find.start(QStringLiteral("find"), {folder.path(), "-maxdepth", "1", "-printf", "%T@ %s %p\\n"});
        find.waitForFinished(-1);
        find.readAllStandardOutput();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::Shutdown();
    if (ours != fileCount / 2 || qt != ours) {
        std::fprintf(stderr, "bench library-scan: listed %lld, Qt %lld\n", qlonglong(ours), qlonglong(qt));
        return 1;
    }
    std::printf("bench library-scan-%d: ours %.2f ms, qt-entryInfoList %.2f ms, speed-up %.1fx\n", fileCount,
                oursMs, qtMs, qtMs / oursMs);
    std::printf("bench library-scan-%d: ours %.2f ms, find %.2f ms, speed-up %.1fx\n", fileCount, oursMs,
                findMs, findMs / oursMs);
    return 0;
}
