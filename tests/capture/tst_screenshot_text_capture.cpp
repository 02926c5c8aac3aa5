// Text capture of a chosen region: merging the transcript with QR payloads, the capture
// flow to the clipboard, OCR mode's result, the real engine on prose and a code, and the
// QR badges' placement and clicks.
#include "capture/screenshot/QRBadgeView.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "platform/ClipboardTypes.h"
#include "platform/linux/TesseractImageAnalyzerEngine.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"
#include "support/FakePlatform.h"
#include "support/TestFonts.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace STR = ScreenshotTextRecognition;
using Code = ImageAnalysis::Code;

namespace {

QImage qrCode(const std::string& payload, int scale,
              ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode) {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(4).encode(
        payload, format == ZXing::BarcodeFormat::QRCode ? 0 : 300,
        format == ZXing::BarcodeFormat::QRCode ? 0 : 80);
    QImage image(matrix.width() * scale, matrix.height() * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                painter.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    return image;
}

ImageAnalysis words(const QList<QStringList>& lines, const QList<Code>& codes = {}) {
    ImageAnalysis analysis;
    for (int line = 0; line < lines.size(); ++line)
        for (const QString& word : lines[line])
            analysis.words.append({word, QRectF(0.1, 0.1, 0.2, 0.1), line});
    analysis.codes = codes;
    return analysis;
}

template <typename T> T resultOf(QFuture<T> future) {
    future.waitForFinished();
    return future.result();
}

// Delivers what the thread pool finished to the main thread until nothing is left.
void settle() {
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
    QCoreApplication::sendPostedEvents();
}

std::optional<QString> clipboardText(const FakeClipboard& clipboard) {
    const auto items = clipboard.items();
    if (items.isEmpty())
        return std::nullopt;
    return items.first().string(ClipboardTypes::plainText);
}

void click(QWidget* widget) {
    const QPointF middle(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, middle, widget->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, widget->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

class TestScreenshotTextCapture : public QObject {
    Q_OBJECT
private slots:
    void mergedTextRows_data();
    void mergedTextRows();
    void transcriptJoinsLinesAndWords();
    void plainTextPutsQRPayloadsLast();
    void unsupportedAnalysisStillReadsCodes();
    void captureWithNothingFoundLeavesClipboardAlone();
    void captureCopiesAndReportsOnTheMainThread();
    void captureAfterTheOverlayWentStillCopies();
    void ocrAnalysisReadsCodesOnItsOwnPass();
    void realEngineReadsProseAndTheCodeLast();
    void realQRPassReadsQROnly();
    void badgeFrames_data();
    void badgeFrames();
    void badgeClickCopiesAndConfirms();
    void secondClickDoesNotStretchTheCheckMark();
    void badgeHoverShowsItsState();
};

void TestScreenshotTextCapture::mergedTextRows_data() {
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<QStringList>("payloads");
    QTest::addColumn<QString>("merged");
    QTest::newRow("payload equal to the transcript, a new one, an empty one")
        << "Hello" << QStringList{"  Hello ", "ABC-123", ""} << "Hello\nABC-123";
    QTest::newRow("payload inside the transcript adds nothing")
        << "Visit https://example.org today" << QStringList{"example.org"}
        << "Visit https://example.org today";
    QTest::newRow("empty transcript, two equal payloads") << "" << QStringList{"XYZ", " XYZ\n"} << "XYZ";
    QTest::newRow("transcript trimmed, payloads in order")
        << "\n  line one\nline two \t" << QStringList{"b", "a", "b"} << "line one\nline two\nb\na";
    QTest::newRow("white space alone is nothing") << " \n\t " << QStringList{"  ", "\n"} << "";
    QTest::newRow("substring test is case-sensitive") << "hello" << QStringList{"Hello"} << "hello\nHello";
}

void TestScreenshotTextCapture::mergedTextRows() {
    QFETCH(QString, transcript);
    QFETCH(QStringList, payloads);
    QFETCH(QString, merged);
    QCOMPARE(STR::mergedText(transcript, payloads), merged);
}

void TestScreenshotTextCapture::transcriptJoinsLinesAndWords() {
    QCOMPARE(STR::transcript(words({{"Hello", "World"}, {"second"}, {"third", "line"}})),
             QStringLiteral("Hello World\nsecond\nthird line"));
    QCOMPARE(STR::transcript(std::nullopt), QString());
}

void TestScreenshotTextCapture::plainTextPutsQRPayloadsLast() {
    // The analysis's own codes are not used: the QR pass answers for the image.
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>([](const QImage&) {
        return std::optional(
            words({{"Scan", "me"}}, {{"https://example.org/a", "QRCode", QRectF(0.7, 0.1, 0.2, 0.2)},
                                     {"4006381333931", "EAN13", QRectF(0, 0, 0.3, 0.1)}}));
    });
    const QImage image(64, 48, QImage::Format_RGB32);
    QCOMPARE(resultOf(STR::capturePlainText(image, engine)),
             std::optional<QString>(QStringLiteral("Scan me\nhttps://example.org/a")));
    QCOMPARE(resultOf(STR::qrPayloads(image, engine)), QStringList{QStringLiteral("https://example.org/a")});
    const auto analysis = resultOf(STR::analysis(image, engine));
    engine->qrScript = [](const QImage&) { return QList<Code>{{"other", "QRCode", QRectF(0, 0, 0.1, 0.1)}}; };
    QCOMPARE(resultOf(STR::plainText(image, analysis, engine)),
             std::optional<QString>(QStringLiteral("Scan me\nother")));
}

void TestScreenshotTextCapture::unsupportedAnalysisStillReadsCodes() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(words({{"never"}})); }, false);
    engine->qrScript = [](const QImage&) {
        return QList<Code>{{"", "QRCode", QRectF(0, 0, 0.1, 0.1)},
                           {"PAY-1", "QRCode", QRectF(0.5, 0.5, 0.2, 0.2)}};
    };
    const QImage image(64, 48, QImage::Format_RGB32);
    QVERIFY(!STR::isSupported(engine));
    QCOMPARE(resultOf(STR::analysis(image, engine)), std::optional<ImageAnalysis>());
    QCOMPARE(engine->started(), 0);
    // A code without a payload is left out.
    QCOMPARE(resultOf(STR::qrCodes(image, engine)),
             (QList<STR::RecognizedQRCode>{{"PAY-1", QRectF(0.5, 0.5, 0.2, 0.2)}}));
    QCOMPARE(resultOf(STR::capturePlainText(image, engine)), std::optional<QString>(QStringLiteral("PAY-1")));
    QCOMPARE(engine->started(), 0);
}

void TestScreenshotTextCapture::captureWithNothingFoundLeavesClipboardAlone() {
    FakePlatform platform;
    platform.install();
    const qint64 before = platform.clipboard->changeCount();
    QStringList reported;
    QObject overlay;
    STR::captureText(
        QImage(32, 32, QImage::Format_RGB32), &overlay, [&](const QString& text) { reported.append(text); },
        platform.imageAnalyzerEngine, platform.clipboard);
    QVERIFY(reported.isEmpty()); // never synchronously
    settle();
    QCOMPARE(reported, QStringList{QString()});
    QCOMPARE(platform.clipboard->changeCount(), before);
    QCOMPARE(platform.imageAnalyzerEngine->started(), 1);
}

void TestScreenshotTextCapture::captureCopiesAndReportsOnTheMainThread() {
    FakePlatform platform;
    platform.imageAnalyzerEngine = std::make_shared<ScriptedImageAnalyzerEngine>([](const QImage&) {
        return std::optional(words({{"Total", "42"}}, {{"INV-7", "QRCode", QRectF(0.1, 0.1, 0.2, 0.2)}}));
    });
    platform.install();
    QStringList reported;
    QThread* thread = nullptr;
    QObject overlay;
    STR::captureText(
        QImage(32, 32, QImage::Format_RGB32), &overlay,
        [&](const QString& text) {
            reported.append(text);
            thread = QThread::currentThread();
        },
        platform.imageAnalyzerEngine, platform.clipboard);
    settle();
    QCOMPARE(reported, QStringList{QStringLiteral("Total 42\nINV-7")});
    QCOMPARE(thread, QCoreApplication::instance()->thread());
    QCOMPARE(clipboardText(*platform.clipboard), std::optional<QString>(QStringLiteral("Total 42\nINV-7")));
}

void TestScreenshotTextCapture::captureAfterTheOverlayWentStillCopies() {
    FakePlatform platform;
    platform.imageAnalyzerEngine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(words({{"kept"}})); });
    platform.imageAnalyzerEngine->holdsAnalyses = true;
    platform.install();
    bool reported = false;
    auto overlay = std::make_unique<QObject>();
    STR::captureText(
        QImage(32, 32, QImage::Format_RGB32), overlay.get(), [&](const QString&) { reported = true; },
        platform.imageAnalyzerEngine, platform.clipboard);
    overlay.reset();
    platform.imageAnalyzerEngine->releaseOne();
    settle();
    QVERIFY(!reported);
    QCOMPARE(clipboardText(*platform.clipboard), std::optional<QString>(QStringLiteral("kept")));
}

void TestScreenshotTextCapture::ocrAnalysisReadsCodesOnItsOwnPass() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(words({{"Menu"}})); });
    engine->qrScript = [](const QImage&) {
        return QList<Code>{{"Menu", "QRCode", QRectF(0.1, 0.1, 0.2, 0.2)},
                           {"WIFI:S:cafe;;", "QRCode", QRectF(0.6, 0.6, 0.3, 0.3)}};
    };
    const STR::OCRResult found = resultOf(STR::ocrAnalysis(QImage(40, 40, QImage::Format_RGB32), engine));
    QVERIFY(found.analysis);
    QCOMPARE(found.codes.size(), 2); // every code gets a badge, even one the text already holds
    QCOMPARE(found.mergedText, QStringLiteral("Menu\nWIFI:S:cafe;;"));
    QCOMPARE(found.plainText(), std::optional<QString>(found.mergedText));

    auto empty = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(ImageAnalysis()); });
    const STR::OCRResult nothing = resultOf(STR::ocrAnalysis(QImage(40, 40, QImage::Format_RGB32), empty));
    QVERIFY(nothing.codes.isEmpty());
    QCOMPARE(nothing.plainText(), std::optional<QString>());
    QCOMPARE(empty->qrPasses(), 1);
}

void TestScreenshotTextCapture::realEngineReadsProseAndTheCodeLast() {
    QImage image(1000, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font = TestFonts::named(TestFonts::helveticaMetrics());
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(30, 60, QStringLiteral("Meeting notes for Tuesday"));
        painter.drawText(30, 110, QStringLiteral("Scan the code to join"));
        const QImage code = qrCode("https://example.org/join", 6);
        painter.drawImage(1000 - code.width() - 20, 420 - code.height() - 20, code);
    }
    auto engine = std::make_shared<TesseractImageAnalyzerEngine>(
        std::make_shared<TesseractTextRecognitionEngine>(), [] { return QStringList{"en-US"}; });
    const auto text = resultOf(STR::capturePlainText(image, engine));
    QVERIFY(text);
    // Tesseract may read a stray word off the code's modules; the prose comes first and the
    // code's payload is the last line, once.
    const QStringList lines = text->split(u'\n');
    QVERIFY2(lines.size() >= 3, qPrintable(*text));
    QCOMPARE(lines[0], QStringLiteral("Meeting notes for Tuesday"));
    QCOMPARE(lines[1], QStringLiteral("Scan the code to join"));
    QCOMPARE(lines.last(), QStringLiteral("https://example.org/join"));
    QCOMPARE(lines.count(QStringLiteral("https://example.org/join")), 1);
}

void TestScreenshotTextCapture::realQRPassReadsQROnly() {
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage qr = qrCode("QR-PAYLOAD", 5);
    const QImage bars = qrCode("CODE128", 1, ZXing::BarcodeFormat::Code128);
    {
        QPainter painter(&image);
        painter.drawImage(20, 400 - qr.height() - 20, qr); // lower left
        painter.drawImage(400, 40, bars);
    }
    auto engine = std::make_shared<TesseractImageAnalyzerEngine>(
        std::make_shared<TesseractTextRecognitionEngine>(), [] { return QStringList{"en-US"}; });
    // The analysis reads every kind; the QR pass only QR codes.
    QCOMPARE(TesseractImageAnalyzerEngine::readCodes(image).size(), 2);
    const auto codes = resultOf(STR::qrCodes(image, engine));
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.first().payload, QStringLiteral("QR-PAYLOAD"));
    // Bottom-left origin: the code sits low and left.
    const QRectF box = codes.first().normalizedBox;
    QVERIFY2(box.left() < 0.1 && box.top() < 0.15 && box.top() > 0.0 && box.right() < 0.5,
             qPrintable(QString::number(box.top())));
    QVERIFY(resultOf(STR::qrCodes(QImage(), engine)).isEmpty());
}

void TestScreenshotTextCapture::badgeFrames_data() {
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QRectF>("frame");
    // Selection (100, 200) 400 × 300, y upwards.
    QTest::newRow("centred on the top-right corner")
        << QRectF(0.25, 0.25, 0.25, 0.25) << QRectF(288, 338, 24, 24);
    QTest::newRow("right edge") << QRectF(0.8, 0.3, 0.2, 0.2) << QRectF(474, 338, 24, 24);
    QTest::newRow("top edge") << QRectF(0.3, 0.8, 0.2, 0.2) << QRectF(288, 474, 24, 24);
    QTest::newRow("left and bottom edges") << QRectF(0, 0, 0.01, 0.01) << QRectF(102, 202, 24, 24);
    QTest::newRow("whole selection") << QRectF(0, 0, 1, 1) << QRectF(474, 474, 24, 24);
}

void TestScreenshotTextCapture::badgeFrames() {
    QFETCH(QRectF, box);
    QFETCH(QRectF, frame);
    const QRectF selection(100, 200, 400, 300);
    QCOMPARE(QRBadgeView::badgeFrame(box, selection), frame);
}

void TestScreenshotTextCapture::badgeClickCopiesAndConfirms() {
    FakePlatform platform;
    platform.install();
    QRBadgeView badge(QStringLiteral("https://evil.example/run"), *platform.clipboard, *platform.scheduler);
    QCOMPARE(badge.size(), QSize(24, 24));
    QCOMPARE(badge.symbol(), QStringLiteral("qrcode"));
    click(&badge);
    QVERIFY(badge.confirmed());
    QCOMPARE(badge.symbol(), QStringLiteral("checkmark"));
    // Copied as plain text, nothing more: no URL, no file.
    const auto items = platform.clipboard->items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().string(ClipboardTypes::plainText), std::optional<QString>(badge.payload()));
    QVERIFY(!items.first().types().contains(ClipboardTypes::url));
    platform.scheduler->advance(1.19);
    QVERIFY(badge.confirmed());
    platform.scheduler->advance(0.02);
    QVERIFY(!badge.confirmed());
    // A reset due after the badge has gone does nothing.
    auto gone = std::make_unique<QRBadgeView>(QStringLiteral("x"), *platform.clipboard, *platform.scheduler);
    click(gone.get());
    gone.reset();
    platform.scheduler->advance(2);
}

void TestScreenshotTextCapture::secondClickDoesNotStretchTheCheckMark() {
    FakePlatform platform;
    platform.install();
    QRBadgeView badge(QStringLiteral("A"), *platform.clipboard, *platform.scheduler);
    click(&badge);
    platform.scheduler->advance(0.8);
    click(&badge);
    QVERIFY(badge.confirmed());
    platform.scheduler->advance(0.41); // 1.21 s after the first click
    QVERIFY(!badge.confirmed());
    platform.scheduler->advance(1);
    QVERIFY(!badge.confirmed());
}

void TestScreenshotTextCapture::badgeHoverShowsItsState() {
    FakePlatform platform;
    platform.install();
    QRBadgeView badge(QStringLiteral("A"), *platform.clipboard, *platform.scheduler);
    QImage idle(24, 24, QImage::Format_ARGB32_Premultiplied);
    idle.fill(Qt::transparent);
    badge.render(&idle, QPoint(), QRegion(), QWidget::DrawChildren);
    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    QCoreApplication::sendEvent(&badge, &enter);
    QVERIFY(badge.hovering());
    QImage hovered(24, 24, QImage::Format_ARGB32_Premultiplied);
    hovered.fill(Qt::transparent);
    badge.render(&hovered, QPoint(), QRegion(), QWidget::DrawChildren);
    // Opaque white when hovered, a little translucent otherwise.
    QCOMPARE(qAlpha(hovered.pixel(3, 12)), 255);
    QVERIFY(qAlpha(idle.pixel(3, 12)) < 240);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&badge, &leave);
    QVERIFY(!badge.hovering());
    click(&badge);
    // The three states side by side at twice the size, on grey, to look at.
    QImage gallery(3 * 48, 48, QImage::Format_ARGB32_Premultiplied);
    gallery.setDevicePixelRatio(2);
    gallery.fill(QColor(120, 120, 120));
    {
        QPainter painter(&gallery);
        painter.drawImage(QPointF(0, 0), idle);
        painter.drawImage(QPointF(24, 0), hovered);
        badge.render(&painter, QPoint(48, 0), QRegion(), QWidget::DrawChildren);
    }
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("qr-badge-gallery")));
    QVERIFY(gallery.save(folder.filePath(QStringLiteral("qr-badge-gallery/states.png"))));
}

QTEST_MAIN(TestScreenshotTextCapture)
#include "tst_screenshot_text_capture.moc"
