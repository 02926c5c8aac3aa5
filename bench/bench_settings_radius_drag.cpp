// A radius slider dragged through 120 values (tenths over 60-400, one value per frame at
// 60 Hz, so about two seconds of dragging) whose valueChanged writes a double through the
// preferences, as the settings pages do. Ours: the file store, which writes at most every
// 0.25 s and once more at the end. Reference: a store that writes its file with QSaveFile
// after every value. The frames' time passes on a manual clock, so only the work is timed.
#include "BenchSmoke.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/linux/FilePreferencesStore.h"

#include <QApplication>
#include <QSaveFile>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int valueCount = 120;
constexpr double frameSeconds = 1.0 / 60.0;
const QString radiusKey = QStringLiteral("presentation.spotlightRadius");

// A store as full as a settled user's: about 150 keys of every kind.
QVariantMap settledValues() {
    QVariantMap values;
    for (int i = 0; i < 40; ++i) {
        values.insert(QStringLiteral("feature%1.enabled").arg(i), i % 3 == 0);
        values.insert(QStringLiteral("feature%1.count").arg(i), qlonglong(i * 7));
        values.insert(QStringLiteral("feature%1.opacity").arg(i), 0.25 + i / 100.0);
        values.insert(QStringLiteral("feature%1.name").arg(i), QStringLiteral("value number %1").arg(i));
    }
    values.insert(QStringLiteral("recentLanguages"),
                  QVariantList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ja")});
    return values;
}

// Today's path: every change is written on the next turn of the event loop.
class PerValuePreferencesStore final : public PreferencesStore {
public:
    explicit PerValuePreferencesStore(QString path) : path_(std::move(path)) {}
    ~PerValuePreferencesStore() override { synchronize(); }
    int writes = 0;

protected:
    bool persist(const QVariantMap& values) override {
        ++writes;
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(FilePreferencesStore::encode(values));
        return file.commit();
    }

private:
    QString path_;
};

// Fills a store as a settled user's is, then drags the slider through its values, one
// per frame, and ends as the program does. With `countWrites` (untimed) the file is read
// back each frame and every change of its content counted as one write.
struct Drag {
    double milliseconds = 0;
    int writes = 0;
};

Drag drag(PreferencesStore& defaults, ManualScheduler& clock, const QString& path, bool countWrites) {
    const QVariantMap settled = settledValues();
    for (auto it = settled.cbegin(); it != settled.cend(); ++it)
        defaults.setObject(it.key(), it.value());
    defaults.synchronize();
    QSlider slider(Qt::Horizontal);
    slider.setRange(60, 400);
    QObject::connect(&slider, &QSlider::valueChanged,
                     [&defaults](int tenths) { defaults.setDouble(radiusKey, tenths / 10.0); });
    Drag result;
    QByteArray last;
    const auto count = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray now = file.readAll();
        result.writes += now != last;
        last = now;
    };
    if (countWrites)
        count();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < valueCount; ++i) {
        slider.setValue(60 + (i + 1) * 340 / valueCount);
        QCoreApplication::processEvents();
        clock.advance(frameSeconds);
        if (countWrites)
            count();
    }
    defaults.synchronize();
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (countWrites) {
        count();
        // The fill's own write is not the drag's.
        --result.writes;
    }
    return result;
}

Drag coalesced(const QString& folder, ManualScheduler& clock, bool countWrites = false) {
    const QString path = folder + QStringLiteral("/coalesced.json");
    QFile::remove(path);
    FilePreferencesStore defaults(path, &clock);
    return drag(defaults, clock, path, countWrites);
}

Drag perValue(const QString& folder, ManualScheduler& clock, bool countWrites = false) {
    const QString path = folder + QStringLiteral("/per-value.json");
    QFile::remove(path);
    PerValuePreferencesStore defaults(path);
    return drag(defaults, clock, path, countWrites);
}

void BM_RadiusDragCoalesced(benchmark::State& state) {
    QTemporaryDir folder;
    ManualScheduler clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(coalesced(folder.path(), clock));
}
BENCHMARK(BM_RadiusDragCoalesced)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QTemporaryDir folder;
    ManualScheduler clock;
    // Best of five, alternating, so that both meet the same disk.
    double ours = 1e9, reference = 1e9;
    for (int round = 0; round < benchSize(5, 1); ++round) {
        ours = std::min(ours, coalesced(folder.path(), clock).milliseconds);
        reference = std::min(reference, perValue(folder.path(), clock).milliseconds);
    }
    const int ourWrites = coalesced(folder.path(), clock, true).writes;
    const int referenceWrites = perValue(folder.path(), clock, true).writes;
    std::printf("bench settings-radius-drag: ours %.3f ms, per-value-savefile %.3f ms, speed-up %.1fx "
                "(per value)\n",
                ours / valueCount, reference / valueCount, reference / ours);
    std::printf("bench settings-radius-drag-writes: ours %d, per-value-savefile %d writes for %d values\n",
                ourWrites, referenceWrites, valueCount);
    benchmark::Shutdown();
    return 0;
}
