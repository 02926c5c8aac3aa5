#include "UiTestSupport.h"
#include "shared/ui/PanelIconButton.h"
#include "shared/ui/PanelPressableButtonStyle.h"
#include "shared/ui/PanelTabPillLabel.h"
#include "shared/ui/PanelTooltipLabel.h"
#include "shared/ui/UiStyle.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

namespace {
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void mouse(QWidget* widget, QEvent::Type type) {
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

PanelIconButtonOptions iconButton(std::function<void()> action = [] {}) {
    PanelIconButtonOptions options;
    options.systemName = QStringLiteral("star");
    options.tooltip = QStringLiteral("Favourite");
    options.action = std::move(action);
    return options;
}
} // namespace

class TestPanelButtons : public QObject {
    Q_OBJECT
private slots:
    void iconColours();
    void hoverFill();
    void disabledButtonTakesClicksButRunsNothing();
    void tooltipFollowsHover();
    void emptyTooltipShowsNoBubble();
    void accessibleLabel();
    void pressedFeedbackEases();
    void tooltipChip();
    void tabPill();
};

void TestPanelButtons::iconColours() {
    const PanelTheme dark{true, AccentColor::blue};
    PanelIconButtonOptions options = iconButton();
    QCOMPARE(PanelIconButton::iconColor(options, false, dark), dark.fgSecondary());
    QCOMPARE(PanelIconButton::iconColor(options, true, dark), dark.fgPrimary());
    options.isSelected = true;
    // Selected keeps the accent while hovered.
    QCOMPARE(PanelIconButton::iconColor(options, true, dark), dark.accent());
    options.enabled = false;
    QCOMPARE(PanelIconButton::iconColor(options, true, dark), withAlpha(dark.fgTertiary(), 0.5));
}

void TestPanelButtons::hoverFill() {
    PanelIconButtonOptions options = iconButton();
    const PanelTheme dark{true, AccentColor::graphite};
    const PanelTheme light{false, AccentColor::graphite};
    QCOMPARE(PanelIconButton::hoverFill(options, true, dark), withAlpha(Qt::white, 0.08));
    QCOMPARE(PanelIconButton::hoverFill(options, true, light), QColor(0xF3, 0xF5, 0xF6));
    QCOMPARE(PanelIconButton::hoverFill(options, false, light).alpha(), 0);
    options.isSelected = true;
    QCOMPARE(PanelIconButton::hoverFill(options, true, light), QColor(0xF3, 0xF5, 0xF6));
    options.enabled = false;
    QCOMPARE(PanelIconButton::hoverFill(options, true, light).alpha(), 0);
}

void TestPanelButtons::disabledButtonTakesClicksButRunsNothing() {
    ScopedManualScheduler scheduler;
    int runs = 0;
    PanelIconButtonOptions options = iconButton([&] { ++runs; });
    PanelIconButton button(options);
    button.show();
    mouse(&button, QEvent::MouseButtonPress);
    mouse(&button, QEvent::MouseButtonRelease);
    QCOMPARE(runs, 1);

    options.enabled = false;
    button.setOptions(options);
    mouse(&button, QEvent::MouseButtonPress);
    // The pressed feedback still shows.
    scheduler->advance(0.2);
    QCOMPARE(button.pressStyle()->opacity(), 0.72);
    mouse(&button, QEvent::MouseButtonRelease);
    QCOMPARE(runs, 1);
}

void TestPanelButtons::tooltipFollowsHover() {
    ScopedManualScheduler scheduler;
    QWidget panel;
    panel.resize(200, 120);
    PanelIconButtonOptions options = iconButton();
    options.enabled = false;
    options.tooltipPlacement = PanelTooltipPlacement::below;
    options.tooltipAnchor = PanelTooltipAnchor::trailing;
    auto* button = new PanelIconButton(options, &panel);
    button->move(100, 20);
    panel.show();
    // Disabled, yet the tooltip shows on hover.
    enter(button);
    QVERIFY(button->isHovered());
    QVERIFY(button->tooltip()->isShowing());
    scheduler->advance(0.2);
    PanelTooltipLabel* bubble = button->tooltip()->bubble();
    QVERIFY(bubble && bubble->isVisible());
    QCOMPARE(bubble->parentWidget(), &panel);
    QCOMPARE(bubble->text(), QStringLiteral("Favourite"));
    // The plate's trailing edge on the button's, its bottom 34 points below the button's.
    const QRectF plate = QRectF(bubble->geometry()).adjusted(7, 7, -7, -7);
    QVERIFY(qAbs(plate.right() - 130) <= 1);
    QVERIFY(qAbs(plate.bottom() - (50 + 34)) <= 1);
    leave(button);
    QVERIFY(!button->tooltip()->isShowing());
    scheduler->advance(0.2);
    QVERIFY(!bubble->isVisible());
}

void TestPanelButtons::emptyTooltipShowsNoBubble() {
    ScopedManualScheduler scheduler;
    QWidget panel;
    PanelIconButtonOptions options = iconButton();
    options.tooltip = QString();
    auto* button = new PanelIconButton(options, &panel);
    panel.show();
    enter(button);
    scheduler->advance(0.2);
    QVERIFY(!button->tooltip()->isShowing());
    QVERIFY(!button->tooltip()->bubble() || !button->tooltip()->bubble()->isVisible());
    QCOMPARE(button->accessibleName(), QString());
}

void TestPanelButtons::accessibleLabel() {
    PanelIconButtonOptions options = iconButton();
    QCOMPARE(PanelIconButton::accessibleLabel(options), QStringLiteral("Favourite"));
    options.tooltip.reset();
    QCOMPARE(PanelIconButton::accessibleLabel(options), QStringLiteral("star"));
    options.tooltip = QString();
    QCOMPARE(PanelIconButton::accessibleLabel(options), QString());
}

void TestPanelButtons::pressedFeedbackEases() {
    ScopedManualScheduler scheduler;
    PanelIconButton button(iconButton());
    button.show();
    QCOMPARE(button.pressStyle()->opacity(), 1.0);
    QCOMPARE(button.pressStyle()->scale(), 1.0);
    mouse(&button, QEvent::MouseButtonPress);
    scheduler->advance(0.05);
    const double midway = button.pressStyle()->opacity();
    QVERIFY(midway < 1.0 && midway > 0.72);
    scheduler->advance(0.1);
    QCOMPARE(button.pressStyle()->opacity(), 0.72);
    QCOMPARE(button.pressStyle()->scale(), 0.96);
    mouse(&button, QEvent::MouseButtonRelease);
    scheduler->advance(0.15);
    QCOMPARE(button.pressStyle()->opacity(), 1.0);
}

void TestPanelButtons::tooltipChip() {
    PanelTooltipLabel plain(QStringLiteral("Copy"), std::nullopt);
    PanelTooltipLabel emptyShortcut(QStringLiteral("Copy"), QString());
    PanelTooltipLabel withShortcut(QStringLiteral("Copy"), QStringLiteral("Ctrl+C"));
    QVERIFY(!plain.showsShortcutChip());
    QVERIFY(!emptyShortcut.showsShortcutChip());
    QCOMPARE(emptyShortcut.plateSize(), plain.plateSize());
    QVERIFY(withShortcut.showsShortcutChip());
    QVERIFY(withShortcut.plateSize().width() > plain.plateSize().width() + 5);
    // Padded 8 across and 5 down; the text never wraps.
    const QFontMetricsF metrics(UiStyle::systemFont(11, QFont::Medium));
    QCOMPARE(plain.plateSize().width(), std::ceil(metrics.horizontalAdvance(QStringLiteral("Copy"))) + 16);
}

void TestPanelButtons::tabPill() {
    const PanelTheme light{false, AccentColor::indigo};
    const PanelTheme dark{true, AccentColor::indigo};
    // Selected without tint: the symbol in fgPrimary (light) or accent (dark) on accentSoft.
    QCOMPARE(PanelTabPillLabel::iconColor(true, false, std::nullopt, light), light.fgPrimary());
    QCOMPARE(PanelTabPillLabel::iconColor(true, false, std::nullopt, dark), dark.accent());
    QCOMPARE(PanelTabPillLabel::capsuleFill(true, false, std::nullopt, light), light.accentSoft());
    const QColor tint(Qt::red);
    QCOMPARE(PanelTabPillLabel::iconColor(true, true, tint, dark), tint);
    QCOMPARE(PanelTabPillLabel::capsuleFill(true, false, tint, dark), withAlpha(tint, 0.18));
    QCOMPARE(PanelTabPillLabel::iconColor(false, true, tint, dark), dark.fgPrimary());
    QCOMPARE(PanelTabPillLabel::iconColor(false, false, tint, dark), dark.fgSecondary());
    QCOMPARE(PanelTabPillLabel::capsuleFill(false, true, std::nullopt, dark), withAlpha(Qt::white, 0.08));
    QCOMPARE(PanelTabPillLabel::capsuleFill(false, false, std::nullopt, dark).alpha(), 0);
}

QTEST_MAIN(TestPanelButtons)
#include "tst_ui_PanelButtons.moc"
