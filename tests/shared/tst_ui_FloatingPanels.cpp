#include "UiTestSupport.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {
QList<QWidget*> visiblePanels(const QString& name) {
    QList<QWidget*> panels;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            panels.append(widget);
    return panels;
}

QRectF globalFrame(const QWidget* panel) {
    return Platform::screens().fromQt(QRectF(panel->geometry()));
}
} // namespace

class TestFloatingPanels : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void tooltipSitsAboveItsControl();
    void twoTooltipsLeaveOnePanel();
    void cancelWithoutTooltip();
    void panelsTakeNoInput();
    void sharingTypeFollowsTheDefaults();
    void toastFadesInAndOut();
    void newerToastReplacesOlderAtOnce();
    void newerToastSurvivesOlderFadeOut();
    void toastOnThePointersDisplay();
};

void TestFloatingPanels::cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFloatingPanels::tooltipSitsAboveItsControl() {
    ScopedScreens screens;
    AnnotationTooltip tooltip(*screens);
    screens->setCompositing(false);
    screens->setPointer({300, 300});
    tooltip.show(QStringLiteral("Arrow"), QRectF(200, 300, 34, 34));
    QWidget* panel = tooltip.panel();
    QVERIFY(panel && panel->isVisible());
    const QRectF frame = globalFrame(panel);
    // Centred over the control, 11 points above its top edge.
    QVERIFY(qAbs(frame.center().x() - 217.0) <= 1);
    QCOMPARE(frame.y(), 345.0);
    QCOMPARE(tooltip.text(), QStringLiteral("Arrow"));
}

void TestFloatingPanels::twoTooltipsLeaveOnePanel() {
    ScopedScreens screens;
    AnnotationTooltip tooltip(*screens);
    tooltip.show(QStringLiteral("First"), QRectF(200, 300, 34, 34));
    tooltip.show(QStringLiteral("Second"), QRectF(260, 300, 34, 34));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto panels = visiblePanels(QStringLiteral("AnnotationTooltipPanel"));
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels.first(), tooltip.panel());
    QCOMPARE(tooltip.text(), QStringLiteral("Second"));
    tooltip.cancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(visiblePanels(QStringLiteral("AnnotationTooltipPanel")).isEmpty());
}

void TestFloatingPanels::cancelWithoutTooltip() {
    AnnotationTooltip tooltip(Platform::screens());
    QVERIFY(!tooltip.isShown());
    tooltip.cancel();
    QVERIFY(!tooltip.isShown());
}

void TestFloatingPanels::panelsTakeNoInput() {
    ScopedScreens screens;
    AnnotationTooltip tooltip(*screens);
    ScopedManualScheduler scheduler;
    tooltip.show(QStringLiteral("Tip"), std::nullopt);
    ScreenshotToast::show(QStringLiteral("Copied"), 1.6);
    for (QWidget* panel : {tooltip.panel(), ScreenshotToast::panel()}) {
        QVERIFY(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(panel->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!panel->isActiveWindow());
    }
    scheduler->advance(2);
}

void TestFloatingPanels::sharingTypeFollowsTheDefaults() {
    ScopedPreferencesStore defaults;
    ScopedScreens screens;
    AnnotationTooltip tooltip(*screens);
    QCOMPARE(CaptureProcessVisibility::settledChromeSharingType(), WindowSharingType::none);
    tooltip.show(QStringLiteral("Hidden from captures"), std::nullopt);
    QCOMPARE(CaptureProcessVisibility::sharingType(tooltip.panel()), WindowSharingType::none);
    defaults->setBool(QStringLiteral("captureProcessVisibleToOtherApps"), true);
    // Read afresh for each new panel.
    tooltip.show(QStringLiteral("Visible"), std::nullopt);
    QCOMPARE(CaptureProcessVisibility::sharingType(tooltip.panel()), WindowSharingType::readOnly);
}

void TestFloatingPanels::toastFadesInAndOut() {
    ScopedScreens screens;
    ScopedManualScheduler scheduler;
    ScreenshotToast::show(QStringLiteral("Saved"), 1.6);
    QPointer<QWidget> toast = ScreenshotToast::panel();
    QVERIFY(toast && toast->isVisible());
    QCOMPARE(ScreenshotToast::text(), QStringLiteral("Saved"));
    QCOMPARE(toast->windowOpacity(), 0.0);
    scheduler->advance(0.2);
    QCOMPARE(toast->windowOpacity(), 1.0);
    scheduler->advance(1.3);
    QCOMPARE(toast->windowOpacity(), 1.0);
    // At 1.6 s the fade-out starts; 0.3 s later the toast is gone.
    scheduler->advance(0.2);
    QVERIFY(toast->windowOpacity() < 1.0);
    QVERIFY(ScreenshotToast::panel());
    scheduler->advance(0.25);
    QVERIFY(!ScreenshotToast::panel());
    QVERIFY(!toast || !toast->isVisible());
}

void TestFloatingPanels::newerToastReplacesOlderAtOnce() {
    ScopedScreens screens;
    ScopedManualScheduler scheduler;
    ScreenshotToast::show(QStringLiteral("First"), 1.6);
    QPointer<QWidget> first = ScreenshotToast::panel();
    scheduler->advance(0.5);
    ScreenshotToast::show(QStringLiteral("Second"), 1.6);
    QPointer<QWidget> second = ScreenshotToast::panel();
    QVERIFY(!first || !first->isVisible());
    QVERIFY(second != first);
    // The first toast's pending fade-out (due at 1.6 s) never runs on the second.
    scheduler->advance(1.5);
    QCOMPARE(ScreenshotToast::panel(), second.data());
    QCOMPARE(second->windowOpacity(), 1.0);
    scheduler->advance(0.5);
    QVERIFY(!ScreenshotToast::panel());
}

void TestFloatingPanels::newerToastSurvivesOlderFadeOut() {
    ScopedScreens screens;
    ScopedManualScheduler scheduler;
    ScreenshotToast::show(QStringLiteral("Old"), 1.0);
    QPointer<QWidget> old = ScreenshotToast::panel();
    scheduler->advance(1.1);
    // The old toast is fading out now.
    QVERIFY(old && old->windowOpacity() < 1.0);
    ScreenshotToast::show(QStringLiteral("New"), 1.6);
    QPointer<QWidget> fresh = ScreenshotToast::panel();
    QVERIFY(!old || !old->isVisible());
    // Past the end of the old fade-out: the new toast is still the one on screen.
    scheduler->advance(0.5);
    QCOMPARE(ScreenshotToast::panel(), fresh.data());
    QVERIFY(fresh->isVisible());
    QCOMPARE(ScreenshotToast::text(), QStringLiteral("New"));
    scheduler->advance(1.5);
    QVERIFY(!ScreenshotToast::panel());
}

void TestFloatingPanels::toastOnThePointersDisplay() {
    ScopedScreens screens(
        {FakeScreens::display({0, 0, 1440, 900}, 25, 70), FakeScreens::display({1440, 0, 1920, 1080})});
    screens->setCompositing(false);
    ScopedManualScheduler scheduler;
    screens->setPointer({2000, 500});
    ScreenshotToast::show(QStringLiteral("On the second display"), 1.6);
    QRectF frame = globalFrame(ScreenshotToast::panel());
    QVERIFY(qAbs(frame.center().x() - 2400) <= 1);
    QCOMPARE(frame.y(), 120.0);
    // On the primary display, 120 points above its dock.
    screens->setPointer({100, 500});
    ScreenshotToast::show(QStringLiteral("On the first display"), 1.6);
    frame = globalFrame(ScreenshotToast::panel());
    QVERIFY(qAbs(frame.center().x() - 720) <= 1);
    QCOMPARE(frame.y(), 190.0);
    // A pointer on no display: the main display.
    screens->setPointer({-500, -500});
    ScreenshotToast::show(QStringLiteral("Main display"), 1.6);
    QCOMPARE(globalFrame(ScreenshotToast::panel()).y(), 190.0);
    scheduler->advance(2);
}

QTEST_MAIN(TestFloatingPanels)
#include "tst_ui_FloatingPanels.moc"
