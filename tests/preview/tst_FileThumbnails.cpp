#include "platform/Platform.h"
#include "platform/fake/ScriptedThumbnailGenerator.h"
#include "platform/linux/ContentThumbnailGenerator.h"
#include "preview/FileThumbnails.h"
#include "shared/services/ImageDownsampler.h"
#include "support/ScopedBackend.h"

#include <QFuture>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

template <typename T> T await(QFuture<T> future) {
    // result() would block the event loop that finishes the future, so wait with it running first.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000))
        qWarning("still waiting for the future after 60 s");
    return future.result();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data = "content") {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return file.fileName();
}

QImage solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

class TestServicesThumbnails : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void representationsAndFallback();
    void scaleBelowOneCountsAsOne();
    void cacheKey();
    void cacheRegeneratesAfterTheFileChanges();
    void cacheKeepsAtMost48();
    void contentThumbnails();

private:
    QTemporaryDir dir_;
    std::shared_ptr<ScriptedThumbnailGenerator> generator_;
    std::unique_ptr<ScopedBackend<ThumbnailGenerating, ScriptedThumbnailGenerator>> installed_;
};

void TestServicesThumbnails::init() {
    generator_ = std::make_shared<ScriptedThumbnailGenerator>();
    generator_->answer =
        ThumbnailRepresentation{solid(8, 8, Qt::red), ThumbnailRepresentationType::thumbnail};
    installed_ = std::make_unique<ScopedBackend<ThumbnailGenerating, ScriptedThumbnailGenerator>>(generator_);
}

void TestServicesThumbnails::cleanup() {
    installed_.reset();
}

void TestServicesThumbnails::representationsAndFallback() {
    const QString path = writeFile(dir_, "a.bin");
    auto result = await(FileThumbnails::generateDetailed(path, 512, 2));
    QVERIFY(!result.isFileIcon);
    QCOMPARE(result.image.pixelColor(0, 0), QColor(Qt::red));
    generator_->answer =
        ThumbnailRepresentation{solid(8, 8, Qt::blue), ThumbnailRepresentationType::lowQualityThumbnail};
    QVERIFY(!await(FileThumbnails::generateDetailed(path, 512, 2)).isFileIcon);
    generator_->answer = ThumbnailRepresentation{solid(8, 8, Qt::blue), ThumbnailRepresentationType::icon};
    QVERIFY(await(FileThumbnails::generateDetailed(path, 512, 2)).isFileIcon);
    // An error gives the desktop's icon for the path, at the box size.
    generator_->answer.reset();
    result = await(FileThumbnails::generateDetailed(path, 64, 2));
    QVERIFY(result.isFileIcon);
    QCOMPARE(result.image.size(), QSize(128, 128));
    QCOMPARE(generator_->iconPaths(), QStringList{path});
    QCOMPARE(await(FileThumbnails::generate(path, 64, 2)).size(), QSize(128, 128));
}

void TestServicesThumbnails::scaleBelowOneCountsAsOne() {
    const QString path = writeFile(dir_, "half.bin");
    await(FileThumbnails::generateDetailed(path, 256, 0.5));
    QCOMPARE(generator_->requests().size(), 1);
    QCOMPARE(generator_->requests().first().scale, 1.0);
    QCOMPARE(generator_->requests().first().size, 256.0);
    QCOMPARE(generator_->requests().first().fileURL, QUrl::fromLocalFile(path));
}

void TestServicesThumbnails::cacheKey() {
    QCOMPARE(FileThumbnails::cacheKey("/a/b.png", 1700000000.25, 512.9, 2.7),
             QStringLiteral("/a/b.png|1700000000.25|512|2"));
    QCOMPARE(FileThumbnails::cacheKey("/a", 1700000000, 64, 0.5), QStringLiteral("/a|1700000000|64|0"));
}

void TestServicesThumbnails::cacheRegeneratesAfterTheFileChanges() {
    QCOMPARE(await(FileThumbnails::cachedDetailed(dir_.filePath("missing"), 512, 2)), std::nullopt);
    QVERIFY(generator_->requests().isEmpty());

    const QString path = writeFile(dir_, "cached.bin");
    QVERIFY(await(FileThumbnails::cachedDetailed(path, 512, 2)));
    QVERIFY(await(FileThumbnails::cachedDetailed(path, 512, 2)));
    QCOMPARE(generator_->requests().size(), 1);
    // Another box size is another entry.
    await(FileThumbnails::cachedDetailed(path, 256, 2));
    QCOMPARE(generator_->requests().size(), 2);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QFileInfo(path).lastModified().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    generator_->answer =
        ThumbnailRepresentation{solid(8, 8, Qt::green), ThumbnailRepresentationType::thumbnail};
    const auto fresh = await(FileThumbnails::cachedDetailed(path, 512, 2));
    QCOMPARE(generator_->requests().size(), 3);
    QCOMPARE(fresh->image.pixelColor(0, 0), QColor(Qt::green));
}

void TestServicesThumbnails::cacheKeepsAtMost48() {
    QStringList paths;
    for (int i = 0; i < FileThumbnails::cacheCountLimit + 1; ++i) {
        paths.append(writeFile(dir_, QStringLiteral("many-%1.bin").arg(i)));
        await(FileThumbnails::cachedDetailed(paths.last(), 100, 1));
    }
    QCOMPARE(generator_->requests().size(), 49);
    // The newest stays; the oldest made room.
    await(FileThumbnails::cachedDetailed(paths.last(), 100, 1));
    QCOMPARE(generator_->requests().size(), 49);
    await(FileThumbnails::cachedDetailed(paths.first(), 100, 1));
    QCOMPARE(generator_->requests().size(), 50);
}

void TestServicesThumbnails::contentThumbnails() {
    ContentThumbnailGenerator generator(ImageDownsampler::fileDecoder());
    QImage picture(1200, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir_.filePath("wide.png")));
    auto best =
        await(generator.generateBestRepresentation(QUrl::fromLocalFile(dir_.filePath("wide.png")), 100, 2));
    QVERIFY(best);
    QCOMPARE(best->type, ThumbnailRepresentationType::thumbnail);
    QCOMPARE(best->image.size(), QSize(200, 100));

    {
        QPdfWriter pdf(dir_.filePath("doc.pdf"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
    }
    best = await(generator.generateBestRepresentation(QUrl::fromLocalFile(dir_.filePath("doc.pdf")), 100, 1));
    QVERIFY(best);
    QCOMPARE(best->type, ThumbnailRepresentationType::thumbnail);
    QCOMPARE(best->image.height(), 100);
    QCOMPARE(best->image.width(), 71);

    best =
        await(generator.generateBestRepresentation(QUrl::fromLocalFile(writeFile(dir_, "data.xyz")), 32, 1));
    QVERIFY(best);
    QCOMPARE(best->type, ThumbnailRepresentationType::icon);
    QCOMPARE(best->image.size(), QSize(32, 32));
    QVERIFY(!await(generator.generateBestRepresentation(QUrl::fromLocalFile(dir_.filePath("gone")), 32, 1)));
    QVERIFY(!generator.fileIcon(dir_.filePath("gone.txt"), 48).isNull());
    QVERIFY(!generator.fileIcon(dir_.path(), 48).isNull());

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        QSKIP("ffmpeg is not installed to make a movie");
    const QString movie = dir_.filePath("clip.mp4");
    QProcess make;
    make.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=320x240:d=1", "-pix_fmt",
                        "yuv420p", movie});
    QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
    best = await(generator.generateBestRepresentation(QUrl::fromLocalFile(movie), 80, 1));
    QVERIFY(best);
    QCOMPARE(best->type, ThumbnailRepresentationType::thumbnail);
    QCOMPARE(best->image.size(), QSize(80, 60));
    QVERIFY(qRed(best->image.pixel(40, 30)) > 200);
}

QTEST_MAIN(TestServicesThumbnails)
#include "tst_FileThumbnails.moc"
