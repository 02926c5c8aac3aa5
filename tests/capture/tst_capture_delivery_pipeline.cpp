// The delivery pipeline over recording clipboard and recents steps, a real file writer
// into a temporary folder and a real drop-shadow step: the order of the steps for each
// action, a failing step's outcome, and each road's result reaching the steps it should.
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureRecents.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/PngWriter.h"
#include "shared/localization/Localization.h"
#include "support/FakePlatform.h"

#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

QImage imageOf(const QColor& color, QSize size = QSize(4, 3)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// One magenta pixel round the picture.
QImage shadowed(const QImage& image) {
    QImage out(image.width() + 2, image.height() + 2, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::magenta);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(1, 1, image);
    return out;
}

// The clipboard step, which may refuse.
class RecordingClipboard final : public CaptureClipboardWriter {
public:
    explicit RecordingClipboard(QStringList& log) : steps(log) {}
    QStringList& steps;
    bool refuses = false;
    QList<QByteArray> pngs;
    bool writePNG(const QByteArray& png) override {
        steps << (refuses ? "clipboard refused" : "clipboard");
        pngs << png;
        return !refuses;
    }
    bool writeFile(const QUrl&) override {
        steps << "clipboard file";
        return !refuses;
    }
};

// The recent captures; a file recorded before it is on disk would show as such.
class RecordingRecents final : public CaptureRecents {
public:
    explicit RecordingRecents(QStringList& log) : steps(log) {}
    QStringList& steps;
    QList<QUrl> files;
    void record(const QUrl& file) override {
        const bool media = !file.toLocalFile().endsWith(QStringLiteral(".png"));
        steps << (media || QFileInfo::exists(file.toLocalFile()) ? "recents" : "recents before the file");
        files << file;
    }
};

class PipelineFixture {
public:
    PipelineFixture() : clipboard(steps), recents(steps) {
        platform.screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900), 25, 70, 2)});
        platform.install();
        decoration = std::make_unique<ScreenshotDecoration>(
            *platform.preferences, *platform.screens,
            [this](const QImage& image, double scale) -> std::optional<QImage> {
                QMutexLocker locked(&lock);
                scales << scale;
                if (shadowFails)
                    return std::nullopt;
                return shadowed(image);
            });
        // Both run on the writer's queue.
        files = std::make_unique<CaptureFileWriter>(
            *platform.preferences, [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); },
            [this](const QByteArray& png, const QDateTime&) -> CaptureFileOutcome {
                QMutexLocker locked(&lock);
                written << png;
                if (writeFails)
                    return writeFailure;
                QSaveFile file(folder.filePath(QStringLiteral("Capture %1.png").arg(written.size())));
                if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
                    return CaptureFileOutcome();
                return CaptureFileOutcome(file.fileName());
            },
            [this](const QImage& image) {
                QMutexLocker locked(&lock);
                images << image;
                return encodingFails ? QByteArray() : PngWriter::encode(image);
            });
        CaptureDeliveryPipeline::Steps given;
        given.decoration = decoration.get();
        given.files = files.get();
        given.clipboard = &clipboard;
        given.recents = &recents;
        given.save = [this](const QByteArray& png) {
            steps << "save";
            saved << png;
        };
        given.showToast = [this](const QString& text, double) {
            steps << (text == L(QStringLiteral("brenza.toast.saveFailed")) ? "save failed" : text);
        };
        pipeline = std::make_unique<CaptureDeliveryPipeline>(std::move(given), [this](CaptureDelivering&) {
            CaptureDeliveryPipeline::Outlets outlets;
            outlets.pin = [this](const QImage& image, const QByteArray& png, std::optional<QRectF> frame) {
                steps << "pin";
                pins << std::make_tuple(image, png, frame);
            };
            outlets.card = [this](const CaptureDelivery& delivery) {
                steps << "card";
                cards << delivery;
            };
            return outlets;
        });
    }
    ~PipelineFixture() { settle(); }

    void deliverEdit(const AnnotationResult& result, std::optional<QRectF> frame, bool freshCapture,
                     std::optional<double> scale) {
        pipeline->deliver(CaptureDeliveryRequest::edit(result, frame, freshCapture, scale));
    }

    void setShadow(bool on) { ScreenshotDropShadow::setEnabled(on, *platform.preferences); }
    // The shadow's worker, the writer's queue and the reports of each, in turn.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            if (files)
                files->waitForWrites();
            for (int j = 0; j < 3; ++j)
                QCoreApplication::processEvents();
        }
    }

    FakePlatform platform;
    QTemporaryDir folder;
    QStringList steps;
    RecordingClipboard clipboard;
    RecordingRecents recents;
    QMutex lock;
    QList<double> scales;
    QList<QImage> images;
    QList<QByteArray> written;
    bool shadowFails = false;
    bool encodingFails = false;
    bool writeFails = false;
    // What a failing write knows.
    CaptureFileOutcome writeFailure;
    QList<QByteArray> saved;
    QList<std::tuple<QImage, QByteArray, std::optional<QRectF>>> pins;
    QList<CaptureDelivery> cards;
    std::unique_ptr<ScreenshotDecoration> decoration;
    std::unique_ptr<CaptureFileWriter> files;
    std::unique_ptr<CaptureDeliveryPipeline> pipeline;
};

} // namespace

class TestCaptureDeliveryPipeline : public QObject {
    Q_OBJECT

private slots:
    // The steps a finished edit passes, in order, by its action, freshness and the shadow
    // setting: the clipboard (a copy), the save panel or a sticker as soon as the bytes
    // exist, the recent captures once the file is on disk, then the card. A pin is never
    // shadowed, a cancelled edit goes nowhere.
    void stepsInOrder_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QStringList>("expected");
        const int copy = int(AnnotationAction::copy), save = int(AnnotationAction::save),
                  pin = int(AnnotationAction::pin);
        QTest::newRow("copy") << copy << true << false << QStringList{"clipboard", "recents", "card"};
        QTest::newRow("shadowed copy")
            << copy << true << true << QStringList{"shadow", "clipboard", "recents", "card"};
        QTest::newRow("edited copy, not fresh")
            << copy << false << true << QStringList{"clipboard", "recents", "card"};
        QTest::newRow("shadowed save")
            << save << true << true << QStringList{"shadow", "save", "recents", "card"};
        QTest::newRow("pin") << pin << true << true << QStringList{"pin", "recents", "card"};
        QTest::newRow("cancelled") << -1 << true << true << QStringList{};
    }
    void stepsInOrder() {
        QFETCH(int, action);
        QFETCH(bool, fresh);
        QFETCH(bool, shadow);
        QFETCH(QStringList, expected);
        PipelineFixture f;
        f.setShadow(shadow);
        const QImage image = imageOf(Qt::blue);
        const QRectF frame(100, 200, 4, 3);
        f.deliverEdit(action < 0 ? AnnotationResult::cancelled()
                                 : AnnotationResult::finished(image, AnnotationAction(action)),
                      frame, fresh, std::nullopt);
        // Encoding, writing and the shadow happen off the main thread: nothing leaves
        // before they are back.
        QVERIFY(f.steps.isEmpty());
        f.settle();
        QStringList seen = f.steps;
        if (!f.scales.isEmpty())
            seen.prepend("shadow");
        QCOMPARE(seen, expected);
        if (expected.isEmpty())
            return;
        const bool isShadowed = expected.contains("shadow");
        // One encode; the file, the clipboard, the panel, the sticker and the card all get
        // its bytes.
        QCOMPARE(f.images, QList<QImage>{isShadowed ? shadowed(image) : image});
        QCOMPARE(f.written.size(), qsizetype(1));
        const QByteArray png = f.written.first();
        // At the scale of the screen under the frame.
        if (isShadowed)
            QCOMPARE(f.scales, QList<double>{2.0});
        const CaptureDelivery& card = f.cards.value(0);
        QCOMPARE(card.content.png, png);
        QCOMPARE(card.content.pixels, f.images.first());
        QCOMPARE(card.fileURL, std::optional<QUrl>(f.recents.files.value(0)));
        QCOMPARE(card.copiedToClipboard, expected.contains("clipboard"));
        if (expected.contains("clipboard"))
            QCOMPARE(f.clipboard.pngs, QList<QByteArray>{png});
        if (expected.contains("save"))
            QCOMPARE(f.saved, QList<QByteArray>{png});
        if (expected.contains("pin")) {
            QCOMPARE(std::get<0>(f.pins.value(0)), image);
            QCOMPARE(std::get<1>(f.pins.value(0)), png);
            QCOMPARE(std::get<2>(f.pins.value(0)), std::optional<QRectF>(frame));
        }
    }

    // A failing step's outcome: a failing shadow sends the capture out plain and
    // remembers nothing; a failing encode says so and writes no file, opens no save panel,
    // makes no sticker and no card; a failing write says so, records nothing, keeps the
    // copy and still shows the card, without a file; a clipboard that refuses the copy
    // keeps the file.
    void failingSteps_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expected");
        const int copy = int(AnnotationAction::copy);
        QTest::newRow("shadow fails") << copy << "shadow" << QStringList{"clipboard", "recents", "card"};
        QTest::newRow("encode fails, copy") << copy << "encode" << QStringList{"save failed"};
        QTest::newRow("encode fails, save")
            << int(AnnotationAction::save) << "encode" << QStringList{"save failed"};
        QTest::newRow("encode fails, pin")
            << int(AnnotationAction::pin) << "encode" << QStringList{"save failed"};
        QTest::newRow("write fails") << copy << "write" << QStringList{"clipboard", "save failed", "card"};
        QTest::newRow("write fails, folder and reason known")
            << copy << "write: /home/u/Pictures/Brenza|Permission denied"
            << QStringList{"clipboard",
                           "Couldn’t save the capture in /home/u/Pictures/Brenza: Permission denied", "card"};
        QTest::newRow("write fails, folder not made")
            << copy << "write: |could not create /home/u/Pictures/Brenza"
            << QStringList{"clipboard", "Couldn’t save the capture: could not create /home/u/Pictures/Brenza",
                           "card"};
        QTest::newRow("clipboard refuses")
            << copy << "clipboard" << QStringList{"clipboard refused", "recents", "card"};
    }
    void failingSteps() {
        QFETCH(int, action);
        QFETCH(QString, failing);
        QFETCH(QStringList, expected);
        PipelineFixture f;
        // Only the shadow's own row draws one.
        f.setShadow(failing == "shadow");
        f.shadowFails = failing == "shadow";
        f.encodingFails = failing == "encode";
        f.writeFails = failing.startsWith("write");
        if (failing.startsWith("write: ")) {
            const QStringList known = failing.mid(7).split('|');
            f.writeFailure = CaptureFileOutcome::failed(known.value(0), known.value(1));
        }
        f.clipboard.refuses = failing == "clipboard";
        const QImage image = imageOf(Qt::red);
        f.deliverEdit(AnnotationResult::finished(image, AnnotationAction(action)), std::nullopt, true, 1.0);
        f.settle();
        QCOMPARE(f.steps, expected);
        QCOMPARE(f.images, QList<QImage>{image});
        QVERIFY(f.decoration->undecoratedCaptures().isEmpty());
        QVERIFY(f.saved.isEmpty());
        QVERIFY(f.pins.isEmpty());
        QCOMPARE(f.written.size(), qsizetype(failing == "encode" ? 0 : 1));
        if (expected.contains("card")) {
            const CaptureDelivery& card = f.cards.first();
            QCOMPARE(card.fileURL.has_value(), !f.writeFails);
            QCOMPARE(card.content.png, f.written.first());
        }
        if (failing == "clipboard") {
            QFile file(f.recents.files.value(0).toLocalFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), f.written.first());
        }
    }

    // Each road's result: an encoded scroll capture is decoded and shadowed when the
    // shadow is on, and goes out as it came when the shadow fails; a snapshot is never
    // shadowed; a recording is recorded, copied as a file and carded at once.
    void roads_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<bool>("shadowFails");
        QTest::addColumn<QStringList>("expected");
        const QStringList copied{"clipboard", "recents", "card"};
        QTest::newRow("scroll") << "scroll" << false << false << copied;
        QTest::newRow("shadowed scroll") << "scroll" << true << false << copied;
        QTest::newRow("scroll, shadow fails") << "scroll" << true << true << copied;
        QTest::newRow("snapshot") << "snapshot" << true << false << copied;
        QTest::newRow("recording") << "recording" << true << false
                                   << QStringList{"recents", "clipboard file", "card"};
    }
    void roads() {
        QFETCH(QString, road);
        QFETCH(bool, shadow);
        QFETCH(bool, shadowFails);
        QFETCH(QStringList, expected);
        PipelineFixture f;
        f.setShadow(shadow);
        f.shadowFails = shadowFails;
        const QImage image = imageOf(Qt::green, QSize(30, 60));
        const QByteArray png = PngWriter::encode(image);
        if (road == "scroll")
            f.pipeline->deliver(CaptureDeliveryRequest::encoded(png, 2, true));
        else if (road == "snapshot")
            f.pipeline->deliver(CaptureDeliveryRequest::encoded(png, 1, false));
        else
            f.pipeline->deliver(
                CaptureDeliveryRequest::media(QUrl::fromLocalFile(QStringLiteral("/tmp/Rec.mp4"))));
        f.settle();
        QCOMPARE(f.steps, expected);
        if (road == "recording")
            return;
        const bool decorated = road == "scroll" && shadow && !shadowFails;
        if (decorated) {
            QCOMPARE(f.scales, QList<double>{2.0});
            QCOMPARE(f.images.value(0).size(), QSize(32, 62));
            // The decoded plain capture is remembered for the card.
            QCOMPARE(f.decoration->undecoratedCaptures().size(), qsizetype(1));
        } else {
            // Bytes encoded already are written as they came.
            QVERIFY(f.images.isEmpty());
            QCOMPARE(f.written, QList<QByteArray>{png});
        }
        QCOMPARE(f.clipboard.pngs, f.written);
    }

    // A result whose shadow comes back after the pipeline has gone goes nowhere.
    void lateResultsAreDropped() {
        PipelineFixture f;
        f.setShadow(true);
        f.deliverEdit(AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::copy), std::nullopt,
                      true, std::nullopt);
        f.pipeline.reset();
        f.settle();
        QVERIFY(f.steps.isEmpty());
    }
};

QTEST_MAIN(TestCaptureDeliveryPipeline)
#include "tst_capture_delivery_pipeline.moc"
