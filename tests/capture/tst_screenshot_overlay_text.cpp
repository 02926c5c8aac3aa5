// Text in the overlay: a region chosen in text mode is read, copied once and reported
// once; OCR mode lays the text view over the canvas, keeps the merged text for copy-all
// and badges each QR code inside the region.
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/QRBadgeView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"
#include "recognition/ImageAnalysisOverlayView.h"

#include <QThreadPool>

using Mode = ScreenshotOverlayMode;
using OCRCase = AnnotationEditorController::OCRState::Case;
using Code = ImageAnalysis::Code;

namespace {

const QRectF region(100, 100, 300, 200);

// What the analyzer finds in every image: lines of words and QR codes.
struct Found {
    QList<QStringList> lines;
    QList<Code> codes;
};

ImageAnalysis analysisOf(const Found& found) {
    ImageAnalysis analysis;
    for (int line = 0; line < found.lines.size(); ++line)
        for (const QString& word : found.lines[line])
            analysis.words.append({word, QRectF(0.1, 0.1 * line, 0.2, 0.1), line});
    analysis.codes = found.codes;
    return analysis;
}

Code qr(const QString& payload, const QRectF& box) {
    return {payload, QStringLiteral("QRCode"), box};
}

// The overlay over an analyzer that finds `found` (none: it finds nothing at all).
struct TextFixture : GestureFixture {
    explicit TextFixture(std::optional<Found> found, Mode mode = Mode::annotate)
        : GestureFixture(rampDisplay(), 1, mode, [found](FakePlatform& platform) {
              platform.imageAnalyzerEngine =
                  std::make_shared<ScriptedImageAnalyzerEngine>([found](const QImage&) {
                      return found ? std::optional(analysisOf(*found)) : std::nullopt;
                  });
          }) {
        listenFor<RegionScreenshotReport::TextCaptured>(
            *view, [this](const RegionScreenshotReport::TextCaptured& r) { reported.append(r.text); });
    }
    // Lets deferred work, the thread pool and its deliveries run until nothing is left.
    void settleWork() {
        for (int turn = 0; turn < 4; ++turn) {
            settle();
            QThreadPool::globalInstance()->waitForDone();
        }
        settle();
    }
    std::optional<QString> clipboardText() const {
        const auto items = platform.clipboard->items();
        return items.isEmpty() ? std::nullopt : items.first().string(ClipboardTypes::plainText);
    }
    QStringList reported;
};

} // namespace

Q_DECLARE_METATYPE(std::optional<Found>)

class TestOverlayText : public QObject {
    Q_OBJECT
private slots:
    void captureText_data() {
        QTest::addColumn<std::optional<Found>>("found");
        QTest::addColumn<QString>("text");
        QTest::newRow("words and codes merge into rows")
            << std::optional(Found{{{"Hello"}},
                                   {qr(" Hello ", {0, 0, 0.1, 0.1}), qr("ABC-123", {0, 0, 0.1, 0.1}),
                                    qr("", {0, 0, 0.1, 0.1})}})
            << "Hello\nABC-123";
        QTest::newRow("two equal codes alone")
            << std::optional(Found{{},
                                   {qr("https://a.example", {0, 0, 0.1, 0.1}),
                                    qr("https://a.example", {0.5, 0.5, 0.1, 0.1})}})
            << "https://a.example";
        QTest::newRow("nothing found") << std::optional<Found>() << "";
    }

    // Finishing the same overlay twice copies and reports once; with nothing found the
    // clipboard is left alone and empty text is reported.
    void captureText() {
        QFETCH(std::optional<Found>, found);
        QFETCH(QString, text);
        TextFixture f(found, Mode::captureText);
        const qint64 before = f.platform.clipboard->changeCount();
        f.view->completion().commitSelection(region);
        f.view->completion().commitSelection(region);
        f.settleWork();
        f.view->completion().captureTextAndFinish(f.view->completion().croppedImage(region));
        f.settleWork();
        QCOMPARE(f.reported, QStringList{text});
        QCOMPARE(f.platform.clipboard->changeCount() - before, text.isEmpty() ? 0 : 1);
        if (!text.isEmpty())
            QCOMPARE(f.clipboardText(), std::optional<QString>(text));
        QCOMPARE(f.view->selection().phase(), ScreenshotOverlayView::Phase::drawing);
    }

    // On: the text view lies over the canvas, the editor shows running then ready, the
    // merged text is there for copy-all and every code has a badge kept 2 points inside the
    // region. Off: all of it goes, and the editor is idle.
    void ocrModeOnAndOff_data() {
        QTest::addColumn<std::optional<Found>>("found");
        QTest::addColumn<QList<QRectF>>("badges");
        QTest::newRow("words and codes, one at the region's corner")
            << std::optional(Found{{{"Total", "42"}},
                                   {qr("ABC-123", {0.5, 0.5, 0.1, 0.1}), qr("edge", {0.9, 0.9, 0.1, 0.1})}})
            << QList<QRectF>{QRectF(268, 208, 24, 24), QRectF(374, 274, 24, 24)};
        QTest::newRow("nothing found") << std::optional<Found>() << QList<QRectF>{};
    }

    void ocrModeOnAndOff() {
        QFETCH(std::optional<Found>, found);
        QFETCH(QList<QRectF>, badges);
        TextFixture f(found);
        f.view->completion().commitSelection(region);
        AnnotationEditorController& editor = *f.view->completion().editor();
        QVERIFY(editor.supportsOCR);
        f.platform.imageAnalyzerEngine->holdsAnalyses = true;
        editor.toggleOCRMode();
        f.settle();
        QVERIFY(f.view->textCapture().ocrOverlay());
        QCOMPARE(f.view->textCapture().ocrOverlay()->geometry(), f.view->completion().canvas()->geometry());
        QCOMPARE(editor.translation().ocrState().state, OCRCase::running);
        f.platform.imageAnalyzerEngine->releaseOne();
        f.settleWork();

        const bool any = found.has_value();
        QCOMPARE(editor.translation().ocrState().state, OCRCase::ready);
        QCOMPARE(editor.translation().ocrState().hasText, any);
        QCOMPARE(f.view->textCapture().ocrPlainText().has_value(), any);
        auto* view = static_cast<ImageAnalysisOverlayView*>(f.view->textCapture().ocrOverlay());
        QCOMPARE(view->analysis().has_value(), any);
        QCOMPARE(view->selectableItemsHighlighted(), true);
        QList<QRectF> placed;
        for (QWidget* badge : std::as_const(f.view->textCapture().qrBadges()))
            placed.append(f.view->fromWidget(QRectF(badge->geometry())));
        QCOMPARE(placed, badges);

        const qint64 before = f.platform.clipboard->changeCount();
        QCOMPARE(editor.onCopyAllRecognizedText(), any);
        QCOMPARE(f.platform.clipboard->changeCount() - before, any ? 1 : 0);
        if (any)
            QCOMPARE(f.clipboardText(), std::optional<QString>(QStringLiteral("Total 42\nABC-123\nedge")));

        editor.toggleOCRMode();
        f.settle();
        QVERIFY(!f.view->textCapture().ocrOverlay() && f.view->textCapture().qrBadges().isEmpty() &&
                !f.view->textCapture().ocrPlainText());
        QCOMPARE(editor.translation().ocrState().state, OCRCase::idle);
        // Off twice: nothing happens the second time.
        editor.translation().setOCRState({OCRCase::ready, true});
        f.view->textCapture().exitOCRMode();
        QCOMPARE(editor.translation().ocrState().state, OCRCase::ready);
        QCOMPARE(editor.onCopyAllRecognizedText(), false);
    }

    void noCanvasNoOCR() {
        TextFixture f(Found{{{"x"}}, {}});
        f.view->textCapture().enterOCRMode();
        QVERIFY(!f.view->textCapture().ocrOverlay());
    }

    // A region change while on analyses the new image; the old task's result is dropped.
    void regionChangeAnalysesAgain() {
        TextFixture f(Found{{{"x"}}, {qr("code", {0.5, 0.5, 0.1, 0.1})}});
        f.view->completion().commitSelection(region);
        f.platform.imageAnalyzerEngine->holdsAnalyses = true;
        f.view->completion().editor()->toggleOCRMode();
        f.settle();
        QVERIFY(f.view->textCapture().ocrTask());
        const QRectF moved = region.translated(40, 20);
        f.view->gestures().commitRegionResize(moved);
        QCOMPARE(f.view->textCapture().ocrOverlay()->geometry(), f.view->completion().canvas()->geometry());
        QCOMPARE(f.view->completion().editor()->translation().ocrState().state, OCRCase::running);
        QVERIFY(f.view->textCapture().qrBadges().isEmpty());
        f.platform.imageAnalyzerEngine->releaseOne();
        f.platform.imageAnalyzerEngine->releaseOne();
        f.settleWork();
        QCOMPARE(f.platform.imageAnalyzerEngine->started(), 2);
        QCOMPARE(f.view->textCapture().qrBadges().size(), 1);
        QCOMPARE(f.view->fromWidget(QRectF(f.view->textCapture().qrBadges().first()->geometry())).topLeft(),
                 QPointF(moved.left() + 0.6 * moved.width() - 12, moved.top() + 0.6 * moved.height() - 12));
    }

    // Each click copies and schedules its own reset: the mark goes 1.2 s after the first.
    void badgeClickedTwiceWithinTheConfirmation() {
        TextFixture f(Found{{}, {qr("ABC-123", {0.5, 0.5, 0.1, 0.1})}});
        f.view->completion().commitSelection(region);
        f.view->completion().editor()->toggleOCRMode();
        f.settleWork();
        QCOMPARE(f.view->textCapture().qrBadges().size(), 1);
        auto* badge = static_cast<QRBadgeView*>(f.view->textCapture().qrBadges().first());
        const qint64 before = f.platform.clipboard->changeCount();
        f.click(f.view->fromWidget(QRectF(badge->geometry()).center()));
        QVERIFY(badge->confirmed());
        f.settle(0.5);
        f.click(f.view->fromWidget(QRectF(badge->geometry()).center()));
        QCOMPARE(f.platform.clipboard->changeCount() - before, 2);
        QCOMPARE(f.clipboardText(), std::optional<QString>(QStringLiteral("ABC-123")));
        f.settle(0.69);
        QVERIFY(badge->confirmed());
        f.settle(0.02);
        QVERIFY(!badge->confirmed());
    }
};

QTEST_MAIN(TestOverlayText)
#include "tst_screenshot_overlay_text.moc"
