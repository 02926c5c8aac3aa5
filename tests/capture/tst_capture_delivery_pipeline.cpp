// The delivery pipeline over a recording output and a real drop-shadow step: the order of
// the steps for each action, a failing step's outcome, and each road's result reaching
// the steps it should.
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/PngWriter.h"
#include "support/FakePlatform.h"

#include <QMutex>
#include <QPainter>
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

// Encodes at once, reports the bytes, then the delivery, as the real sink does in order.
class RecordingOutput final : public CaptureOutputSink {
public:
    QStringList& steps;
    bool encodingFails = false;
    QList<QImage> images;
    QList<QByteArray> encodedDeliveries;
    explicit RecordingOutput(QStringList& log) : steps(log) {}
    void deliver(const CaptureResult& capture, bool copy, Encoded encoded) override {
        const QByteArray png = encodingFails ? QByteArray() : PngWriter::encode(capture.image);
        images << capture.image;
        steps << (copy ? "output copy" : "output");
        if (encoded)
            encoded(png);
        if (!png.isEmpty() && onDelivered)
            onDelivered({CaptureDelivery::Content::image(png, capture.image), std::nullopt, copy,
                         capture.screenRect});
    }
    void deliver(const QByteArray& png, bool copy) override {
        encodedDeliveries << png;
        steps << (copy ? "output encoded copy" : "output encoded");
        if (onDelivered)
            onDelivered({CaptureDelivery::Content::image(png), std::nullopt, copy, std::nullopt});
    }
    void deliver(const QUrl& file) override {
        steps << "output media";
        if (onDelivered)
            onDelivered({CaptureDelivery::Content::media(file), file, true, std::nullopt});
    }
};

class PipelineFixture {
public:
    PipelineFixture() : output(steps) {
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
        CaptureDeliveryPipeline::Steps given;
        given.decoration = decoration.get();
        given.output = &output;
        given.save = [this](const QByteArray& png) {
            steps << "save";
            saved << png;
        };
        given.pin = [this](const QImage& image, const QByteArray& png, std::optional<QRectF> frame) {
            steps << "pin";
            pins << std::make_tuple(image, png, frame);
        };
        given.card = [this](const CaptureDelivery& delivery) {
            steps << "card";
            cards << delivery;
        };
        pipeline = std::make_unique<CaptureDeliveryPipeline>(std::move(given));
        pipeline->wireOutput();
    }
    ~PipelineFixture() { settle(); }

    void setShadow(bool on) { ScreenshotDropShadow::setEnabled(on, *platform.preferences); }
    static void settle() {
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FakePlatform platform;
    QStringList steps;
    RecordingOutput output;
    QMutex lock;
    QList<double> scales;
    bool shadowFails = false;
    QList<QByteArray> saved;
    QList<std::tuple<QImage, QByteArray, std::optional<QRectF>>> pins;
    QList<CaptureDelivery> cards;
    std::unique_ptr<ScreenshotDecoration> decoration;
    std::unique_ptr<CaptureDeliveryPipeline> pipeline;
};

} // namespace

class TestCaptureDeliveryPipeline : public QObject {
    Q_OBJECT

private slots:
    // The steps a finished edit passes, in order, by its action, freshness and the shadow
    // setting; a pin is never shadowed, a cancelled edit goes nowhere.
    void stepsInOrder_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QStringList>("expected");
        const int copy = int(AnnotationAction::copy), save = int(AnnotationAction::save),
                  pin = int(AnnotationAction::pin);
        QTest::newRow("copy") << copy << true << false << QStringList{"output copy", "card"};
        QTest::newRow("shadowed copy")
            << copy << true << true << QStringList{"shadow", "output copy", "card"};
        QTest::newRow("edited copy, not fresh")
            << copy << false << true << QStringList{"output copy", "card"};
        QTest::newRow("shadowed save")
            << save << true << true << QStringList{"shadow", "output", "save", "card"};
        QTest::newRow("pin") << pin << true << true << QStringList{"output", "pin", "card"};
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
        f.pipeline->deliverEdit(action < 0 ? AnnotationResult::cancelled()
                                           : AnnotationResult::finished(image, AnnotationAction(action)),
                                frame, fresh, std::nullopt);
        // The shadow is drawn on a worker: nothing leaves before it is back.
        if (expected.value(0) == "shadow")
            QVERIFY(f.steps.isEmpty());
        PipelineFixture::settle();
        QStringList seen = f.steps;
        if (!f.scales.isEmpty())
            seen.prepend("shadow");
        QCOMPARE(seen, expected);
        if (expected.isEmpty())
            return;
        const bool isShadowed = expected.contains("shadow");
        QCOMPARE(f.output.images.value(0), isShadowed ? shadowed(image) : image);
        // At the scale of the screen under the frame.
        if (isShadowed)
            QCOMPARE(f.scales, QList<double>{2.0});
        const QByteArray png = f.cards.value(0).content.png;
        if (expected.contains("save"))
            QCOMPARE(f.saved, QList<QByteArray>{png});
        if (expected.contains("pin")) {
            QCOMPARE(std::get<0>(f.pins.value(0)), image);
            QCOMPARE(std::get<1>(f.pins.value(0)), png);
            QCOMPARE(std::get<2>(f.pins.value(0)), std::optional<QRectF>(frame));
        }
    }

    // A failing shadow sends the capture out plain and remembers nothing; a failing encode
    // opens no save panel and makes no sticker.
    void failingSteps_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("shadowFails");
        QTest::addColumn<bool>("encodingFails");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("shadow fails")
            << int(AnnotationAction::copy) << true << false << QStringList{"output copy", "card"};
        QTest::newRow("encode fails, save")
            << int(AnnotationAction::save) << false << true << QStringList{"output"};
        QTest::newRow("encode fails, pin")
            << int(AnnotationAction::pin) << false << true << QStringList{"output"};
    }
    void failingSteps() {
        QFETCH(int, action);
        QFETCH(bool, shadowFails);
        QFETCH(bool, encodingFails);
        QFETCH(QStringList, expected);
        PipelineFixture f;
        // Only the shadow's own row draws one.
        f.setShadow(shadowFails);
        f.shadowFails = shadowFails;
        f.output.encodingFails = encodingFails;
        const QImage image = imageOf(Qt::red);
        f.pipeline->deliverEdit(AnnotationResult::finished(image, AnnotationAction(action)), std::nullopt,
                                true, 1.0);
        PipelineFixture::settle();
        QCOMPARE(f.steps, expected);
        QCOMPARE(f.output.images, QList<QImage>{image});
        QVERIFY(f.decoration->undecoratedCaptures().isEmpty());
        QVERIFY(f.saved.isEmpty());
        QVERIFY(f.pins.isEmpty());
    }

    // Each road's result: an encoded scroll capture is decoded and shadowed when the
    // shadow is on, and goes out as it came when the shadow fails; a snapshot is never
    // shadowed; a recording reaches the output and its card.
    void roads_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<bool>("shadowFails");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("scroll") << "scroll" << false << false << QStringList{"output encoded copy", "card"};
        QTest::newRow("shadowed scroll") << "scroll" << true << false << QStringList{"output copy", "card"};
        QTest::newRow("scroll, shadow fails")
            << "scroll" << true << true << QStringList{"output encoded copy", "card"};
        QTest::newRow("snapshot") << "snapshot" << true << false
                                  << QStringList{"output encoded copy", "card"};
        QTest::newRow("recording") << "recording" << true << false << QStringList{"output media", "card"};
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
            f.pipeline->deliverEncoded(png, 2, true);
        else if (road == "snapshot")
            f.pipeline->deliverEncoded(png, 1, false);
        else
            f.pipeline->deliverMedia(QUrl::fromLocalFile(QStringLiteral("/tmp/Rec.mp4")));
        PipelineFixture::settle();
        QCOMPARE(f.steps, expected);
        if (expected.contains("output encoded copy"))
            QCOMPARE(f.output.encodedDeliveries, QList<QByteArray>{png});
        if (expected.contains("output copy")) {
            QCOMPARE(f.scales, QList<double>{2.0});
            QCOMPARE(f.output.images.value(0).size(), QSize(32, 62));
            // The decoded plain capture is remembered for the card.
            QCOMPARE(f.decoration->undecoratedCaptures().size(), qsizetype(1));
        }
    }

    // A result whose shadow comes back after the pipeline has gone goes nowhere.
    void lateResultsAreDropped() {
        PipelineFixture f;
        f.setShadow(true);
        f.pipeline->deliverEdit(AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::copy),
                                std::nullopt, true, std::nullopt);
        f.pipeline.reset();
        PipelineFixture::settle();
        QVERIFY(f.steps.isEmpty());
    }
};

QTEST_MAIN(TestCaptureDeliveryPipeline)
#include "tst_capture_delivery_pipeline.moc"
