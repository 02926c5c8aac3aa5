// The coordinator's capture cards over fakes and a real card stack: which deliveries get
// a card and which actions, what each action does, and text recognised for screenshots.
#include "capture/card/CaptureCardPicture.h"
#include "capture/card/CaptureDeletion.h"
#include "platform/ClipboardTypes.h"
#include "platform/PngWriter.h"
#include "recording/RoutesTestSupport.h"
#include "shared/localization/Localization.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

QStringList actionsOf(const CaptureCardItem& item) {
    QStringList names;
    const std::pair<const char*, const CaptureCardItem::Action*> actions[] = {
        {"copy", &item.onCopy},           {"edit", &item.onEdit},     {"pin", &item.onPin},
        {"reveal", &item.onReveal},       {"delete", &item.onDelete}, {"copyText", &item.onCopyText},
        {"translate", &item.onTranslate}, {"open", &item.onOpen}};
    for (const auto& [name, action] : actions)
        if (*action)
            names << QString::fromLatin1(name);
    return names;
}

CaptureDelivery shot(const QByteArray& png, std::optional<QUrl> file = std::nullopt,
                     std::optional<QRectF> source = std::nullopt, QImage pixels = {}) {
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Content::image(png, std::move(pixels));
    delivery.fileURL = std::move(file);
    delivery.sourceRect = source;
    return delivery;
}

CaptureDelivery mediaDelivery(const QUrl& url) {
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Content::media(url);
    delivery.fileURL = url;
    return delivery;
}

QByteArray grayPNG(QSize size) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(200);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return png;
}

} // namespace

class TestCaptureCardItems : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QUrl writeFile(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return QUrl::fromLocalFile(path);
    }

private slots:
    // Off: no card and no recognition. On: a card that the sink's report brings, once
    // start() has wired it.
    void cardsFollowTheSetting() {
        RoutesFixture f;
        f.coordinator->start();
        f.settings.captureCardEnabled = false;
        f.sink.onDelivered(shot(pngOf(Qt::red, QSize(40, 30))));
        RoutesFixture::settle();
        QCOMPARE(f.cards.controller->visibleCount(), 0);
        QCOMPARE(f.recognizer->calls, 0);
        f.settings.captureCardEnabled = true;
        f.sink.onDelivered(shot(pngOf(Qt::red, QSize(40, 30))));
        QTRY_COMPARE(f.cards.controller->visibleCount(), 1);
        QCOMPARE(f.newestItem()->title, L(QStringLiteral("menu.screenshot")));
    }

    // Each kind offers its own actions; a screenshot adds copy text and translate once its
    // text is back, and an undecodable one gets no card.
    void actionsPerKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("title");
        QTest::newRow("screenshot file")
            << "png"
            << QStringList{"copy", "edit", "pin", "reveal", "delete", "copyText", "translate", "open"}
            << "Shot.png";
        QTest::newRow("movie") << "movie" << QStringList{"copy", "pin", "reveal", "delete", "open"}
                               << "Rec.mp4";
        QTest::newRow("jpeg file") << "jpeg" << QStringList{"copy", "edit", "pin", "reveal", "delete", "open"}
                                   << "Photo.jpg";
        QTest::newRow("audio") << "audio" << QStringList{"copy", "reveal", "delete", "open"} << "Voice.m4a";
    }
    void actionsPerKind() {
        QFETCH(QString, kind);
        QFETCH(QStringList, actions);
        QFETCH(QString, title);
        RoutesFixture f;
        f.movieFrame = pngOf(Qt::green, QSize(64, 36));
        CaptureDelivery delivery;
        if (kind == "png") {
            delivery = shot(pngOf(Qt::red, QSize(40, 30)), writeFile(title, "x"));
        } else if (kind == "jpeg") {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
            delivery = mediaDelivery(writeFile(title, jpeg));
        } else {
            delivery = mediaDelivery(writeFile(title, "not decoded here"));
        }
        const CaptureCardItem* item = f.present(delivery);
        QVERIFY(item);
        QCOMPARE(item->title, title);
        if (kind == "png")
            QTRY_COMPARE(actionsOf(*f.newestItem()), actions);
        else
            QCOMPARE(actionsOf(*item), actions);
        RoutesFixture::settle();
        QCOMPARE(actionsOf(*f.newestItem()), actions);
        QCOMPARE(f.recognizer->calls, kind == "png" ? 1 : 0);
        if (kind == "movie")
            QCOMPARE(f.movieFrames.value(0).second, CaptureCoordinator::cardMovieFramePixels);
    }

    void noPictureNoCard_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("broken PNG") << "png";
        QTest::newRow("movie without a frame") << "movie";
        QTest::newRow("unreadable file") << "file";
    }
    void noPictureNoCard() {
        QFETCH(QString, kind);
        RoutesFixture f;
        if (kind == "png")
            f.coordinator->presentCaptureCard(shot("not a png"));
        else if (kind == "movie")
            f.coordinator->presentCaptureCard(mediaDelivery(writeFile("Rec.mov", "x")));
        else
            f.coordinator->presentCaptureCard(mediaDelivery(QUrl::fromLocalFile(dir.filePath("gone.png"))));
        RoutesFixture::settle();
        QCOMPARE(f.cards.controller->visibleCount(), 0);
    }

    // A delivery with its pixels: the card's picture is made from them, scaled to fill
    // the card, without decoding the PNG; recognition reads the pixels too.
    void pictureFromThePixels() {
        RoutesFixture f;
        const QImage pixels = imageOf(Qt::blue, QSize(1600, 1000));
        const CaptureCardItem* item =
            f.present(shot("bytes the card never decodes", std::nullopt, std::nullopt, pixels));
        QVERIFY(item);
        QCOMPARE(item->image.size(), CaptureCardPicture::fillSize(pixels.size(), 1));
        QCOMPARE(item->image.pixelColor(10, 10), QColor(Qt::blue));
        RoutesFixture::settle();
        QCOMPARE(f.recognizer->calls, 1);
        QCOMPARE(f.recognizer->images, QList<QImage>{pixels});
        // Edit opens the pixels themselves.
        f.newestItem()->onEdit();
        QCOMPARE(f.stickers->edited.value(0).image()->image.size(), pixels.size());
    }

    // Recognition is judged by the pixels the header states.
    void recognitionSizeLimit_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("calls");
        QTest::newRow("5000x6000") << QSize(5000, 6000) << 1;
        QTest::newRow("5001x6000") << QSize(5001, 6000) << 0;
    }
    void recognitionSizeLimit() {
        QFETCH(QSize, size);
        QFETCH(int, calls);
        RoutesFixture f;
        QVERIFY(f.present(shot(grayPNG(size))));
        RoutesFixture::settle();
        QCOMPARE(f.recognizer->calls, calls);
    }

    // Blank or failed text adds nothing; translate only where translation is available.
    void recognisedText_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("text") << std::optional<QString>(" Hello\n") << true
                              << QStringList{"copyText", "translate"};
        QTest::newRow("no translation")
            << std::optional<QString>("Hello") << false << QStringList{"copyText"};
        QTest::newRow("blank") << std::optional<QString>(" \n\t ") << true << QStringList{};
        QTest::newRow("failed") << std::optional<QString>() << true << QStringList{};
    }
    void recognisedText() {
        QFETCH(std::optional<QString>, text);
        QFETCH(bool, available);
        QFETCH(QStringList, added);
        RoutesFixture f;
        f.availability.available = available;
        f.recognizer->outcome = text ? OCROutcome::recognized(*text) : OCROutcome::failed();
        QVERIFY(f.present(shot(pngOf(Qt::red, QSize(40, 30)))));
        RoutesFixture::settle();
        const CaptureCardItem* item = f.newestItem();
        QCOMPARE(bool(item->onCopyText), added.contains("copyText"));
        QCOMPARE(bool(item->onTranslate), added.contains("translate"));
        if (!item->onCopyText)
            return;
        item->onCopyText();
        QCOMPARE(f.cards.platform.clipboard->items().value(0).data(ClipboardTypes::plainText),
                 std::optional<QByteArray>("Hello"));
        QCOMPARE(f.toasts, QStringList{L(QStringLiteral("card.toast.textCopied"))});
        if (!item->onTranslate)
            return;
        item->onTranslate();
        QCOMPARE(f.stickers->edited.size(), qsizetype(1));
        QVERIFY(f.stickers->translating);
        QCOMPARE(f.stickers->edited[0].image()->image.size(), QSize(40, 30));
    }

    // The copy toast shows only when the clipboard took the write.
    void copyToastsOnlyAfterAWrite() {
        RoutesFixture f;
        const QByteArray png = pngOf(Qt::red, QSize(40, 30));
        const CaptureCardItem* item = f.present(shot(png));
        QVERIFY(item);
        f.cards.platform.clipboard->failNextWrite = true;
        item->onCopy();
        QVERIFY(f.toasts.isEmpty());
        item->onCopy();
        QCOMPARE(f.toasts, QStringList{L(QStringLiteral("card.toast.copied"))});
        QCOMPARE(f.cards.platform.clipboard->items().value(0).data(ClipboardTypes::png),
                 std::optional<QByteArray>(png));
        QCOMPARE(f.cards.controller->visibleCount(), 1);
    }

    // A shadowed capture edits and pins as its plain self, the newest memory of the same
    // delivered pixels winning; the edit is fresh so that its result is shadowed again.
    void shadowedCaptureEditsUndecorated() {
        RoutesFixture f;
        f.setShadow(true);
        const QImage older = imageOf(Qt::red, QSize(4, 3));
        const QImage newer = imageOf(Qt::blue, QSize(6, 5));
        f.coordinator->applyAnnotationResult(AnnotationResult::finished(older, AnnotationAction::copy),
                                             std::nullopt, true, 2.0);
        RoutesFixture::settle();
        f.coordinator->applyAnnotationResult(AnnotationResult::finished(newer, AnnotationAction::copy),
                                             std::nullopt, true, 3.0);
        RoutesFixture::settle();
        QCOMPARE(f.sink.deliveries.size(), qsizetype(2));
        const QImage decorated = f.sink.deliveries[0].image;
        QCOMPARE(f.sink.deliveries[1].image, decorated);

        const CaptureCardItem* item =
            f.present(shot(f.sink.deliveries[1].png, std::nullopt, std::nullopt, f.sink.deliveries[1].image));
        QVERIFY(item);
        const CaptureCardItem edited = *item;
        edited.onEdit();
        QCOMPARE(f.stickers->edited.size(), qsizetype(1));
        QCOMPARE(f.stickers->edited[0].image()->image.size(), QSize(6, 5));
        QVERIFY(!f.stickers->translating);
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 0);
        // Fresh at the remembered scale: the result gets a 3x shadow.
        f.stickers->onResult(AnnotationResult::finished(newer, AnnotationAction::copy));
        RoutesFixture::settle();
        QCOMPARE(f.shadowScales->values, (QList<double>{2.0, 3.0, 3.0}));

        edited.onPin();
        QCOMPARE(f.stickers->pins.size(), qsizetype(1));
        QVERIFY(f.stickers->pins[0].payload.image());
        const StickerImagePayload& pinned = *f.stickers->pins[0].payload.image();
        QCOMPARE(pinned.image, newer);
        // Encoded by the program's one PNG writer, which tags the file sRGB.
        QCOMPARE(pinned.data, PngWriter::encode(newer));
        QImage decoded =
            QImage::fromData(pinned.data, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        decoded.setColorSpace(QColorSpace());
        QCOMPARE(decoded, newer);
        QCOMPARE(pinned.title, L(QStringLiteral("menu.screenshot")));
        QCOMPARE(pinned.source, StickerImagePayload::Source::imageData());
    }

    // A plain screenshot edits as it is, not fresh: its result is not shadowed.
    void plainCaptureEditsAsItIs() {
        RoutesFixture f;
        f.setShadow(true);
        const QByteArray png = pngOf(Qt::red, QSize(40, 30));
        const CaptureCardItem* item = f.present(shot(png));
        QVERIFY(item);
        item->onEdit();
        QCOMPARE(f.stickers->edited.value(0).image()->image.size(), QSize(40, 30));
        const QImage edited = imageOf(Qt::red, QSize(40, 30));
        f.stickers->onResult(AnnotationResult::finished(edited, AnnotationAction::copy));
        RoutesFixture::settle();
        QCOMPARE(f.sink.deliveries.last().image, edited);
        QVERIFY(f.shadowScales->values.isEmpty());
    }

    // A movie pins its first frame as PNG data, playing the movie over the recorded frame.
    void movieCardPinsAPNGSticker() {
        RoutesFixture f;
        f.movieFrame = pngOf(Qt::green, QSize(64, 36));
        const QUrl movie = writeFile("Rec.mp4", "x");
        CaptureDelivery delivery = mediaDelivery(movie);
        delivery.sourceRect = QRectF(100, 100, 320, 180);
        const CaptureCardItem* item = f.present(delivery);
        QVERIFY(item);
        item->onPin();
        QCOMPARE(f.stickers->pins.size(), qsizetype(1));
        const FakeStickers::Pin& pin = f.stickers->pins[0];
        QCOMPARE(pin.frame, std::optional<QRectF>(QRectF(100, 100, 320, 180)));
        QVERIFY(pin.payload.image());
        const StickerImagePayload& payload = *pin.payload.image();
        QCOMPARE(payload.videoPath, std::optional<QString>(movie.toLocalFile()));
        QCOMPARE(payload.pasteboardType, ClipboardTypes::png);
        QVERIFY(payload.data.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(payload.data, "PNG").size(), payload.image.size());
        QCOMPARE(payload.displayPointSize, std::optional<QSizeF>(QSizeF(320, 180)));
        QCOMPARE(payload.title, QStringLiteral("Rec.mp4"));
    }

    // Open and reveal go to the desktop; delete asks, and only a trashed file closes
    // the card with a toast.
    void fileActions() {
        RoutesFixture f;
        const QUrl url = writeFile("Shot.png", "x");
        const CaptureCardItem* item = f.present(shot(pngOf(Qt::red, QSize(40, 30)), url));
        QVERIFY(item);
        const CaptureCardItem actions = *item;
        actions.onOpen();
        actions.onReveal();
        QCOMPARE(f.cards.platform.desktopFiles->opened, QList<QUrl>{url});
        QCOMPARE(f.cards.platform.desktopFiles->revealed, QList<QList<QUrl>>{{url}});

        f.cards.platform.modalAlert->answers = {1};
        actions.onDelete();
        QVERIFY(f.cards.platform.trash->requests.isEmpty());
        f.cards.platform.trash->failing = {url.toLocalFile()};
        f.cards.platform.modalAlert->answers = {0};
        actions.onDelete();
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 1);
        QVERIFY(f.toasts.isEmpty());

        f.cards.platform.trash->failing.clear();
        f.cards.platform.modalAlert->answers = {0};
        actions.onDelete();
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 0);
        QCOMPARE(f.toasts, QStringList{L(QStringLiteral("card.toast.deleted"))});
        QCOMPARE(f.cards.platform.trash->requests.size(), qsizetype(2));
    }

    // An audio card has bars and length only for the recording just finished.
    void audioCardWaveform() {
        RoutesFixture f;
        const QUrl voice = writeFile("Voice.m4a", "x");
        const QUrl other = writeFile("Other.m4a", "x");
        f.audio.finished = AudioRecordingControlling::Finished{voice, {0.2f, 0.8f}, 12.5};
        const CaptureCardItem a = f.coordinator->makeAudioCardItem(voice, [] {});
        QCOMPARE(a.waveform, (QList<float>{0.2f, 0.8f}));
        QCOMPARE(a.duration, 12.5);
        QVERIFY(a.image.isNull());
        const CaptureCardItem b = f.coordinator->makeAudioCardItem(other, [] {});
        QVERIFY(b.waveform.isEmpty());
        QCOMPARE(b.duration, 0.0);
    }

    void screenForCard_data() {
        QTest::addColumn<std::optional<QRectF>>("source");
        QTest::addColumn<bool>("found");
        QTest::newRow("none") << std::optional<QRectF>() << false;
        QTest::newRow("on the display") << std::optional<QRectF>(QRectF(1400, 10, 100, 50)) << true;
        QTest::newRow("off every display") << std::optional<QRectF>(QRectF(3000, 10, 100, 50)) << false;
    }
    void screenForCard() {
        QFETCH(std::optional<QRectF>, source);
        QFETCH(bool, found);
        RoutesFixture f;
        QCOMPARE(CaptureCoordinator::screenForCard(Platform::screens(), shot("x", std::nullopt, source))
                     .has_value(),
                 found);
    }
};

QTEST_MAIN(TestCaptureCardItems)
#include "tst_capture_card_items.moc"
