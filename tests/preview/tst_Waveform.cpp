#include "platform/AudioTrackReader.h"
#include "platform/fake/FakeMediaDecoders.h"
#include "preview/AudioWaveformLoader.h"
#include "preview/WaveformAccumulator.h"
#include "preview/WaveformView.h"
#include "support/ScopedBackend.h"

#include <QTest>
#include <deque>

Q_DECLARE_METATYPE(QList<float>)

namespace {
AudioSampleBuffer floats(std::initializer_list<float> values) {
    const std::vector<float> v(values);
    return AudioSampleBuffer::ofFloats(v.data(), static_cast<qsizetype>(v.size()));
}

// A reader that plays back a script of chunks and outcomes.
class ScriptedReader final : public AudioTrackReader {
public:
    bool loads = true;
    bool throwsOnMake = false;
    bool acceptsOutput = true;
    bool starts = true;
    Status endStatus = Status::completed;
    // Never runs out of chunks (each takes a millisecond), for cancelling a read under way.
    bool endless = false;
    std::deque<AudioSampleBuffer> chunks;
    double askedMaximum = -1;
    int askedRate = 0;
    int askedChannels = 0;
    int delivered = 0;
    bool cancelled = false;

    bool loadAudioTracks(const QString&) override { return loads; }
    void makeReader() override {
        if (throwsOnMake)
            throw AudioReaderError("no decoder");
    }
    bool setOutput(int rate, int channels) override {
        askedRate = rate;
        askedChannels = channels;
        return acceptsOutput;
    }
    bool startReading(double maximum) override {
        askedMaximum = maximum;
        status_ = starts ? Status::reading : Status::failed;
        return starts;
    }
    std::optional<AudioSampleBuffer> copyNextChunk() override {
        if (endless) {
            QThread::msleep(1);
            return floats({0.5f});
        }
        if (chunks.empty()) {
            status_ = endStatus;
            return std::nullopt;
        }
        ++delivered;
        AudioSampleBuffer chunk = chunks.front();
        chunks.pop_front();
        return chunk;
    }
    Status status() const override { return status_; }
    void cancelReading() override {
        cancelled = true;
        status_ = Status::cancelled;
    }

private:
    Status status_ = Status::unknown;
};
} // namespace

class TestWaveform : public QObject {
    Q_OBJECT
private slots:
    void accumulatorStartsEmpty();
    void capacityAtLeastTwo();
    void accumulatorFolds();
    void levelsAreClamped();
    void silence();
    void longStreamsStayBounded();
    void resampling_data();
    void resampling();
    void barHeights();
    void barsAreCentred();
    void loaderReadsEveryChunk();
    void loaderOutcomes();
    void loaderCancellation();
    void loaderFuture();
};

void TestWaveform::accumulatorStartsEmpty() {
    const WaveformAccumulator waveform(WaveformAccumulator::defaultCapacity);
    QCOMPARE(waveform.capacity(), 240);
    QCOMPARE(waveform.reportsPerBucket(), 1);
    QVERIFY(waveform.buckets().isEmpty());
    QCOMPARE(waveform.pendingCount(), 0);
    QCOMPARE(waveform.pendingPeak(), 0.0f);
    QVERIFY(waveform.isEmpty());
    QVERIFY(!waveform.isSilent());
    QCOMPARE(waveform, WaveformAccumulator());
}

void TestWaveform::capacityAtLeastTwo() {
    QCOMPARE(WaveformAccumulator(1).capacity(), 2);
    QCOMPARE(WaveformAccumulator(-5).capacity(), 2);
    WaveformAccumulator one(1);
    one.add(0.1f);
    one.add(0.2f);
    // Two buckets fold at once, as with capacity 2.
    QCOMPARE(one.samples(), QList<float>{0.2f});
    QCOMPARE(one.reportsPerBucket(), 2);
}

void TestWaveform::accumulatorFolds() {
    WaveformAccumulator waveform(4);
    for (float level : {0.1f, 0.5f, 0.2f})
        waveform.add(level);
    QCOMPARE(waveform.samples(), (QList<float>{0.1f, 0.5f, 0.2f}));
    waveform.add(0.9f);
    QCOMPARE(waveform.samples(), (QList<float>{0.5f, 0.9f}));
    QCOMPARE(waveform.reportsPerBucket(), 2);
    // The partial bucket shows at once, last.
    waveform.add(0.3f);
    QCOMPARE(waveform.samples(), (QList<float>{0.5f, 0.9f, 0.3f}));
    waveform.add(0.1f);
    QCOMPARE(waveform.samples(), (QList<float>{0.5f, 0.9f, 0.3f}));
    QCOMPARE(waveform.pendingCount(), 0);
}

void TestWaveform::levelsAreClamped() {
    WaveformAccumulator waveform;
    waveform.add(1.7f);
    waveform.add(-0.2f);
    waveform.add(std::nanf(""));
    QCOMPARE(waveform.samples(), (QList<float>{1.0f, 0.0f, 0.0f}));
}

void TestWaveform::silence() {
    WaveformAccumulator waveform;
    QVERIFY(!waveform.isSilent());
    waveform.add(0.001f);
    waveform.add(0.0f);
    QVERIFY(waveform.isSilent());
    waveform.add(0.0011f);
    QVERIFY(!waveform.isSilent());
}

void TestWaveform::longStreamsStayBounded() {
    WaveformAccumulator waveform;
    for (int i = 0; i < 100000; ++i)
        waveform.add(i == 50000 ? 1.0f : 0.1f);
    const QList<float> samples = waveform.samples();
    QVERIFY(samples.size() <= 240);
    QVERIFY(samples.size() >= 120);
    // One resolution across the whole stream: the single loud report is still there, about halfway.
    const auto loud = std::find(samples.begin(), samples.end(), 1.0f) - samples.begin();
    QVERIFY(qAbs(double(loud) / samples.size() - 0.5) < 0.02);
}

void TestWaveform::resampling_data() {
    QTest::addColumn<QList<float>>("samples");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("barWidth");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QList<float>>("bars");
    QList<float> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(i / 10.0f);
    QTest::newRow("fewer samples than room") << ten << 100.0 << 2.0 << 1.0 << ten;
    QTest::newRow("no samples") << QList<float>() << 100.0 << 2.0 << 1.0 << QList<float>();
    QTest::newRow("no width") << ten << 0.0 << 2.0 << 1.0 << QList<float>();
    QTest::newRow("no bar width") << ten << 100.0 << 0.0 << 1.0 << QList<float>();
    QTest::newRow("a single sample in no room")
        << QList<float>{0.4f} << 1.0 << 2.0 << 1.0 << QList<float>{0.4f};
    QTest::newRow("no room: one bar of the peak") << ten << 1.0 << 2.0 << 1.0 << QList<float>{0.9f};
    // (11 + 1) / 3 = 4 slots over 10 samples: [0,2) [2,5) [5,7) [7,10).
    QTest::newRow("peaks per slot") << ten << 11.0 << 2.0 << 1.0 << QList<float>{0.1f, 0.4f, 0.6f, 0.9f};
}

void TestWaveform::resampling() {
    QFETCH(QList<float>, samples);
    QFETCH(double, width);
    QFETCH(double, barWidth);
    QFETCH(double, spacing);
    QFETCH(QList<float>, bars);
    QCOMPARE(WaveformView::resample(samples, width, barWidth, spacing), bars);
}

void TestWaveform::barHeights() {
    QList<float> many(500, 0.5f);
    QCOMPARE(WaveformView::resample(many, 100, 2, 1).size(), 33);
    QCOMPARE(WaveformView::barHeight(0.0f, 40), 2.0);
    QCOMPARE(WaveformView::barHeight(0.25f, 40), 20.0);
    QCOMPARE(WaveformView::barHeight(1.0f, 40), 40.0);
    QCOMPARE(WaveformView::barHeight(4.0f, 40), 40.0);
    QCOMPARE(WaveformView::barHeight(-1.0f, 40), 2.0);
}

void TestWaveform::barsAreCentred() {
    const auto bars = WaveformView::barRects({0.25f, 1.0f, 0.0f}, QSizeF(100, 40), 2, 1);
    QCOMPARE(bars.size(), 3);
    // 3 bars of 2 with gaps of 1: 8 points, centred in 100.
    QCOMPARE(bars[0], QRectF(46, 10, 2, 20));
    QCOMPARE(bars[1], QRectF(49, 0, 2, 40));
    QCOMPARE(bars[2], QRectF(52, 19, 2, 2));
}

void TestWaveform::loaderReadsEveryChunk() {
    ScriptedReader reader;
    reader.chunks = {floats({0.2f}), AudioSampleBuffer{AudioSampleFormat::other, QByteArray(4, 0)},
                     floats({0.7f})};
    const auto waveform = AudioWaveformLoader::read(QStringLiteral("/tmp/a.m4a"), reader, {});
    // A chunk in a form the meter does not handle adds nothing.
    QCOMPARE(waveform, std::optional<QList<float>>(QList<float>{0.2f, 0.7f}));
    QCOMPARE(reader.askedRate, 8000);
    QCOMPARE(reader.askedChannels, 1);
    QCOMPARE(reader.askedMaximum, 600.0);
}

void TestWaveform::loaderOutcomes() {
    {
        ScriptedReader reader;
        reader.loads = false;
        QCOMPARE(AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}), std::optional<QList<float>>());
    }
    {
        ScriptedReader reader;
        reader.throwsOnMake = true;
        QVERIFY_THROWS_EXCEPTION(WaveformReaderError,
                                 AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}));
    }
    {
        ScriptedReader reader;
        reader.acceptsOutput = false;
        QCOMPARE(AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}), std::optional<QList<float>>());
    }
    {
        ScriptedReader reader;
        reader.starts = false;
        QCOMPARE(AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}), std::optional<QList<float>>());
    }
    {
        ScriptedReader reader;
        reader.chunks = {floats({0.5f})};
        reader.endStatus = AudioTrackReader::Status::failed;
        QCOMPARE(AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}), std::optional<QList<float>>());
    }
    {
        // Read, but no chunk gave a level: an empty waveform, not none.
        ScriptedReader reader;
        QCOMPARE(AudioWaveformLoader::read(QStringLiteral("/x"), reader, {}),
                 std::optional<QList<float>>(QList<float>()));
    }
}

void TestWaveform::loaderCancellation() {
    ScriptedReader reader;
    for (int i = 0; i < 10; ++i)
        reader.chunks.push_back(floats({0.5f}));
    int asked = 0;
    QVERIFY_THROWS_EXCEPTION(WaveformCancelled, AudioWaveformLoader::read(QStringLiteral("/x"), reader,
                                                                          [&] { return ++asked > 3; }));
    // Checked before every chunk: three were read, and the reader was stopped.
    QCOMPARE(reader.delivered, 3);
    QVERIFY(reader.cancelled);
}

void TestWaveform::loaderFuture() {
    // Each stage installs decoders whose audio readers are the script's.
    std::optional<ScopedBackend<MediaDecoders, FakeMediaDecoders>> decoders;
    const auto readers = [&decoders](std::function<std::unique_ptr<AudioTrackReader>()> make) {
        decoders.reset();
        auto scripted = std::make_shared<FakeMediaDecoders>(Platform::services().backend<MediaDecoders>());
        scripted->makeAudioTrackReader = std::move(make);
        decoders.emplace(std::move(scripted));
    };
    readers([] {
        auto reader = std::make_unique<ScriptedReader>();
        reader->chunks = {floats({0.25f}), floats({0.5f})};
        return reader;
    });
    auto future = AudioWaveformLoader::waveform(QStringLiteral("/x"));
    future.waitForFinished();
    QCOMPARE(future.result(), std::optional<QList<float>>(QList<float>{0.25f, 0.5f}));

    readers([] {
        auto reader = std::make_unique<ScriptedReader>();
        reader->throwsOnMake = true;
        return reader;
    });
    auto failing = AudioWaveformLoader::waveform(QStringLiteral("/x"));
    QVERIFY_THROWS_EXCEPTION(WaveformReaderError, failing.waitForFinished());

    readers([] {
        auto reader = std::make_unique<ScriptedReader>();
        reader->endless = true;
        return reader;
    });
    auto endless = AudioWaveformLoader::waveform(QStringLiteral("/x"));
    QTest::qWait(20);
    endless.cancel();
    // The read stops promptly and delivers nothing.
    endless.waitForFinished();
    QVERIFY(endless.isCanceled());
    QCOMPARE(endless.resultCount(), 0);
}

QTEST_MAIN(TestWaveform)
#include "tst_Waveform.moc"
