// The library's metadata cache: what is read from images and media files, one read per
// file at a time, failures kept, a removed entry read again; and the summary texts.
#include "library/CaptureMetadataCache.h"
#include "platform/fake/FakeMediaDecoders.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <semaphore>

using Metadata = CaptureMetadataCache::Metadata;

namespace {

RecentCaptureEntry entry(const QString& path) {
    return {QUrl::fromLocalFile(path), QDateTime(), 0};
}

} // namespace

class TestLibraryMetadata : public QObject {
    Q_OBJECT
private slots:
    void summaries_data();
    void summaries();
    void imageSizeFromHeader();
    void mediaTimeline_data();
    void mediaTimeline();
    void oneReadInFlightThenStored();
    void failureIsStoredAndNotReadAgain();
    void removedEntryIsReadAgain();

private:
    QTemporaryDir folder;
};

void TestLibraryMetadata::summaries_data() {
    QTest::addColumn<Metadata>("metadata");
    QTest::addColumn<QString>("summary");
    QTest::newRow("image") << Metadata{QSizeF(1920, 1080), std::nullopt}
                           << QStringLiteral("1920 \u00d7 1080");
    QTest::newRow("fractions dropped")
        << Metadata{QSizeF(99.9, 10.5), std::nullopt} << QStringLiteral("99 \u00d7 10");
    QTest::newRow("movie shows its length") << Metadata{QSizeF(1280, 720), 75.4} << QStringLiteral("1:15");
    QTest::newRow("audio") << Metadata{std::nullopt, 3600.0} << QStringLiteral("60:00");
    QTest::newRow("nothing read") << Metadata{} << QString();
}

void TestLibraryMetadata::summaries() {
    QFETCH(Metadata, metadata);
    QFETCH(QString, summary);
    QCOMPARE(metadata.summary().value_or(QString()), summary);
    QCOMPARE(metadata.summary().has_value(), !summary.isEmpty());
}

void TestLibraryMetadata::imageSizeFromHeader() {
    const QString path = folder.filePath("shot.png");
    QImage(1920, 1080, QImage::Format_RGB32).save(path);
    FakeMediaDecoders decoders;
    QCOMPARE(CaptureMetadataCache::read(QUrl::fromLocalFile(path), false, decoders),
             (Metadata{QSizeF(1920, 1080), std::nullopt}));
    QCOMPARE(CaptureMetadataCache::read(QUrl::fromLocalFile(folder.filePath("missing.png")), false, decoders),
             Metadata{});
}

void TestLibraryMetadata::mediaTimeline_data() {
    QTest::addColumn<MediaTimeline>("timeline");
    QTest::addColumn<Metadata>("metadata");
    QTest::newRow("movie") << MediaTimeline{75.4, QSizeF(1280, 720)} << Metadata{QSizeF(1280, 720), 75.4};
    QTest::newRow("audio") << MediaTimeline{12.0, std::nullopt} << Metadata{std::nullopt, 12.0};
    QTest::newRow("length unreadable")
        << MediaTimeline{std::nullopt, QSizeF(640, 480)} << Metadata{QSizeF(640, 480), std::nullopt};
    QTest::newRow("length not finite") << MediaTimeline{qInf(), std::nullopt} << Metadata{};
    QTest::newRow("zero width") << MediaTimeline{1.0, QSizeF(0, 480)} << Metadata{std::nullopt, 1.0};
}

void TestLibraryMetadata::mediaTimeline() {
    QFETCH(MediaTimeline, timeline);
    FakeMediaDecoders decoders;
    decoders.makeTimeline = [&](const QString&) { return timeline; };
    QTEST(CaptureMetadataCache::read(QUrl::fromLocalFile("/x/clip.mov"), true, decoders), "metadata");
}

void TestLibraryMetadata::oneReadInFlightThenStored() {
    FakeMediaDecoders decoders;
    std::atomic<int> reads = 0;
    std::binary_semaphore release(0);
    decoders.makeTimeline = [&](const QString&) {
        ++reads;
        release.acquire();
        return MediaTimeline{5.0, std::nullopt};
    };
    CaptureMetadataCache cache(decoders);
    QSignalSpy changed(&cache, &CaptureMetadataCache::changed);
    const RecentCaptureEntry clip = entry("/x/clip.mov");
    cache.load(clip);
    cache.load(clip);
    QVERIFY(cache.isReading(clip.url));
    QVERIFY(cache.byURL().isEmpty());
    release.release();
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(reads.load(), 1);
    QVERIFY(!cache.isReading(clip.url));
    QCOMPARE(cache.metadata(clip.url), (Metadata{std::nullopt, 5.0}));
}

void TestLibraryMetadata::failureIsStoredAndNotReadAgain() {
    FakeMediaDecoders decoders;
    CaptureMetadataCache cache(decoders);
    QSignalSpy changed(&cache, &CaptureMetadataCache::changed);
    const RecentCaptureEntry broken = entry(folder.filePath("broken.png"));
    QFile file(broken.url.toLocalFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    cache.load(broken);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(cache.metadata(broken.url), Metadata{});
    // Now a picture; the stored failure still stands.
    QImage(4, 3, QImage::Format_RGB32).save(broken.url.toLocalFile(), "PNG");
    cache.load(broken);
    QVERIFY(!cache.isReading(broken.url));
    QCOMPARE(cache.metadata(broken.url), Metadata{});
}

void TestLibraryMetadata::removedEntryIsReadAgain() {
    FakeMediaDecoders decoders;
    std::atomic<int> reads = 0;
    decoders.makeTimeline = [&](const QString&) { return MediaTimeline{double(++reads), std::nullopt}; };
    CaptureMetadataCache cache(decoders);
    const RecentCaptureEntry clip = entry("/x/voice.m4a");
    cache.load(clip);
    QTRY_VERIFY(cache.metadata(clip.url).has_value());
    cache.remove(clip.url);
    QVERIFY(!cache.metadata(clip.url));
    cache.load(clip);
    QTRY_COMPARE(cache.metadata(clip.url), (Metadata{std::nullopt, 2.0}));
}

QTEST_GUILESS_MAIN(TestLibraryMetadata)
#include "tst_library_metadata.moc"
