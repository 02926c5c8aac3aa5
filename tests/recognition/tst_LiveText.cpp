#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"
#include "platform/fake/ScriptedTextRecognitionEngine.h"
#include "platform/linux/TesseractImageAnalyzerEngine.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"
#include "recognition/ImageAnalysisOverlayView.h"
#include "recognition/LiveTextImageAnalyzer.h"
#include "recognition/LiveTextOverlayLookup.h"
#include "recognition/LiveTextSelectionCopy.h"
#include "recognition/OCRLanguagePreference.h"
#include "recognition/TextRegionDetector.h"
#include "shared/ServicesImages.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QTest>
#include <QThreadPool>
#include <QVariantList>
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

// An analysis whose one word names the width of the analysed image.
std::optional<ImageAnalysis> widthWord(const QImage& image) {
    ImageAnalysis analysis;
    analysis.words.append({QString::number(image.width()), QRectF(0.1, 0.1, 0.3, 0.2), 0});
    return analysis;
}

ImageAnalysis twoLineAnalysis() {
    ImageAnalysis analysis;
    // Two lines across the top and the bottom half; boxes have the origin at the lower left.
    analysis.words = {{"Hello", QRectF(0.05, 0.6, 0.3, 0.3), 0},
                      {"World", QRectF(0.45, 0.6, 0.3, 0.3), 0},
                      {"second", QRectF(0.05, 0.1, 0.4, 0.3), 1}};
    analysis.codes = {{"https://example.org", "QRCode", QRectF(0.8, 0.1, 0.15, 0.3)}};
    return analysis;
}

void drag(QWidget* widget, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, widget->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, widget->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

QImage qrCode(const std::string& payload, int scale) {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(payload, 0, 0);
    QImage image(matrix.width() * scale, matrix.height() * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                painter.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    return image;
}

// Runs what the analyses queued until nothing is left: each turn delivers what waits for
// the main thread (starts and results) and then waits for the thread pool's work, so
// whatever has not happened afterwards never will. Not for engines holding an analysis.
void settle() {
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TestServicesLiveText : public QObject {
    Q_OBJECT
private slots:
    void twoAnalysesDeliverOnlyTheSecond();
    void cancelAndClear();
    void goneAnalyzerOrOverlayGetsNothing();
    void unsupportedMachinesDoNothing();
    void detectorDeliversEmptyThenTheCurrentBoxes();
    void overlayLookup();
    void selectionCopy();
    void dragSelectsWordsInReadingOrderAndCopies();
    void realAnalysisFindsWordsAndCodes();
};

void TestServicesLiveText::twoAnalysesDeliverOnlyTheSecond() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(widthWord);
    engine->holdsAnalyses = true;
    LiveTextImageAnalyzer analyzer(engine);
    ImageAnalysisOverlayView overlay;
    overlay.setAnalysis(twoLineAnalysis());
    int firstActions = 0, secondActions = 0;
    analyzer.analyze(QImage(100, 10, QImage::Format_RGB32), &overlay, [&] { ++firstActions; });
    // The overlay is cleared at once.
    QVERIFY(!overlay.analysis());
    QTRY_COMPARE(engine->started(), 1);
    analyzer.analyze(QImage(200, 10, QImage::Format_RGB32), &overlay, [&] { ++secondActions; });
    QCOMPARE(analyzer.generation(), 2);
    // The second waits for the first, which is cancelled and delivers nothing. The first
    // is held on its worker, so only the main thread's queue can move: deliver it.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(engine->started(), 1);
    engine->releaseOne();
    QTRY_COMPARE(engine->started(), 2);
    QVERIFY(!overlay.analysis());
    engine->releaseOne();
    QTRY_COMPARE(secondActions, 1);
    QCOMPARE(overlay.analysis()->words.first().text, QStringLiteral("200"));
    QCOMPARE(firstActions, 0);
    QCOMPARE(engine->maximumRunning(), 1);
}

void TestServicesLiveText::cancelAndClear() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(widthWord);
    LiveTextImageAnalyzer analyzer(engine);
    ImageAnalysisOverlayView overlay;
    int actions = 0;
    analyzer.analyze(QImage(100, 10, QImage::Format_RGB32), &overlay, [&] { ++actions; });
    analyzer.cancel();
    settle();
    QVERIFY(!overlay.analysis());
    QCOMPARE(actions, 0);

    analyzer.analyze(QImage(120, 10, QImage::Format_RGB32), &overlay, [&] { ++actions; });
    QTRY_COMPARE(actions, 1);
    // Cancelling keeps what the overlay shows; clearing empties it.
    analyzer.cancel();
    QVERIFY(overlay.analysis());
    analyzer.clear(&overlay);
    QVERIFY(!overlay.analysis());
    QCOMPARE(analyzer.generation(), 5); // two analyses, two cancels, one clear
}

void TestServicesLiveText::goneAnalyzerOrOverlayGetsNothing() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(widthWord);
    engine->holdsAnalyses = true;
    ImageAnalysisOverlayView overlay;
    int actions = 0;
    auto* analyzer = new LiveTextImageAnalyzer(engine);
    analyzer->analyze(QImage(100, 10, QImage::Format_RGB32), &overlay, [&] { ++actions; });
    QTRY_COMPARE(engine->started(), 1);
    delete analyzer;
    engine->releaseOne();
    settle();
    QVERIFY(!overlay.analysis());

    LiveTextImageAnalyzer kept(engine);
    auto* doomed = new ImageAnalysisOverlayView;
    kept.analyze(QImage(100, 10, QImage::Format_RGB32), doomed, [&] { ++actions; });
    QTRY_COMPARE(engine->started(), 2);
    delete doomed;
    engine->releaseOne();
    settle();
    QCOMPARE(actions, 0);
}

void TestServicesLiveText::unsupportedMachinesDoNothing() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(widthWord, false);
    LiveTextImageAnalyzer analyzer(engine);
    ImageAnalysisOverlayView overlay;
    overlay.setAnalysis(twoLineAnalysis());
    analyzer.analyze(QImage(100, 10, QImage::Format_RGB32), &overlay);
    settle();
    QCOMPARE(overlay.analysis(), twoLineAnalysis());
    QCOMPARE(analyzer.generation(), 0);
    QCOMPARE(engine->started(), 0);
}

void TestServicesLiveText::detectorDeliversEmptyThenTheCurrentBoxes() {
    ScopedPreferencesStore defaults;
    defaults->setObject(OCRLanguagePreference::defaultsKey, QVariantList{"de-DE"});
    auto engine = std::make_shared<ScriptedTextRecognitionEngine>(QList<TextObservation>{
        {"a", QRectF(0.1, 0.2, 0.3, 0.1), 1, {}}, {"b", QRectF(0.1, 0.5, 0.3, 0.1), 1, {}}});
    TextRegionDetector detector(engine);
    QList<QList<QRectF>> delivered;
    const auto record = [&](const QList<QRectF>& boxes) { delivered.append(boxes); };
    detector.detect(QImage(50, 50, QImage::Format_RGB32), record);
    detector.detect(QImage(60, 50, QImage::Format_RGB32), record);
    QTRY_COMPARE(delivered.size(), 3);
    settle();
    QCOMPARE(delivered,
             (QList<QList<QRectF>>{{}, {}, {QRectF(0.1, 0.2, 0.3, 0.1), QRectF(0.1, 0.5, 0.3, 0.1)}}));
    const auto calls = engine->calls();
    QCOMPARE(calls.last().imageSize, QSize(60, 50));
    QCOMPARE(calls.last().languages, (QStringList{"de-DE", "en-US"}));
    QVERIFY(!calls.last().usesLanguageCorrection);

    delivered.clear();
    detector.detect(QImage(), record);
    detector.detect(QImage(10, 10, QImage::Format_RGB32), record);
    detector.cancel();
    settle();
    QCOMPARE(delivered, (QList<QList<QRectF>>{{}, {}}));
}

void TestServicesLiveText::overlayLookup() {
    QWidget root;
    auto* sibling = new QWidget(&root);
    new QWidget(sibling);
    auto* container = new QWidget(&root);
    auto* inner = new QWidget(container);
    auto* deep = new ImageAnalysisOverlayView(inner);
    QCOMPARE(LiveTextOverlayLookup::first(&root), deep);
    auto* later = new ImageAnalysisOverlayView(&root);
    QCOMPARE(LiveTextOverlayLookup::first(&root), deep);
    QCOMPARE(LiveTextOverlayLookup::first(later), later);
    QCOMPARE(LiveTextOverlayLookup::first(sibling), nullptr);
    QCOMPARE(LiveTextOverlayLookup::first(nullptr), nullptr);
}

void TestServicesLiveText::selectionCopy() {
    QWidget root;
    QCOMPARE(LiveTextSelectionCopy::copySelection(&root), std::nullopt);
    auto* overlay = new ImageAnalysisOverlayView(&root);
    overlay->setAnalysis(twoLineAnalysis());
    QCOMPARE(LiveTextSelectionCopy::copySelection(&root), std::nullopt);
    overlay->selectWords(1, 2);
    QCOMPARE(LiveTextSelectionCopy::copySelection(&root), QStringLiteral("World\nsecond"));
    ImageAnalysis blank;
    blank.words = {{"", QRectF(0, 0, 1, 1), 0}};
    overlay->setAnalysis(blank);
    overlay->selectWords(0, 0);
    QVERIFY(overlay->hasActiveTextSelection());
    QCOMPARE(LiveTextSelectionCopy::copySelection(&root), std::nullopt);
}

void TestServicesLiveText::dragSelectsWordsInReadingOrderAndCopies() {
    ImageAnalysisOverlayView overlay;
    overlay.resize(400, 200);
    overlay.setAnalysis(twoLineAnalysis());
    // From "second" (bottom left) back up to "World": reading order, not drag order.
    drag(&overlay, QPoint(60, 150), QPoint(200, 40));
    QCOMPARE(overlay.selectedText(), QStringLiteral("World\nsecond"));
    // A drag that leaves the words picks the nearest one.
    drag(&overlay, QPoint(40, 40), QPoint(399, 45));
    QCOMPARE(overlay.selectedText(), QStringLiteral("Hello World"));
    // A click on the code selects its payload; a click on nothing clears.
    drag(&overlay, QPoint(350, 150), QPoint(350, 150));
    QCOMPARE(overlay.selectedText(), QStringLiteral("https://example.org"));
    drag(&overlay, QPoint(200, 100), QPoint(200, 100));
    QVERIFY(!overlay.hasActiveTextSelection());

    const ScopedBackend<Clipboard, FakeClipboard> general;
    overlay.selectWords(0, 1);
    QTest::keySequence(&overlay, QKeySequence::Copy);
    QCOMPARE(general->items().size(), 1);
    QCOMPARE(general->items().first().string(ClipboardTypes::plainText), QStringLiteral("Hello World"));
    QVERIFY(general->types().contains(ClipboardTypes::transient));
}

void TestServicesLiveText::realAnalysisFindsWordsAndCodes() {
    QImage image =
        ServicesImages::renderedText({"Hello World", "Scan the code"}, nullptr, false, QSize(900, 400));
    const QImage code = qrCode("https://example.org/brenza", 6);
    {
        QPainter painter(&image);
        painter.drawImage(900 - code.width() - 20, 400 - code.height() - 20, code);
    }
    auto text = std::make_shared<TesseractTextRecognitionEngine>();
    TesseractImageAnalyzerEngine engine(text, [] { return QStringList{"en-US"}; });
    QVERIFY(engine.isSupported());
    const auto analysis = engine.analyze(image);
    QVERIFY(analysis);
    QStringList words;
    for (const auto& word : analysis->words)
        words.append(word.text);
    QVERIFY2(words.join(u' ').startsWith(QStringLiteral("Hello World Scan the code")),
             qPrintable(words.join(u' ')));
    QCOMPARE(analysis->words[0].lineIndex, 0);
    QCOMPARE(analysis->words[2].lineIndex, 1);
    QCOMPARE(analysis->codes.size(), 1);
    QCOMPARE(analysis->codes.first().payload, QStringLiteral("https://example.org/brenza"));
    QCOMPARE(analysis->codes.first().symbology, QStringLiteral("QRCode"));
    // Bottom right of the image, origin at the lower left.
    const QRectF box = analysis->codes.first().normalizedBox;
    QVERIFY(box.left() > 0.6 && box.right() < 1.0 && box.top() > 0.0 && box.top() < 0.2);
}

QTEST_MAIN(TestServicesLiveText)
#include "tst_LiveText.moc"
