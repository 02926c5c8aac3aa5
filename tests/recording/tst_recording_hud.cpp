// The heads-up bar of a running recording, offscreen with fakes: the model's level
// smoothing, captions and camera availability, the bar's buttons following the model and
// calling their actions, the placement rule below or above the region, the bar opening with
// its buttons clear of the pointer, and the panel's grip moving the region and the pointer
// along when the bar changes sides.
#include "recording/onscreen/RecordingHUDBar.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarSplitButton.h"
#include "support/FakePlatform.h"

#include <QMap>
#include <QTest>
#include <cmath>

using Side = RecordingHUDPanel::Side;
Q_DECLARE_METATYPE(RecordingHUDPanel::Side)

namespace {
std::unique_ptr<RecordingHUDModel> makeModel(bool cameraAvailable = true, bool cameraOn = false,
                                             std::optional<QString> hint = std::nullopt,
                                             std::optional<QString> holdSymbol = std::nullopt,
                                             RecordingFormat format = RecordingFormat::mp4) {
    return std::make_unique<RecordingHUDModel>(format, hint, true, holdSymbol, cameraAvailable, cameraOn);
}
} // namespace

class TestRecordingHUD : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform_.reset();
    }

    void levelFallsByATenthAndThreeQuarters();
    void captions_data();
    void captions();
    void elapsed_data();
    void elapsed();
    void cameraNeedsAvailability();

    void barFollowsTheModel();
    void barButtonsCallTheirActions();

    void placement_data();
    void placement();
    void panelShowsBelowWithOrWithoutGrip();
    void panelStandsOnWholePixels_data();
    void panelStandsOnWholePixels();
    void barOpensWithItsButtonsClearOfThePointer_data();
    void barOpensWithItsButtonsClearOfThePointer();
    void gripDragMovesRegionAndWarpsOnAJump();

private:
    FakeScreens& screens() { return *platform_->screens; }
    ManualScheduler& clock() { return *platform_->scheduler; }
    std::optional<FakePlatform> platform_;
    CaptureChromeRegistry chrome_;
};

void TestRecordingHUD::levelFallsByATenthAndThreeQuarters() {
    auto model = makeModel();
    RecordingHUDBar bar(*model, {});
    QList<double> levels;
    QList<int> lit;
    // The session's smoothed levels of a peak falling back by 0.72 per report.
    for (double level : {0.5, 0.36, 0.2592, 0.186624}) {
        model->setAudioLevel(level);
        clock().advance(0.1);
        levels << model->audioLevel();
        lit << AudioLevelMeter::litBars(bar.meter()->shownLevel());
    }
    QCOMPARE(levels, (QList<double>{0.5, 0.36, 0.2592, 0.186624}));
    QCOMPARE(lit, (QList<int>{4, 4, 3, 3}));
    // A loud level shows at once; pausing drops to 0.
    model->setAudioLevel(0.9f);
    QVERIFY(std::abs(model->audioLevel() - 0.9) < 1e-6);
    model->setPaused(true);
    QCOMPARE(model->audioLevel(), 0.0);
    clock().advance(0.1);
    QCOMPARE(AudioLevelMeter::litBars(bar.meter()->shownLevel()), 0);
}

void TestRecordingHUD::captions_data() {
    QTest::addColumn<bool>("annotateAvailable");
    QTest::addColumn<QString>("holdSymbol");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("annotate");
    QTest::addColumn<QString>("stop");
    const QString annotate = L(QStringLiteral("record.bar.annotate"));
    const QString stop = L(QStringLiteral("record.bar.stop"));
    QTest::newRow("plain") << true << QString() << QString() << annotate << stop;
    QTest::newRow("hold symbol, stop hint")
        << true << "Alt"
        << "Ctrl+Shift+2"
        << annotate + QStringLiteral(" \u00B7 ") +
               L(QStringLiteral("record.bar.annotateHold"), QStringLiteral("Alt"))
        << stop + QStringLiteral(" (Ctrl+Shift+2)");
    QTest::newRow("presenting, whatever the symbol")
        << false << "Alt" << QString() << L(QStringLiteral("record.bar.annotatePresenting")) << stop;
}

void TestRecordingHUD::captions() {
    QFETCH(bool, annotateAvailable);
    QFETCH(QString, holdSymbol);
    QFETCH(QString, hint);
    QFETCH(QString, annotate);
    QFETCH(QString, stop);
    auto model = makeModel(true, false, hint.isEmpty() ? std::nullopt : std::optional(hint),
                           holdSymbol.isEmpty() ? std::nullopt : std::optional(holdSymbol));
    model->setAnnotateAvailable(annotateAvailable);
    QCOMPARE(model->annotateCaption(), annotate);
    QCOMPARE(model->stopCaption(), stop);
    QVERIFY(!annotate.startsWith(QLatin1String("record.")));
    QVERIFY(annotate.contains(holdSymbol) || !annotateAvailable);

    RecordingHUDBar bar(*model, {});
    QCOMPARE(bar.drawButton()->options().caption, annotate);
    QCOMPARE(bar.drawButton()->options().enabled, annotateAvailable);
    QCOMPARE(bar.stopButton()->options().caption, stop);
}

void TestRecordingHUD::elapsed_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("hours stay minutes") << 3725.4 << "62:05";
    QTest::newRow("half rounds up") << 59.5 << "1:00";
    QTest::newRow("negative") << -3.0 << "0:00";
}

void TestRecordingHUD::elapsed() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    auto model = makeModel();
    RecordingHUDBar bar(*model, {});
    model->setElapsed(seconds);
    QCOMPARE(bar.elapsedText(), text);
}

void TestRecordingHUD::cameraNeedsAvailability() {
    auto unavailable = makeModel(false, true);
    QVERIFY(!unavailable->isCameraOn());
    RecordingHUDBar bar(*unavailable, {});
    QVERIFY(!bar.cameraButton()->options().enabled);
    QCOMPARE(bar.cameraButton()->options().caption, L(QStringLiteral("record.bar.cameraUnavailable")));
    QCOMPARE(bar.cameraButton()->options().symbol, QStringLiteral("person.crop.circle"));

    auto available = makeModel(true, true);
    QVERIFY(available->isCameraOn());
    RecordingHUDBar on(*available, {});
    QVERIFY(on.cameraButton()->options().enabled);
    QVERIFY(on.cameraButton()->options().isActive);
    QCOMPARE(on.cameraButton()->options().symbol, QStringLiteral("person.crop.circle.fill"));
    QCOMPARE(on.cameraButton()->options().caption, L(QStringLiteral("record.bar.camera")));
    QCOMPARE(on.cameraButton()->options().menuCaption, L(QStringLiteral("record.camera.menu")));
}

void TestRecordingHUD::barFollowsTheModel() {
    auto model = makeModel(true, false, std::nullopt, std::nullopt, RecordingFormat::gif);
    RecordingHUDBar bar(*model, {});
    QCOMPARE(bar.formatText(), QStringLiteral("GIF"));
    QCOMPARE(bar.pauseButton()->options().symbol, QStringLiteral("pause.fill"));
    QCOMPARE(bar.pauseButton()->options().caption, L(QStringLiteral("record.bar.pause")));
    QVERIFY(bar.stopButton()->options().tint.has_value());

    model->setPaused(true);
    model->setAnnotating(true);
    model->setEffectsOn(true);
    QCOMPARE(bar.pauseButton()->options().symbol, QStringLiteral("play.fill"));
    QCOMPARE(bar.pauseButton()->options().caption, L(QStringLiteral("record.bar.resume")));
    QVERIFY(bar.drawButton()->options().isActive);
    QVERIFY(bar.effectsButton()->options().isActive);
    QCOMPARE(RecordingHUDBar::statusColor(true), QColor(0xFF, 0x95, 0x00));

    // Without a meter the row has none.
    RecordingHUDModel quiet(RecordingFormat::mp4, std::nullopt, false, std::nullopt, true, false);
    RecordingHUDBar quietBar(quiet, {});
    QVERIFY(!quietBar.meter());
    QCOMPARE(quietBar.formatText(), QStringLiteral("MP4"));
    QVERIFY(quietBar.sizeHint().width() < bar.sizeHint().width());
}

void TestRecordingHUD::barButtonsCallTheirActions() {
    auto model = makeModel();
    QStringList calls;
    QList<std::optional<QRectF>> effectsFrames;
    RecordingHUDBar::Actions actions;
    actions.onStop = [&] { calls << "stop"; };
    actions.onCancel = [&] { calls << "cancel"; };
    actions.onTogglePause = [&] { calls << "pause"; };
    actions.onToggleAnnotate = [&] { calls << "annotate"; };
    actions.onToggleEffects = [&](std::optional<QRectF> frame) {
        calls << "effects";
        effectsFrames << frame;
    };
    actions.onToggleCamera = [&] { calls << "camera"; };
    RecordingHUDBar bar(*model, actions);
    // Not in a shown window: the effects action gets no frame.
    bar.effectsButton()->options().action();
    QCOMPARE(effectsFrames.value(0), std::nullopt);

    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    for (QWidget* button :
         {static_cast<QWidget*>(bar.drawButton()), static_cast<QWidget*>(bar.effectsButton()),
          bar.cameraButton()->primaryHalf(), static_cast<QWidget*>(bar.pauseButton()),
          static_cast<QWidget*>(bar.cancelButton()), static_cast<QWidget*>(bar.stopButton())})
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(calls, (QStringList{"effects", "annotate", "effects", "camera", "pause", "cancel", "stop"}));
    QVERIFY(effectsFrames.value(1).has_value());
    QCOMPARE(effectsFrames.value(1)->size(), QSizeF(34, 34));
}

void TestRecordingHUD::placement_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<Side>("keeping");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<Side>("side");
    // Visible area (0, 0, 1440, 875), bar 420 x 46.
    QTest::newRow("below fits") << QRectF(100, 300, 800, 500) << Side::below << QPointF(290, 242)
                                << Side::below;
    QTest::newRow("no room below: above")
        << QRectF(100, 30, 800, 500) << Side::below << QPointF(290, 542) << Side::above;
    QTest::newRow("above, pushed down into the visible area")
        << QRectF(100, 30, 800, 820) << Side::below << QPointF(290, 875 - 46 - 8) << Side::above;
    QTest::newRow("whole area: above, inside the region")
        << QRectF(0, 0, 1440, 875) << Side::below << QPointF(510, 821) << Side::above;
    QTest::newRow("above stays above while both fit")
        << QRectF(100, 300, 800, 300) << Side::above << QPointF(290, 612) << Side::above;
    QTest::newRow("above comes back below only when it does not fit above")
        << QRectF(100, 300, 800, 540) << Side::above << QPointF(290, 242) << Side::below;
    QTest::newRow("far left edge") << QRectF(0, 300, 200, 300) << Side::below << QPointF(8, 242)
                                   << Side::below;
    QTest::newRow("narrow area: the right-hand limit wins")
        << QRectF(1300, 300, 100, 100) << Side::below << QPointF(1440 - 420 - 8, 242) << Side::below;
}

void TestRecordingHUD::placement() {
    QFETCH(QRectF, region);
    QFETCH(Side, keeping);
    QFETCH(QPointF, origin);
    QFETCH(Side, side);
    const auto placed =
        RecordingHUDPanel::placement(QSizeF(420, 46), region, QRectF(0, 0, 1440, 875), keeping);
    QCOMPARE(placed.origin, origin);
    QCOMPARE(placed.side, side);
    // A visible area narrower than the bar: the right-hand limit.
    QCOMPARE(
        RecordingHUDPanel::placement(QSizeF(420, 46), region, QRectF(0, 0, 300, 875), keeping).origin.x(),
        300.0 - 420 - 8);
}

void TestRecordingHUD::panelShowsBelowWithOrWithoutGrip() {
    auto model = makeModel();
    const QRectF region(300, 400, 600, 300);
    RecordingHUDPanel still(screens(), chrome_);
    QVERIFY(!still.frame());
    still.show(region, *model, {});
    QVERIFY(!still.grip());
    QCOMPARE(still.side(), Side::below);
    const QRectF frame = *still.frame();
    QCOMPARE(frame.y(), 400 - 12 - frame.height());
    QVERIFY(std::abs(frame.center().x() - 600) <= 0.5);
    // The bar 10 points from the glass's leading edge, 6 from its top.
    const QPoint barInGlass = still.bar()->mapTo(still.window(), QPoint(0, 0));
    QCOMPARE(barInGlass, QPoint(8 + 10, 8 + 6));
    QVERIFY(still.window()->isVisible());
    QVERIFY(still.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!still.window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(chrome_.contains(still.window()));

    RecordingHUDPanel movable(screens(), chrome_);
    RecordingHUDPanel::Actions actions;
    actions.onMove = [](QSizeF) {};
    movable.show(region, *model, actions);
    QVERIFY(movable.grip());
    QCOMPARE(movable.bar()->mapTo(movable.window(), QPoint(0, 0)), QPoint(8 + 35, 8 + 6));
    QCOMPARE(movable.grip()->geometry(), QRect(8 + 7, 8 + (int(frame.height()) - 24) / 2, 16, 24));
    QCOMPARE(movable.frame()->width(), frame.width() + 25);

    // Ten minutes take one more digit: the panel grows and stays centred on the region.
    model->setElapsed(600);
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(still.frame()->width() > frame.width());
    QVERIFY(std::abs(still.frame()->center().x() - 600) <= 0.5);
    QCOMPARE(still.window()->width(), int(still.frame()->width()) + 16);

    // Closing twice is harmless; repositioning a closed panel does nothing.
    QPointer<QWidget> window = still.window();
    still.close();
    still.close();
    still.reposition(region.translated(10, 10));
    QVERIFY(!still.frame());
    QVERIFY(!window || !window->isVisible());
}

void TestRecordingHUD::panelStandsOnWholePixels_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<bool>("movable");
    // Regions of even and odd widths, and a bar with and without its grip (25 points more):
    // between them, a centre that falls on a half pixel.
    QTest::newRow("even region, still") << QRectF(300, 400, 600, 300) << false;
    QTest::newRow("even region, movable") << QRectF(300, 400, 600, 300) << true;
    QTest::newRow("odd region, still") << QRectF(300, 400, 601, 300) << false;
    QTest::newRow("odd region, movable") << QRectF(300, 400, 601, 300) << true;
}

void TestRecordingHUD::panelStandsOnWholePixels() {
    QFETCH(QRectF, region);
    QFETCH(bool, movable);
    auto model = makeModel();
    RecordingHUDPanel panel(screens(), chrome_);
    RecordingHUDPanel::Actions actions;
    if (movable)
        actions.onMove = [](QSizeF) {};
    panel.show(region, *model, actions);
    // The frame is where the window's glass is, to the pixel, centred on the region to the
    // half pixel; the same after a move by a fraction.
    for (const QRectF& at : {region, region.translated(10.5, -20.25)}) {
        panel.reposition(at);
        const QRectF frame = *panel.frame();
        const QRectF glass = QRectF(panel.window()->geometry()).adjusted(8, 8, -8, -8);
        QCOMPARE(screens().toQt(frame), glass);
        QVERIFY2(std::abs(frame.center().x() - at.center().x()) <= 0.5,
                 qPrintable(QStringLiteral("%1 from the centre").arg(frame.center().x() - at.center().x())));
    }
}

void TestRecordingHUD::barOpensWithItsButtonsClearOfThePointer_data() {
    QTest::addColumn<QRectF>("region");
    // Where the pointer is: over the button of that name on the bar as it opens centred, or
    // elsewhere (none).
    QTest::addColumn<QString>("under");
    const QRectF middle(300, 400, 600, 300);
    QTest::newRow("over cancel") << middle << QStringLiteral("cancel");
    QTest::newRow("over stop") << middle << QStringLiteral("stop");
    QTest::newRow("over draw") << middle << QStringLiteral("draw");
    QTest::newRow("over pause") << middle << QStringLiteral("pause");
    QTest::newRow("over cancel at the right edge") << QRectF(1100, 400, 340, 300) << QStringLiteral("cancel");
    QTest::newRow("over stop at the left edge") << QRectF(0, 400, 300, 300) << QStringLiteral("stop");
    QTest::newRow("away from the bar") << middle << QString();
}

void TestRecordingHUD::barOpensWithItsButtonsClearOfThePointer() {
    QFETCH(QRectF, region);
    QFETCH(QString, under);
    auto model = makeModel();
    const auto buttons = [](const RecordingHUDPanel& panel) {
        const RecordingHUDBar* bar = panel.bar();
        return QMap<QString, QWidget*>{{QStringLiteral("draw"), bar->drawButton()},
                                       {QStringLiteral("effects"), bar->effectsButton()},
                                       {QStringLiteral("camera"), bar->cameraButton()},
                                       {QStringLiteral("pause"), bar->pauseButton()},
                                       {QStringLiteral("cancel"), bar->cancelButton()},
                                       {QStringLiteral("stop"), bar->stopButton()}};
    };
    const auto onScreen = [&](const RecordingHUDPanel& panel, QWidget* button) {
        const QPoint topLeft = panel.window()->geometry().topLeft() + button->mapTo(panel.window(), QPoint());
        return screens().fromQt(QRectF(QPointF(topLeft), QSizeF(button->size())));
    };
    screens().setPointer(QPointF(5, 5));
    RecordingHUDPanel centred(screens(), chrome_);
    centred.show(region, *model, {});
    const QRectF centredFrame = *centred.frame();
    const QPointF pointer = under.isEmpty() ? centredFrame.center() - QPointF(0, 60)
                                            : onScreen(centred, buttons(centred).value(under)).center();
    centred.close();

    screens().setPointer(pointer);
    RecordingHUDPanel panel(screens(), chrome_);
    panel.show(region, *model, {});
    const QRectF frame = *panel.frame();
    if (under.isEmpty()) {
        QCOMPARE(frame, centredFrame);
        return;
    }
    // Moved sideways only, by less than the bar is wide, and still inside the visible area.
    QCOMPARE(frame.y(), centredFrame.y());
    QVERIFY(frame.x() != centredFrame.x());
    QVERIFY(std::abs(frame.x() - centredFrame.x()) < frame.width());
    QVERIFY(frame.left() >= 8 && frame.right() <= 1440 - 8);
    // No button under the pointer, nor within a few points of it; the same once the panel
    // followed the region again (as a longer elapsed time makes it).
    for (int pass = 0; pass < 2; ++pass) {
        const QMap<QString, QWidget*> all = buttons(panel);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QRectF guarded = onScreen(panel, it.value()).adjusted(-6, -6, 6, 6);
            QVERIFY2(!guarded.contains(pointer),
                     qPrintable(QStringLiteral("%1 under the pointer (pass %2)").arg(it.key()).arg(pass)));
        }
        panel.reposition(region);
        QCOMPARE(*panel.frame(), frame);
    }

    // Where no move sideways fits, none is offered: the panel tries the other side.
    const QRectF tight(100, 0, 400, 46);
    QCOMPARE(RecordingHUDPanel::pointerClearanceShift(tight, QRectF(200, 0, 200, 46), QPointF(300, 20),
                                                      QRectF(92, 0, 416, 900)),
             std::nullopt);
    QCOMPARE(RecordingHUDPanel::pointerClearanceShift(tight, QRectF(200, 0, 200, 46), QPointF(300, 80),
                                                      QRectF(92, 0, 416, 900)),
             std::optional<double>(0));
}

void TestRecordingHUD::gripDragMovesRegionAndWarpsOnAJump() {
    // The fake display: visible area (0, 70, 1440, 805).
    auto model = makeModel();
    QRectF region(300, 400, 600, 300);
    const QRectF dragStartRegion = region;
    RecordingHUDPanel panel(screens(), chrome_);
    QList<QPointF> warps;
    int began = 0;
    RecordingHUDPanel::Actions actions;
    actions.onMoveBegan = [&] { ++began; };
    actions.onMove = [&](QSizeF travel) {
        region = dragStartRegion.translated(travel.width(), travel.height());
        panel.reposition(region);
    };
    panel.show(region, *model, actions);
    RecordingHUDPanel::MoveGripView* grip = panel.grip();
    grip->warpPointer = [&](QPointF target) {
        warps << target;
        screens().setPointer(target);
    };
    const QRectF startFrame = *panel.frame();
    // Pressed in the middle of the grip.
    const QPointF press(startFrame.left() + 7 + 8, startFrame.top() + startFrame.height() / 2);
    screens().setPointer(press);
    grip->beginDrag(press);
    QCOMPARE(began, 1);
    QCOMPARE(grip->dragAnchorInGrip(), QPointF(8, 12));

    // Down by 100: still room below; the region and bar follow the pointer.
    QPointF pointer = press + QPointF(0, -100);
    screens().setPointer(pointer);
    grip->dragTo(pointer);
    QCOMPARE(region, dragStartRegion.translated(0, -100));
    QCOMPARE(panel.side(), Side::below);
    QVERIFY(warps.isEmpty());

    // Down until no room below: the bar jumps above, the pointer jumps with the grip.
    pointer = press + QPointF(0, -300);
    screens().setPointer(pointer);
    grip->dragTo(pointer);
    QCOMPARE(panel.side(), Side::above);
    QCOMPARE(warps.size(), 1);
    const QRectF jumped = *panel.frame();
    QCOMPARE(jumped.y(), region.bottom() + 12);
    QCOMPARE(warps[0], QPointF(jumped.left() + 7 + 8, jumped.top() + jumped.height() / 2));
    // The next step reports the same travel: the region does not jump.
    const QRectF before = region;
    grip->dragTo(warps[0]);
    QCOMPARE(region, before);

    // A jump that leaves the pointer within a point of the grip's anchor does not warp.
    grip->endDrag(true);
    QVERIFY(!grip->isDragging());
    region = QRectF(300, 400, 600, 300);
    panel.reposition(region);
    QCOMPARE(panel.side(), Side::above);
    const QRectF frame = *panel.frame();
    const QPointF anchor(frame.left() + 15, frame.top() + frame.height() / 2);
    grip->beginDrag(anchor);
    const QRectF below(300, 400, 600, 440);
    // Where the grip will be once the bar is back below.
    const auto placed =
        RecordingHUDPanel::placement(frame.size(), below, QRectF(0, 70, 1440, 805), Side::above);
    QCOMPARE(placed.side, Side::below);
    screens().setPointer(placed.origin + QPointF(15.5, frame.height() / 2 - 0.6));
    panel.reposition(below);
    QCOMPARE(panel.side(), Side::below);
    QCOMPARE(warps.size(), 1);
}

QTEST_MAIN(TestRecordingHUD)
#include "tst_recording_hud.moc"
