// One sticker's session over a fake window, fake screens and a manual clock: opacity, text
// modes, zoom bounds and anchors, the frame animation, the cropped viewport, quarter turns
// and mirrors through a scripted picture view, edge resizing and restoring. Screen
// rectangles are y-up: QRectF(x, y, w, h) has its top edge at y + h.
#include "platform/fake/FakeScreens.h"
#include "platform/fake/ManualScheduler.h"
#include "stickers/session/StickerImageTransformAnimating.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/session/StickerZoomReadout.h"

#include <QTest>
#include <cmath>

namespace {

class FakeWindow final : public StickerWindowFrame {
public:
    QRectF current;
    QList<QRectF> frames;
    QRectF frame() const override { return current; }
    void setFrame(const QRectF& frame) override {
        current = frame;
        frames.append(frame);
    }
};

class FakeHUD final : public StickerZoomReadout {
public:
    QList<std::pair<int, QPointF>>& shows;
    int& hides;
    FakeHUD(QList<std::pair<int, QPointF>>& shows, int& hides) : shows(shows), hides(hides) {}
    void show(int percent, const QPointF& above) override { shows.append({percent, above}); }
    void hide() override { ++hides; }
};

// A picture view whose animations end when the test says so.
class ScriptedHost final : public QObject, public StickerImageTransformAnimating {
public:
    explicit ScriptedHost(FakeWindow& window, QStringList& events) : window_(window), events_(events) {}
    QList<std::optional<QRectF>> viewports;
    std::function<void()> spin, completion;
    QRectF target;

    QObject* transformHostObject() override { return this; }
    void applyViewportUnitRect(const std::optional<QRectF>& rect) override { viewports.append(rect); }
    void animateRotation90Clockwise(const QRectF& frame, std::function<void()> onSpinFinished,
                                    std::function<void()> done) override {
        events_ << "rotate";
        target = frame;
        spin = std::move(onSpinFinished);
        completion = std::move(done);
    }
    void animateFlipHorizontal(std::function<void()> done) override {
        events_ << "flip horizontal";
        completion = std::move(done);
    }
    void animateFlipVertical(std::function<void()> done) override {
        events_ << "flip vertical";
        completion = std::move(done);
    }
    void commitDisplayedTransform(int turns, bool horizontal, bool vertical) override {
        events_ << QStringLiteral("commit %1 %2 %3").arg(turns).arg(horizontal).arg(vertical);
    }
    // Ends the running animation as the real view does.
    void finish() {
        if (spin) {
            std::exchange(spin, nullptr)();
            window_.setFrame(target);
        }
        if (completion)
            std::exchange(completion, nullptr)();
    }

private:
    FakeWindow& window_;
    QStringList& events_;
};

// One manual clock for the whole program: it drives Qt's animations, of which there is one driver.
ManualScheduler* theClock = nullptr;

struct Fixture {
    ManualScheduler& scheduler = *theClock;
    FakeScreens screens;
    FakeWindow window;
    QList<std::pair<int, QPointF>> hudShows;
    int hudHides = 0;
    QStringList events;
    int frameChanges = 0;
    std::unique_ptr<StickerSessionController> session;

    // One 1440 × 900 screen of the given scale; the window at the frame (none when empty).
    explicit Fixture(QSizeF base, double scale = 1, QRectF frame = QRectF(), double backing = 1)
        : screens({FakeScreens::display(QRectF(0, 0, 1440, 900), 0, 0, backing)}) {
        session = std::make_unique<StickerSessionController>(base, scale, scheduler, screens,
                                                             std::make_unique<FakeHUD>(hudShows, hudHides));
        if (!frame.isEmpty()) {
            window.current = frame;
            session->setWindow(&window);
        }
        session->onFrameDidChange = [this] {
            ++frameChanges;
            events << "frame changed";
        };
        session->onTransformAnimationWillStart = [this] { events << "will start"; };
        session->onTransformAnimationDidFinish = [this] { events << "did finish"; };
    }
};

bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestStickerSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theClock = new ManualScheduler; }
    void cleanupTestCase() {
        delete theClock;
        theClock = nullptr;
    }
    void initialValues();
    void opacity();
    void textModes();
    void scaleBounds_data();
    void scaleBounds();
    void unchangedScaleDoesNothing();
    void anchoredZoom_data();
    void anchoredZoom();
    void zoomInputs();
    void animatedZoomSettlesOnTheTarget();
    void viewportCropsPansAndExits();
    void rotationWithoutHost();
    void rotationAndFlipsThroughTheHost();
    void flipsWithoutHostLeaveTheWindow();
    void edgeResize();
    void freeResizeBakesScaleIntoFont();
    void restore();
    void adoptBaseSizeClearsTransforms();
    void callbacksOutliveNeitherSessionNorHost();
};

void TestStickerSession::initialValues() {
    // Percentages round halves away from zero.
    Fixture f(QSizeF(200, 100), 0.125);
    QCOMPARE(f.session->percent(), 13);
    QCOMPARE(f.session->scale(), 0.125);
    QCOMPARE(f.session->opacity(), 1.0);
    QCOMPARE(f.session->textFontSize(), 15.0);
    QCOMPARE(f.session->minimumResizeSize, QSizeF(160, 90));
    QCOMPARE(f.session->viewportUnitRect(), std::nullopt);
    // Without a window a scale change still updates the values and the read-out.
    f.session->setScale(2, QPointF(5, 5), StickerScaleAnimation::discrete);
    QCOMPARE(f.session->percent(), 200);
    QCOMPARE(f.hudShows.size(), qsizetype(1));
    QCOMPARE(f.frameChanges, 0);
}

void TestStickerSession::opacity() {
    Fixture f(QSizeF(200, 100));
    QList<double> reported;
    f.session->onOpacityDidChange = [&](double value) { reported << value; };
    f.session->setOpacity(0);
    f.session->setOpacity(0.00005);
    QCOMPARE(reported, QList<double>{0.0});
    f.session->setCommandRevealingTransparentSticker(true);
    f.session->setOpacity(2);
    QCOMPARE(reported, (QList<double>{0.0, 1.0}));
    // Visible again: no outline to reveal.
    QVERIFY(!f.session->isCommandRevealingTransparentSticker());
    f.session->setOpacity(0.5);
    f.session->applyOpacityScroll(10, true);
    QVERIFY(near(f.session->opacity(), 0.65));
    f.session->applyOpacityScroll(-1000, false);
    QCOMPARE(f.session->opacity(), 0.0);
    f.session->resetOpacityTo100();
    QCOMPARE(f.session->opacity(), 1.0);
}

void TestStickerSession::textModes() {
    Fixture f(QSizeF(300, 200));
    // Only text stickers take the code switch.
    f.session->setCodeText(true);
    QVERIFY(!f.session->isCodeText());
    f.session->setInitialText("let x = 1", true);
    QVERIFY(f.session->isTextSticker());
    QVERIFY(f.session->isCodeText());
    QCOMPARE(f.session->textFontSize(), 13.0);
    f.session->setInitialText("other", false);
    QCOMPARE(f.session->textContent(), QStringLiteral("let x = 1"));
    QVERIFY(f.session->isCodeText());
    f.session->applyFontSizeScroll(10, true);
    QCOMPARE(f.session->textFontSize(), 15.5);
    f.session->setTextFontSize(500);
    QCOMPARE(f.session->textFontSize(), 100.0);
    f.session->beginTextEditing();
    f.session->toggleImageTextSelection();
    QVERIFY(f.session->isEditingText() && f.session->isSelectingImageText());
    f.session->exitTransientInteractionModes();
    QVERIFY(!f.session->isEditingText() && !f.session->isSelectingImageText());
    f.session->setBrowsingContent(true);
    QVERIFY(f.session->isBrowsingContent());
}

void TestStickerSession::scaleBounds_data() {
    QTest::addColumn<QSizeF>("base");
    QTest::addColumn<double>("backing");
    QTest::addColumn<bool>("viewportZoom");
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("percent");
    QTest::newRow("floor") << QSizeF(200, 100) << 1.0 << false << 0.01 << 0.05 << 5;
    QTest::newRow("ceiling") << QSizeF(200, 100) << 1.0 << false << 9.0 << 5.0 << 500;
    // 12000 pixels ÷ (4000 points × 2).
    QTest::newRow("12000 pixels on a 2x screen") << QSizeF(4000, 3000) << 2.0 << false << 3.0 << 1.5 << 150;
    QTest::newRow("viewport zoom passes 12000 pixels")
        << QSizeF(4000, 3000) << 2.0 << true << 3.0 << 3.0 << 300;
    QTest::newRow("a screen without scale counts as 1x")
        << QSizeF(4000, 3000) << 0.0 << false << 5.0 << 3.0 << 300;
    QTest::newRow("not a number changes nothing")
        << QSizeF(200, 100) << 1.0 << false << qQNaN() << 1.0 << 100;
}

void TestStickerSession::scaleBounds() {
    QFETCH(QSizeF, base);
    QFETCH(double, backing);
    QFETCH(bool, viewportZoom);
    QFETCH(double, requested);
    QFETCH(double, scale);
    QFETCH(int, percent);
    Fixture f(base, 1, QRectF(QPointF(100, 100), base), backing);
    f.session->supportsViewportZoom = viewportZoom;
    f.session->setScale(requested, QPointF(150, 150), StickerScaleAnimation::immediate);
    QVERIFY2(near(f.session->scale(), scale), qPrintable(QString::number(f.session->scale())));
    QCOMPARE(f.session->percent(), percent);
}

void TestStickerSession::unchangedScaleDoesNothing() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    f.session->setScale(1.00005, QPointF(150, 150), StickerScaleAnimation::immediate);
    f.session->setScale(0.99995, QPointF(150, 150), StickerScaleAnimation::immediate);
    QCOMPARE(f.session->scale(), 1.0);
    QVERIFY(f.window.frames.isEmpty());
    QVERIFY(f.hudShows.isEmpty());
    QCOMPARE(f.frameChanges, 0);
}

void TestStickerSession::anchoredZoom_data() {
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QRectF>("expected");
    // Twice the size of a 200 × 100 picture.
    QTest::newRow("the anchor stays put")
        << QRectF(100, 100, 200, 100) << QPointF(150, 125) << QRectF(50, 75, 400, 200);
    QTest::newRow("outside: the centre stays put")
        << QRectF(100, 100, 200, 100) << QPointF(1000, 800) << QRectF(0, 50, 400, 200);
    QTest::newRow("kept on the screen")
        << QRectF(1200, 700, 200, 100) << QPointF(1250, 780) << QRectF(1040, 620, 400, 200);
}

void TestStickerSession::anchoredZoom() {
    QFETCH(QRectF, frame);
    QFETCH(QPointF, anchor);
    QFETCH(QRectF, expected);
    Fixture f(QSizeF(200, 100), 1, frame);
    f.session->setScale(2, anchor, StickerScaleAnimation::immediate);
    QCOMPARE(f.window.frames, QList<QRectF>{expected});
    QCOMPARE(f.frameChanges, 1);
    QCOMPARE(f.hudShows, (QList<std::pair<int, QPointF>>{{200, anchor}}));
    QCOMPARE(f.session->lastZoomReadoutAnchor(), std::optional(anchor));
    QCOMPARE(f.session->viewportUnitRect(), std::nullopt);
    f.session->dismissZoomReadout();
    QCOMPARE(f.hudHides, 1);
}

void TestStickerSession::zoomInputs() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    // A pinch of −0.6 uses the factor 0.01, not −0.2.
    f.session->applyMagnify(-0.6, QPointF(150, 150));
    QCOMPARE(f.session->scale(), 0.05);
    f.session->applyMagnify(0, QPointF(150, 150));
    QCOMPARE(f.session->scale(), 0.05);
    f.session->resetZoomTo100(QPointF(110, 110));
    f.scheduler.advance(1);
    f.session->zoomIn(QPointF(150, 150));
    f.session->zoomOut(QPointF(150, 150));
    QVERIFY(near(f.session->scale(), 1));
    f.session->applyScroll(10, false, QPointF(150, 150));
    QVERIFY(near(f.session->scale(), std::exp(1.0)));
    f.session->applyScroll(-100, true, QPointF(150, 150));
    QVERIFY(near(f.session->scale(), 1));
    f.scheduler.advance(1);
    // Without an anchor: the pointer inside the window, else the window's centre.
    const QRectF frame = f.window.current;
    f.screens.setPointer(frame.center() + QPointF(10, 5));
    f.session->zoomIn();
    QCOMPARE(f.session->lastZoomReadoutAnchor(), std::optional(frame.center() + QPointF(10, 5)));
    f.scheduler.advance(1);
    f.screens.setPointer(QPointF(5, 5));
    f.session->zoomOut();
    QCOMPARE(f.session->lastZoomReadoutAnchor(), std::optional(f.window.current.center()));
}

void TestStickerSession::animatedZoomSettlesOnTheTarget() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    f.session->setScale(2, QPointF(150, 125), StickerScaleAnimation::discrete);
    // Reported at the start and at the end; moving in between.
    QCOMPARE(f.frameChanges, 1);
    QVERIFY(f.window.frames.isEmpty());
    f.scheduler.advance(0.05);
    QVERIFY(!f.window.frames.isEmpty());
    QVERIFY(f.window.current.width() > 200 && f.window.current.width() < 400);
    f.scheduler.advance(0.2);
    QCOMPARE(f.window.current, QRectF(50, 75, 400, 200));
    QCOMPARE(f.frameChanges, 2);
    QCOMPARE(f.scheduler.pendingCount(), 0);

    // Steps that come faster than the animation build on where it is going, so they
    // end where the same steps made at once end.
    Fixture at(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    Fixture animated(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    for (double dy : {3.0, 4.0, -2.0, 5.0}) {
        at.session->setScale(at.session->scale() * std::exp(dy / 10), QPointF(130, 120),
                             StickerScaleAnimation::immediate);
        animated.session->applyScroll(dy, false, QPointF(130, 120));
        animated.scheduler.advance(0.02);
    }
    animated.scheduler.advance(1);
    QCOMPARE(animated.window.current, at.window.current);
}

void TestStickerSession::viewportCropsPansAndExits() {
    // A 4000 × 3000 picture at 0.3 on a 1x screen: past 12000 pixels the window holds only
    // the part on the screen.
    Fixture f(QSizeF(4000, 3000), 0.3, QRectF(120, 0, 1200, 900));
    f.session->supportsViewportZoom = true;
    f.session->setScale(4, QPointF(720, 450), StickerScaleAnimation::discrete);
    QCOMPARE(f.window.frames, QList<QRectF>{QRectF(0, 0, 1440, 900)});
    QCOMPARE(f.frameChanges, 1);
    const std::optional<QRectF> viewport = f.session->viewportUnitRect();
    QVERIFY(viewport);
    // Content 16000 × 12000 about (720, 450): origin (720 − 4/0.3·600, 450 − 4/0.3·450).
    QCOMPARE(f.session->contentOrigin(), QPointF(7280, 5550));
    QVERIFY(near(viewport->x(), 7280.0 / 16000) && near(viewport->width(), 1440.0 / 16000));
    QVERIFY(near(viewport->y(), 5550.0 / 12000) && near(viewport->height(), 900.0 / 12000));
    // A resize from an edge waits until the viewport is gone.
    f.session->resizeFromEdge(f.window.current, StickerResizeEdge::right, QPointF(), QPointF(10, 0));
    QCOMPARE(f.session->scale(), 4.0);

    // Larger than the screen both ways: the window stays, the content follows the pointer.
    f.screens.setPointer(QPointF(700, 400));
    f.session->dragViewport(QPointF(30, -20));
    QCOMPARE(f.window.frames.size(), qsizetype(1));
    QCOMPARE(f.session->contentOrigin(), QPointF(7250, 5570));
    QVERIFY(near(f.session->viewportUnitRect()->x(), 7250.0 / 16000));

    // Leaving viewport zoom: back to what a window may hold, about the pointer.
    f.session->exitViewportZoomIfNeeded();
    QCOMPARE(f.session->scale(), 3.0);
    QCOMPARE(f.session->viewportUnitRect(), std::nullopt);
    QCOMPARE(f.session->contentOrigin(), QPointF());
    f.scheduler.advance(1);
    QCOMPARE(f.window.current.size(), QSizeF(12000, 9000));
    f.session->dragViewport(QPointF(5, 5));
    QCOMPARE(f.window.current.size(), QSizeF(12000, 9000));
}

void TestStickerSession::rotationWithoutHost() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    f.session->beginTextEditing();
    f.session->rotate90DegreesClockwise();
    QCOMPARE(f.session->rotationQuarterTurns(), 1);
    QVERIFY(!f.session->isEditingText());
    QCOMPARE(f.window.frames, QList<QRectF>{QRectF(150, 50, 100, 200)});
    QCOMPARE(f.frameChanges, 1);
    for (int i = 0; i < 3; ++i)
        f.session->rotate90DegreesClockwise();
    QCOMPARE(f.session->rotationQuarterTurns(), 0);
    QCOMPARE(f.window.current, QRectF(100, 100, 200, 100));
    // Nothing turns without a window.
    Fixture bare(QSizeF(200, 100));
    bare.session->rotate90DegreesClockwise();
    QCOMPARE(bare.session->rotationQuarterTurns(), 0);
}

void TestStickerSession::rotationAndFlipsThroughTheHost() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    ScriptedHost host(f.window, f.events);
    int resolved = 0;
    f.session->resolveAnimationHost = [&]() -> StickerImageTransformAnimating* {
        ++resolved;
        return &host;
    };
    f.session->rotate90DegreesClockwise();
    QVERIFY(f.session->isAnimatingTransform());
    // Ignored while the turn runs.
    f.session->flipHorizontally();
    f.session->rotate90DegreesClockwise();
    f.session->beginImageTextSelection();
    QVERIFY(!f.session->isSelectingImageText());
    QCOMPARE(f.session->rotationQuarterTurns(), 0);
    QCOMPARE(host.target, QRectF(150, 50, 100, 200));
    host.finish();
    QCOMPARE(f.events, (QStringList{"will start", "rotate", "commit 1 0 0", "did finish", "frame changed"}));
    QCOMPARE(f.session->rotationQuarterTurns(), 1);
    QVERIFY(!f.session->isAnimatingTransform());
    QCOMPARE(f.window.current, QRectF(150, 50, 100, 200));

    f.events.clear();
    f.session->flipVertically();
    QVERIFY(!f.session->flipVertical());
    f.session->rotate90DegreesClockwise();
    host.finish();
    QCOMPARE(f.events, (QStringList{"will start", "flip vertical", "commit 1 0 1", "did finish"}));
    QVERIFY(f.session->flipVertical());
    QCOMPARE(f.session->rotationQuarterTurns(), 1);
    // The host is found once and kept.
    QCOMPARE(resolved, 1);
}

void TestStickerSession::flipsWithoutHostLeaveTheWindow() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    f.session->flipHorizontally();
    QVERIFY(f.session->flipHorizontal());
    f.session->flipHorizontally();
    QVERIFY(!f.session->flipHorizontal());
    QVERIFY(f.window.frames.isEmpty());
    QCOMPARE(f.frameChanges, 0);
    // A missing window does not stop a mirror.
    Fixture bare(QSizeF(200, 100));
    bare.session->flipVertically();
    QVERIFY(bare.session->flipVertical());
}

void TestStickerSession::edgeResize() {
    Fixture f(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    f.session->resizeFromEdge(QRectF(100, 100, 200, 100), StickerResizeEdge::topRight, QPointF(300, 200),
                              QPointF(330, 195));
    QVERIFY(near(f.session->scale(), 1.15));
    QCOMPARE(f.session->percent(), 115);
    QCOMPARE(f.window.frames, QList<QRectF>{QRectF(100, 100, 230, 115)});
    QCOMPARE(f.frameChanges, 1);
    QCOMPARE(f.hudShows.last(), (std::pair<int, QPointF>{115, QPointF(215, 157.5)}));
    // The same drag again changes nothing.
    f.session->resizeFromEdge(QRectF(100, 100, 200, 100), StickerResizeEdge::topRight, QPointF(300, 200),
                              QPointF(330, 195));
    QCOMPARE(f.frameChanges, 1);
    // Turned a quarter, the base is taken upright.
    f.session->rotate90DegreesClockwise();
    const QRectF turned = f.window.current;
    QCOMPARE(turned.size(), QSizeF(115, 230));
    f.session->resizeFromEdge(turned, StickerResizeEdge::right, QPointF(), QPointF(-15, 0));
    QCOMPARE(f.window.current.size(), QSizeF(100, 200));
}

void TestStickerSession::freeResizeBakesScaleIntoFont() {
    Fixture f(QSizeF(300, 200), 1.5, QRectF(0, 0, 450, 300));
    f.session->setInitialText("words", false);
    f.session->setTextFontSize(20);
    f.session->resizeFrameFromEdge(QRectF(0, 0, 450, 300), StickerResizeEdge::right, QPointF(450, 10),
                                   QPointF(500, 10));
    QCOMPARE(f.window.current, QRectF(0, 0, 500, 300));
    QCOMPARE(f.session->textFontSize(), 30.0);
    QCOMPARE(f.session->scale(), 1.0);
    QCOMPARE(f.session->percent(), 100);
    QCOMPARE(f.session->initialSize(), QSizeF(500, 300));
    QCOMPARE(f.frameChanges, 1);
    // Never below the smallest size.
    f.session->minimumResizeSize = QSizeF(240, 96);
    f.session->resizeFrameFromEdge(QRectF(0, 0, 500, 300), StickerResizeEdge::bottomLeft, QPointF(),
                                   QPointF(490, 290));
    QCOMPARE(f.window.current, QRectF(260, 204, 240, 96));
}

void TestStickerSession::restore() {
    // A text sticker: turns −1 are 3, the scale at most 5, a 0 × 0 window size ignored; the
    // top-left corner (100, 400) stays.
    Fixture text(QSizeF(450, 300), 1, QRectF(100, 100, 450, 300));
    text.session->setInitialText("t", false);
    StickerRestoreState state;
    state.baseSize = QSizeF(300, 200);
    state.scale = 9;
    state.rotationQuarterTurns = -1;
    state.textFontSize = 18;
    state.textIsCode = true;
    state.frameSize = QSizeF(0, 0);
    text.session->restore(state);
    QCOMPARE(text.session->rotationQuarterTurns(), 3);
    QCOMPARE(text.session->scale(), 5.0);
    QCOMPARE(text.session->percent(), 500);
    QCOMPARE(text.session->textFontSize(), 18.0);
    QVERIFY(text.session->isCodeText());
    QCOMPARE(text.window.current, QRectF(100, 400 - 1500, 1000, 1500));
    QCOMPARE(text.frameChanges, 1);
    // A window size is taken when given.
    state.scale = 1;
    state.frameSize = QSizeF(500, 400);
    text.session->restore(state);
    QCOMPARE(text.window.current, QRectF(100, 0, 500, 400));
    const StickerRestoreState captured = text.session->restoreState();
    QCOMPARE(captured.baseSize, std::optional(QSizeF(300, 200)));
    QCOMPARE(captured.textFontSize, std::optional(18.0));
    QCOMPARE(captured.textIsCode, std::optional(true));
    QCOMPARE(captured.frameSize, std::optional(QSizeF(500, 400)));

    // A picture with viewport zoom on a 2x screen: at most 12000 pixels a side.
    Fixture picture(QSizeF(4000, 3000), 0.1, QRectF(100, 100, 400, 300), 2);
    picture.session->supportsViewportZoom = true;
    picture.session->isImageGeometry = true;
    StickerRestoreState zoomed;
    zoomed.scale = 9;
    zoomed.flipHorizontal = true;
    zoomed.frameSize = QSizeF(10, 10);
    picture.session->restore(zoomed);
    QCOMPARE(picture.session->scale(), 1.5);
    QVERIFY(picture.session->flipHorizontal());
    QCOMPARE(picture.window.current, QRectF(100, 400 - 4500, 6000, 4500));
    const StickerRestoreState pictureState = picture.session->restoreState();
    QCOMPARE(pictureState.textFontSize, std::nullopt);
    QCOMPARE(pictureState.baseSize, std::optional(QSizeF(4000, 3000)));
    // Nothing without a window.
    Fixture bare(QSizeF(200, 100));
    bare.session->restore(zoomed);
    QCOMPARE(bare.session->scale(), 1.0);
    QCOMPARE(bare.session->restoreState().frameSize, std::nullopt);
}

void TestStickerSession::adoptBaseSizeClearsTransforms() {
    Fixture f(QSizeF(200, 100), 1.5, QRectF(100, 100, 300, 150));
    f.session->rotate90DegreesClockwise();
    f.session->flipHorizontally();
    f.session->flipVertically();
    const QRectF frame = f.window.current;
    f.session->adoptBaseSize(QSizeF(100, 200));
    QCOMPARE(f.session->initialSize(), QSizeF(100, 200));
    QCOMPARE(f.session->rotationQuarterTurns(), 0);
    QVERIFY(!f.session->flipHorizontal() && !f.session->flipVertical());
    QCOMPARE(f.session->scale(), 1.5);
    QCOMPARE(f.window.current, frame);
}

void TestStickerSession::callbacksOutliveNeitherSessionNorHost() {
    auto f = std::make_unique<Fixture>(QSizeF(200, 100), 1, QRectF(100, 100, 200, 100));
    auto host = std::make_unique<ScriptedHost>(f->window, f->events);
    int resolved = 0;
    ScriptedHost* current = host.get();
    f->session->resolveAnimationHost = [&]() -> StickerImageTransformAnimating* {
        ++resolved;
        return current;
    };
    // A host that is gone is looked up again; none turns the window at once.
    f->session->flipHorizontally();
    host->finish();
    host.reset();
    current = nullptr;
    f->session->rotate90DegreesClockwise();
    QVERIFY(resolved >= 2);
    QCOMPARE(f->session->rotationQuarterTurns(), 1);

    // A session gone before its animations end: their ends do nothing.
    ScriptedHost late(f->window, f->events);
    current = &late;
    f->session->rotate90DegreesClockwise();
    f->session->setScale(3, QPointF(150, 150), StickerScaleAnimation::discrete);
    const int changes = f->frameChanges;
    f->session.reset();
    late.finish();
    f->scheduler.advance(1);
    QCOMPARE(f->frameChanges, changes);
    QCOMPARE(f->scheduler.pendingCount(), 0);
}

QTEST_MAIN(TestStickerSession)
#include "tst_sticker_session.moc"
