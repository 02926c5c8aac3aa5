// The sticker route over a sticker manager that keeps what it is asked: pinned content
// cascading, a card's pin, and the clipboard read on a worker for pinning or editing.
#include "stickers/route/StickerRoute.h"

#include "capture/DeliveryRequestLog.h"
#include "capture/card/CaptureCardActions.h"
#include "platform/ClipboardTypes.h"
#include "platform/PngWriter.h"
#include "shared/localization/Localization.h"
#include "stickers/FakeStickerPinning.h"
#include "support/FakePlatform.h"

#include <QFileInfo>
#include <QTest>
#include <QThreadPool>

namespace {

QImage imageOf(const QColor& color, QSize size = QSize(4, 3)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QByteArray pngOf(const QColor& color, QSize size = QSize(4, 3)) {
    return PngWriter::encode(imageOf(color, size));
}

} // namespace

class TestStickerRoute : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> platform;
    QStringList log;
    DeliveryRequestLog delivery;
    FakeStickers* stickers = nullptr;
    std::unique_ptr<StickerRoute> route;

private slots:
    void init() {
        platform = std::make_unique<FakePlatform>();
        platform->install();
        auto made = std::make_unique<FakeStickers>(log);
        stickers = made.get();
        route = std::make_unique<StickerRoute>(
            std::move(made), *platform->clipboard, *platform->systemSound,
            [](const QString&, int) -> std::optional<QImage> { return std::nullopt; }, delivery);
    }
    void cleanup() {
        route.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        platform.reset();
    }

    // Three stickers cascade 28 points apart, near no window; only the last may take the
    // keyboard.
    void pinCascades() {
        route->pin({});
        QVERIFY(stickers->pins.isEmpty());

        route->pin({StickerPayload(), StickerPayload(), StickerPayload()});
        const QList<bool> keys{false, false, true};
        QCOMPARE(stickers->pins.size(), qsizetype(3));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stickers->pins.at(i).offset, 28.0 * i);
            QCOMPARE(stickers->pins.at(i).mayTakeFocus, keys.at(i));
            QCOMPARE(stickers->pins.at(i).near, nullptr);
            QCOMPARE(stickers->pins.at(i).frame, std::nullopt);
        }
    }

    // A card's pin becomes an image sticker at the card's frame, at once: a plain capture is
    // pinned as pixels whose PNG nothing has asked for yet, made by the program's one PNG
    // writer when it is; a file keeps its name and path; a movie plays over its first frame.
    void cardPinsBecomeStickers_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain capture") << "plain";
        QTest::newRow("screenshot file") << "file";
        QTest::newRow("movie") << "movie";
    }
    void cardPinsBecomeStickers() {
        QFETCH(QString, kind);
        const QImage image = imageOf(Qt::blue, QSize(64, 36));
        const QByteArray png = pngOf(Qt::blue, QSize(64, 36));
        const QString path =
            kind == "movie" ? QStringLiteral("/tmp/Rec.mp4") : QStringLiteral("/tmp/Shot.png");
        const QRectF at(100, 100, 320, 180);
        CaptureCardPin pin{image, std::nullopt, std::nullopt, kind == "movie", at};
        if (kind != "plain") {
            pin.png = png;
            pin.fileURL = QUrl::fromLocalFile(path);
        }
        route->pinCard(pin);
        QCOMPARE(stickers->pins.size(), qsizetype(1));
        const FakeStickers::Pin& sticker = stickers->pins[0];
        QCOMPARE(sticker.frame, std::optional<QRectF>(at));
        QVERIFY(sticker.mayTakeFocus);
        const StickerImagePayload& payload = *sticker.payload.image();
        QCOMPARE(payload.image, image);
        QCOMPARE(payload.pasteboardType, ClipboardTypes::png);
        QCOMPARE(payload.displayPointSize, std::optional<QSizeF>(at.size()));
        if (kind == "plain") {
            QVERIFY(!payload.data.isRequested());
            QCOMPARE(payload.data.waitForBytes(), PngWriter::encode(image));
            QCOMPARE(payload.title, L(QStringLiteral("menu.screenshot")));
            QCOMPARE(payload.source, StickerImagePayload::Source::imageData());
        } else {
            QCOMPARE(payload.data.givenBytes(), png);
            QCOMPARE(payload.title, QFileInfo(path).fileName());
            QCOMPARE(payload.source, StickerImagePayload::Source::imageFile(path));
        }
        QCOMPARE(payload.videoPath, kind == "movie" ? std::optional<QString>(path) : std::nullopt);
    }

    // Nothing to edit beeps: no picture, or no picture on the clipboard.
    void nothingToEditBeeps() {
        route->annotate(QImage(), 1, false, false);
        QCOMPARE(platform->systemSound->beeps, 1);
        // Text only on the clipboard.
        platform->clipboard->simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "words"}})});
        route->annotateClipboardImage();
        QTRY_COMPARE(platform->systemSound->beeps, 2);
        QVERIFY(stickers->edited.isEmpty());

        platform->clipboard->simulateForeignWrite({ClipboardItem({{ClipboardTypes::png, pngOf(Qt::red)}})});
        route->annotateClipboardImage();
        QTRY_COMPARE(stickers->edited.size(), qsizetype(1));
        QCOMPARE(stickers->edited[0].image()->image.size(), QSize(4, 3));
        QCOMPARE(platform->systemSound->beeps, 2);
    }

    // Pin Clipboard reads and resolves the clipboard on a worker: nothing pinnable beeps,
    // a picture becomes one sticker.
    void pinClipboardReadsOnAWorker() {
        platform->clipboard->simulateForeignWrite({});
        route->pinClipboard();
        QTRY_COMPARE(platform->systemSound->beeps, 1);
        QVERIFY(stickers->pins.isEmpty());
        platform->clipboard->simulateForeignWrite({ClipboardItem({{ClipboardTypes::png, pngOf(Qt::red)}})});
        route->pinClipboard();
        QVERIFY(stickers->pins.isEmpty());
        QTRY_COMPARE(stickers->pins.size(), qsizetype(1));
        QCOMPARE(stickers->pins[0].payload.image()->image.size(), QSize(4, 3));
        QCOMPARE(platform->systemSound->beeps, 1);
    }
};

QTEST_MAIN(TestStickerRoute)
#include "tst_sticker_route.moc"
