// A capture card's actions over a real card stack: which deliveries get a card and which
// actions, what each action hands on (editor, sticker, clipboard, desktop, trash), and
// text recognised for screenshots.
#include "CardTestSupport.h"
#include "capture/card/CaptureCardActions.h"
#include "capture/card/CaptureCardPicture.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/ClipboardTypes.h"
#include "recognition/TextRecognizing.h"
#include "shared/localization/Localization.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

QImage imageOf(const QColor& color, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage& image, const char* format = "PNG") {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QByteArray pngOf(const QColor& color, QSize size) {
    return encoded(imageOf(color, size));
}

QByteArray grayPNG(QSize size) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(200);
    return encoded(image);
}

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

// Answers every call with the scripted outcome, already finished; or, holding, keeps each
// reading open until the test answers it.
class ScriptedRecognizer final : public TextRecognizing {
public:
    OCROutcome outcome = OCROutcome::recognized(QStringLiteral("Hello"));
    int calls = 0;
    QList<QImage> images;
    bool holds = false;
    QList<std::shared_ptr<QPromise<OCROutcome>>> held;
    QFuture<OCROutcome> recognizeText(const QByteArray&) override {
        ++calls;
        return answer();
    }
    QFuture<OCROutcome> recognizeText(const QImage& image) override {
        ++calls;
        images.append(image);
        return answer();
    }
    QFuture<OCROutcome> answer() {
        if (!holds)
            return QtFuture::makeReadyFuture(outcome);
        auto promise = std::make_shared<QPromise<OCROutcome>>();
        promise->start();
        held.append(promise);
        return promise->future();
    }
    QFuture<QList<RecognizedLine>> recognizeLines(const QImage&) override {
        return QtFuture::makeReadyFuture(QList<RecognizedLine>());
    }
};

// What an action asked of the editor.
struct Annotated {
    QImage image;
    double scale = 1;
    bool translating = false;
    bool fresh = false;
};

// The card stack, a presenter over it and everything its actions hand on, recorded.
class ActionsFixture {
public:
    ActionsFixture() {
        settings = AppSettings::defaultSettings();
        PlatformServices& services = cards.context->services;
        decoration = std::make_unique<ScreenshotDecoration>(
            services.preferencesStore(), services.screens(), [this](const QImage&, double scale) {
                QMutexLocker locked(&lock);
                shadowScales << scale;
                return std::optional<QImage>(imageOf(Qt::darkGray, QSize(20, 20)));
            });
        CaptureCardServices card;
        card.files = &services.desktopFiles();
        card.defaults = &services.preferencesStore();
        card.decoration = decoration.get();
        card.showToast = [this](const QString& text, double) { toasts << text; };
        card.annotate = [this](const QImage& image, double scale, bool translating, bool fresh) {
            annotated.append({image, scale, translating, fresh});
        };
        card.pin = [this](const CaptureCardPin& pin) { pins << pin; };
        card.audioRecording = [this](const QUrl& url) -> std::optional<CaptureCardRecording> {
            if (url != recordingURL)
                return std::nullopt;
            return recording;
        };
        card.translationAvailable = [this] { return translationAvailable; };
        CaptureCardPresenterServices presenting;
        presenting.screens = &services.screens();
        presenting.cards = cards.controller.get();
        presenting.textRecognizer = recognizer;
        presenting.movieFirstFrame = [this](const QString& path, int maxPixel) -> std::optional<QImage> {
            QMutexLocker locked(&lock);
            movieFrames << std::make_pair(path, maxPixel);
            return movieFrame;
        };
        presenting.settings = [this] { return settings; };
        presenter = std::make_unique<CaptureCardPresenter>(std::move(presenting),
                                                           CaptureCardActions(std::move(card)));
    }
    ~ActionsFixture() {
        presenter.reset();
        settle();
    }

    // The card shown for the delivery, once its picture is back from the worker.
    const CaptureCardItem* present(const CaptureDelivery& delivery) {
        const int before = cards.controller->visibleCount();
        presenter->present(delivery);
        if (!QTest::qWaitFor([&] { return cards.controller->visibleCount() > before; }, 30000))
            return nullptr;
        QCoreApplication::processEvents();
        return newestItem();
    }
    const CaptureCardItem* newestItem() const {
        const QList<CaptureCardPanel*> panels = cards.controller->panels();
        if (panels.isEmpty() || !panels.last()->view())
            return nullptr;
        return &panels.last()->view()->item();
    }
    static void settle() {
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void setShadow(bool on) { ScreenshotDropShadow::setEnabled(on, *cards.platform.preferences); }

    CardStackFixture cards;
    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    std::unique_ptr<ScreenshotDecoration> decoration;
    std::unique_ptr<CaptureCardPresenter> presenter;
    AppSettings settings;
    QMutex lock;
    QList<double> shadowScales;
    std::optional<QImage> movieFrame;
    QList<std::pair<QString, int>> movieFrames;
    QList<Annotated> annotated;
    QList<CaptureCardPin> pins;
    QStringList toasts;
    QUrl recordingURL;
    std::optional<CaptureCardRecording> recording;
    bool translationAvailable = true;
};

} // namespace

class TestCardActions : public QObject {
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
    // Off: no card and no recognition.
    void cardsFollowTheSetting() {
        ActionsFixture f;
        f.settings.captureCardEnabled = false;
        f.presenter->present(shot(pngOf(Qt::red, QSize(40, 30))));
        ActionsFixture::settle();
        QCOMPARE(f.cards.controller->visibleCount(), 0);
        QCOMPARE(f.recognizer->calls, 0);
        f.settings.captureCardEnabled = true;
        QVERIFY(f.present(shot(pngOf(Qt::red, QSize(40, 30)))));
        QCOMPARE(f.newestItem()->title, L(QStringLiteral("menu.screenshot")));
    }

    // Each kind offers its own actions; a screenshot adds copy text and translate once its
    // text is back.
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
        ActionsFixture f;
        f.movieFrame = imageOf(Qt::green, QSize(64, 36));
        CaptureDelivery delivery;
        if (kind == "png")
            delivery = shot(pngOf(Qt::red, QSize(40, 30)), writeFile(title, "x"));
        else if (kind == "jpeg")
            delivery = mediaDelivery(writeFile(title, encoded(imageOf(Qt::blue, QSize(30, 20)), "JPEG")));
        else
            delivery = mediaDelivery(writeFile(title, "not decoded here"));
        const CaptureCardItem* item = f.present(delivery);
        QVERIFY(item);
        QCOMPARE(item->title, title);
        ActionsFixture::settle();
        QCOMPARE(actionsOf(*f.newestItem()), actions);
        QCOMPARE(f.recognizer->calls, kind == "png" ? 1 : 0);
        if (kind == "movie")
            QCOMPARE(f.movieFrames.value(0).second, CaptureCardPresenter::movieFramePixels);
    }

    void noPictureNoCard_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("broken PNG") << "png";
        QTest::newRow("movie without a frame") << "movie";
        QTest::newRow("unreadable file") << "file";
    }
    void noPictureNoCard() {
        QFETCH(QString, kind);
        ActionsFixture f;
        if (kind == "png")
            f.presenter->present(shot("not a png"));
        else if (kind == "movie")
            f.presenter->present(mediaDelivery(writeFile("Rec.mov", "x")));
        else
            f.presenter->present(mediaDelivery(QUrl::fromLocalFile(dir.filePath("gone.png"))));
        ActionsFixture::settle();
        QCOMPARE(f.cards.controller->visibleCount(), 0);
    }

    // A delivery with its pixels: the card's picture is made from them without decoding
    // the PNG, and recognition reads the pixels too.
    void pictureFromThePixels() {
        ActionsFixture f;
        const QImage pixels = imageOf(Qt::blue, QSize(1600, 1000));
        const CaptureCardItem* item =
            f.present(shot("bytes the card never decodes", std::nullopt, std::nullopt, pixels));
        QVERIFY(item);
        QCOMPARE(item->image.size(), CaptureCardPicture::fillSize(pixels.size(), 1));
        QCOMPARE(item->image.pixelColor(10, 10), QColor(Qt::blue));
        ActionsFixture::settle();
        QCOMPARE(f.recognizer->calls, 1);
        QCOMPARE(f.recognizer->images, QList<QImage>{pixels});
    }

    // Edit opens the capture at full size, not fresh, and closes the card: pixels at hand
    // at once; a PNG or a file only once it is decoded on a worker.
    void editOpensTheCapture_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("pixels") << "pixels" << true;
        QTest::newRow("png") << "png" << false;
        QTest::newRow("file") << "file" << false;
    }
    void editOpensTheCapture() {
        QFETCH(QString, source);
        QFETCH(bool, atOnce);
        ActionsFixture f;
        f.setShadow(true);
        const QImage capture = imageOf(Qt::red, QSize(640, 480));
        CaptureDelivery delivery;
        if (source == "pixels")
            delivery = shot("never decoded", std::nullopt, std::nullopt, capture);
        else if (source == "png")
            delivery = shot(encoded(capture));
        else
            delivery = mediaDelivery(writeFile("Photo.bmp", encoded(capture, "BMP")));
        const CaptureCardItem* item = f.present(delivery);
        QVERIFY(item);
        item->onEdit();
        QCOMPARE(f.annotated.size(), qsizetype(atOnce ? 1 : 0));
        ActionsFixture::settle();
        QCOMPARE(f.annotated.size(), qsizetype(1));
        QCOMPARE(f.annotated[0].image.size(), capture.size());
        QCOMPARE(f.annotated[0].image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(f.annotated[0].scale, 1.0);
        QVERIFY(!f.annotated[0].fresh);
        QVERIFY(!f.annotated[0].translating);
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 0);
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
        ActionsFixture f;
        QVERIFY(f.present(shot(grayPNG(size))));
        ActionsFixture::settle();
        QCOMPARE(f.recognizer->calls, calls);
    }

    // Blank or failed text adds nothing; translate only where translation is available;
    // translate opens the decoded capture for translating.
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
        ActionsFixture f;
        f.translationAvailable = available;
        f.recognizer->outcome = text ? OCROutcome::recognized(*text) : OCROutcome::failed();
        QVERIFY(f.present(shot(pngOf(Qt::red, QSize(40, 30)))));
        ActionsFixture::settle();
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
        ActionsFixture::settle();
        QCOMPARE(f.annotated.size(), qsizetype(1));
        QVERIFY(f.annotated[0].translating);
        QCOMPARE(f.annotated[0].image.size(), QSize(40, 30));
    }

    // The card's reading serves the card alone: it is cancelled when the card goes, however
    // it goes, and an answer that still comes adds nothing.
    void readingEndsWithTheCard_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("countdown ends") << "countdown";
        QTest::newRow("dismissed") << "dismissed";
        QTest::newRow("pushed out by newer cards") << "pushed out";
        QTest::newRow("presenter and stack gone") << "stack gone";
    }
    void readingEndsWithTheCard() {
        QFETCH(QString, how);
        auto f = std::make_unique<ActionsFixture>();
        f->recognizer->holds = true;
        QVERIFY(f->present(shot(pngOf(Qt::red, QSize(40, 30)))));
        QCOMPARE(f->recognizer->held.size(), qsizetype(1));
        const std::shared_ptr<QPromise<OCROutcome>> reading = f->recognizer->held.first();
        const QFuture<OCROutcome> future = reading->future();
        f->cards.advance(0.5);
        QVERIFY(!future.isCanceled());
        if (how == "countdown") {
            f->cards.advance(60);
            QCOMPARE(f->cards.controller->visibleCount(), 0);
        } else if (how == "dismissed") {
            f->cards.controller->dismiss(true);
        } else if (how == "pushed out") {
            // The stack is full once the first card has two above it; the next pushes it out.
            for (int i = 1; i < CaptureCardController::maxStack; ++i)
                QVERIFY(f->present(shot(pngOf(Qt::blue, QSize(40, 30)))));
            f->presenter->present(shot(pngOf(Qt::green, QSize(40, 30))));
            QVERIFY(QTest::qWaitFor([&future] { return future.isCanceled(); }, 30000));
        } else {
            f.reset();
        }
        QVERIFY(future.isCanceled());
        reading->addResult(OCROutcome::recognized(QStringLiteral("Late")));
        reading->finish();
        ActionsFixture::settle();
        if (f)
            for (CaptureCardPanel* panel : f->cards.controller->panels())
                QVERIFY(!panel->view() || !panel->view()->item().onCopyText);
    }

    // A reading that finished and was shown goes with its card quietly: nothing cancels
    // a done reading, whose shown continuation is gone by then.
    void readingDoneBeforeTheCardGoes() {
        ActionsFixture f;
        f.recognizer->holds = true;
        QVERIFY(f.present(shot(pngOf(Qt::red, QSize(40, 30)))));
        QCOMPARE(f.recognizer->held.size(), qsizetype(1));
        std::shared_ptr<QPromise<OCROutcome>> reading = f.recognizer->held.takeFirst();
        const QFuture<OCROutcome> future = reading->future();
        reading->addResult(OCROutcome::recognized(QStringLiteral("Read")));
        reading->finish();
        reading.reset();
        ActionsFixture::settle();
        QVERIFY(f.cards.controller->panels().value(0)->view()->item().onCopyText);
        f.cards.advance(60);
        QCOMPARE(f.cards.controller->visibleCount(), 0);
        QVERIFY(future.isFinished());
        QVERIFY(!future.isCanceled());
    }

    // The copy toast shows only when the clipboard took the write.
    void copyToastsOnlyAfterAWrite() {
        ActionsFixture f;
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
    // delivered pixels winning; the edit is fresh at the remembered scale, so that its
    // result is shadowed again.
    void shadowedCaptureEditsUndecorated() {
        ActionsFixture f;
        f.setShadow(true);
        const QImage older = imageOf(Qt::red, QSize(4, 3));
        const QImage newer = imageOf(Qt::blue, QSize(6, 5));
        QList<CaptureResult> shadowed;
        const auto keep = [&](const std::optional<CaptureResult>& decorated) {
            if (decorated)
                shadowed << *decorated;
        };
        f.decoration->decorate({older, 2.0, std::nullopt, AnnotationAction::copy}, {}, keep);
        ActionsFixture::settle();
        f.decoration->decorate({newer, 3.0, std::nullopt, AnnotationAction::copy}, {}, keep);
        ActionsFixture::settle();
        QCOMPARE(shadowed.size(), qsizetype(2));
        QCOMPARE(shadowed[1].image, shadowed[0].image);

        const QRectF source(100, 100, 6, 5);
        const CaptureCardItem* item =
            f.present(shot(encoded(shadowed[1].image), std::nullopt, source, shadowed[1].image));
        QVERIFY(item);
        const CaptureCardItem actions = *item;
        actions.onEdit();
        QCOMPARE(f.annotated.size(), qsizetype(1));
        QCOMPARE(f.annotated[0].image, newer);
        QCOMPARE(f.annotated[0].scale, 3.0);
        QVERIFY(f.annotated[0].fresh);
        QVERIFY(!f.annotated[0].translating);
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 0);

        // The plain capture has never been encoded: the pin carries no PNG.
        actions.onPin();
        QCOMPARE(f.pins, (QList<CaptureCardPin>{{newer, std::nullopt, std::nullopt, false, source}}));
    }

    // Pin closes the card and hands on the capture at full size with its PNG and file; a
    // movie hands on its first frame to play the movie over.
    void pinHandsOnTheCapture_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("screenshot") << "png";
        QTest::newRow("movie") << "movie";
    }
    void pinHandsOnTheCapture() {
        QFETCH(QString, kind);
        ActionsFixture f;
        f.movieFrame = imageOf(Qt::green, QSize(64, 36));
        const QRectF source(100, 100, 320, 180);
        const QImage capture = imageOf(Qt::red, QSize(320, 180));
        const QByteArray png = encoded(capture);
        CaptureDelivery delivery = kind == "png" ? shot(png, writeFile("Shot.png", png), source)
                                                 : mediaDelivery(writeFile("Rec.mp4", "x"));
        delivery.sourceRect = source;
        const CaptureCardItem* item = f.present(delivery);
        QVERIFY(item);
        const QImage cardImage = item->image;
        item->onPin();
        ActionsFixture::settle();
        QCOMPARE(f.pins.size(), qsizetype(1));
        const CaptureCardPin& pin = f.pins[0];
        QCOMPARE(pin.at, std::optional<QRectF>(source));
        QCOMPARE(pin.fileURL, delivery.fileURL);
        QCOMPARE(pin.isVideo, kind == "movie");
        if (kind == "movie") {
            QCOMPARE(pin.image, cardImage);
            QVERIFY(!pin.png);
        } else {
            QCOMPARE(pin.image.size(), capture.size());
            QCOMPARE(pin.png, std::optional<QByteArray>(png));
        }
        f.cards.advance(1);
        QCOMPARE(f.cards.controller->visibleCount(), 0);
    }

    // Open and reveal go to the desktop, and a folder nothing could show is named in a toast;
    // delete asks, and only a trashed file closes the card with a toast.
    void fileActions() {
        ActionsFixture f;
        const QUrl url = writeFile("Shot.png", "x");
        const CaptureCardItem* item = f.present(shot(pngOf(Qt::red, QSize(40, 30)), url));
        QVERIFY(item);
        const CaptureCardItem actions = *item;
        actions.onOpen();
        actions.onReveal();
        QCOMPARE(f.cards.platform.desktopFiles->opened, QList<QUrl>{url});
        QCOMPARE(f.cards.platform.desktopFiles->revealed, QList<QList<QUrl>>{{url}});
        QVERIFY(f.toasts.isEmpty());
        // No file manager could show it: a toast names the folder.
        f.cards.platform.desktopFiles->nothingOpens = true;
        actions.onReveal();
        QCOMPARE(f.toasts, QStringList{L(QStringLiteral("files.toast.noFileManager"),
                                         QFileInfo(url.toLocalFile()).absolutePath())});
        f.toasts.clear();
        f.cards.platform.desktopFiles->nothingOpens = false;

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
        ActionsFixture f;
        const QUrl voice = writeFile("Voice.m4a", "x");
        const QUrl other = writeFile("Other.m4a", "x");
        f.recordingURL = voice;
        f.recording = CaptureCardRecording{{0.2f, 0.8f}, 12.5};
        const CaptureCardItem a = f.presenter->actions().audioItem(voice, [] {});
        QCOMPARE(a.waveform, (QList<float>{0.2f, 0.8f}));
        QCOMPARE(a.duration, 12.5);
        QVERIFY(a.image.isNull());
        const CaptureCardItem b = f.presenter->actions().audioItem(other, [] {});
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
        ActionsFixture f;
        QCOMPARE(CaptureCardPresenter::screenForCard(f.cards.context->services.screens(),
                                                     shot("x", std::nullopt, source))
                     .has_value(),
                 found);
    }
};

QTEST_MAIN(TestCardActions)
#include "tst_card_actions.moc"
