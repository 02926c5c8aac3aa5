#include "UiTestSupport.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarMenuButton.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/ToolbarDragModifier.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(BarButtonOptions)

namespace {
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, centre, Qt::NoButton);
}

BarButtonOptions button(std::function<void()> action = [] {}) {
    BarButtonOptions options;
    options.symbol = QStringLiteral("pencil");
    options.caption = QStringLiteral("Draw");
    options.action = std::move(action);
    return options;
}

// The colour a face paints at a point well away from its glyph.
QColor faceColorAtEdge(const BarButtonOptions& options, bool hovering, QColor label, QColor accent) {
    QImage image(34, 34, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BarButton::paintFace(painter, QRectF(0, 0, 34, 34), options, hovering, label, accent);
    painter.end();
    return image.pixelColor(3, 17);
}

// A painted control made inside a window, and whether it is on when it switches something.
using MakeControl = std::function<QWidget*(QWidget* window)>;
struct AccessibleRow {
    MakeControl make;
    std::optional<bool> checked;
};

bool nearlyEqual(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3 && std::abs(a.alpha() - b.alpha()) <= 3;
}
} // namespace
Q_DECLARE_METATYPE(AccessibleRow)

class TestBarButtons : public QObject {
    Q_OBJECT
private slots:
    void init() { tooltip_ = std::make_unique<AnnotationTooltip>(Platform::screens()); }
    void cleanup() { tooltip_.reset(); }
    void glyphSizes_data();
    void glyphSizes();
    void glyphColours();
    void fills();
    void hoverShowsTheCaption();
    void disabledButtonNeverHighlights();
    void clickHidesTheTooltipBeforeTheAction();
    void toolbarChoosesThePlacement();
    void toolbarChoosesTheTooltip();
    void splitButtonDividerAndOutline();
    void splitButtonHalves();
    void disabledSplitButton();
    void splitButtonDestroyedWhileHovered_data();
    void splitButtonDestroyedWhileHovered();
    void menuButtonWithoutEntriesShowsNothing();
    void menuButtonBuildsItsMenu();
    void menuTargetIgnoresUnknownTags();
    void dragNeedsFourPoints();
    void dragWinsOverTheButton();
    void noDragWithoutHandler();
    void screenReadersSeeButtons_data();
    void screenReadersSeeButtons();
    void screenReadersSeeSplitAndMenuButtons_data();
    void screenReadersSeeSplitAndMenuButtons();

private:
    // The toolbars' tooltip of each test; the bars attach it.
    std::unique_ptr<AnnotationTooltip> tooltip_;
};

void TestBarButtons::glyphSizes_data() {
    QTest::addColumn<BarButtonOptions>("options");
    QTest::addColumn<double>("points");
    BarButtonOptions options = button();
    QTest::newRow("default size") << options << 17.0;
    options.size = 28;
    QTest::newRow("size 28") << options << 14.0;
    options.size = 34;
    options.glyphScale = 1.5;
    QTest::newRow("glyph scale 1.5") << options << 25.5;
    options.textGlyph = QStringLiteral("T");
    options.iconRotationDegrees = 45;
    QTest::newRow("text glyph ignores the scale") << options << 20.0;
    options.size = 51;
    QTest::newRow("text glyph follows the size") << options << 30.0;
}

void TestBarButtons::glyphSizes() {
    QFETCH(BarButtonOptions, options);
    QFETCH(double, points);
    QCOMPARE(BarButton::glyphPointSize(options), points);
}

void TestBarButtons::glyphColours() {
    const QColor label(Qt::white);
    const QColor accent(0x2A, 0x99, 0xFE);
    BarButtonOptions options = button();
    QCOMPARE(BarButton::glyphColor(options, label, accent), label);
    options.prominent = true;
    QCOMPARE(BarButton::glyphColor(options, label, accent), accent);
    options.tint = QColor(Qt::red);
    QCOMPARE(BarButton::glyphColor(options, label, accent), QColor(Qt::red));
}

void TestBarButtons::fills() {
    const QColor label(Qt::white);
    const QColor accent(0x2A, 0x99, 0xFE);
    BarButtonOptions options = button();
    QVERIFY(!BarButton::backgroundFill(options, false, label, accent));
    QCOMPARE(*BarButton::backgroundFill(options, true, label, accent), QColor::fromRgbF(1, 1, 1, 0.12f));
    options.isActive = true;
    // The active fill wins over the hover fill.
    QColor active = accent;
    active.setAlphaF(0.25f);
    QCOMPARE(*BarButton::backgroundFill(options, true, label, accent), active);
    // And that is what a hovered active face paints.
    QVERIFY(nearlyEqual(faceColorAtEdge(options, true, label, accent), active));
    options.isActive = false;
    QCOMPARE(faceColorAtEdge(options, false, label, accent).alpha(), 0);
    QVERIFY(nearlyEqual(faceColorAtEdge(options, true, label, accent), QColor::fromRgbF(1, 1, 1, 0.12f)));
}

void TestBarButtons::hoverShowsTheCaption() {
    ScopedScreens screens;
    screens->setCompositing(false);
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    auto* barButton = new BarButton(button(), &bar);
    bar.show();
    enter(barButton);
    QVERIFY(barButton->isHovering());
    QVERIFY(tooltip_->isShown());
    QCOMPARE(tooltip_->text(), QStringLiteral("Draw"));
    leave(barButton);
    QVERIFY(!barButton->isHovering());
    QVERIFY(!tooltip_->isShown());
}

void TestBarButtons::disabledButtonNeverHighlights() {
    ScopedScreens screens;
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    BarButtonOptions options = button();
    options.enabled = false;
    auto* barButton = new BarButton(options, &bar);
    bar.show();
    tooltip_->show(QStringLiteral("from elsewhere"), std::nullopt);
    enter(barButton);
    QVERIFY(!barButton->isHovering());
    // No tooltip of its own; the one shown before is hidden by its report.
    QVERIFY(!tooltip_->isShown());
    tooltip_->show(QStringLiteral("from elsewhere"), std::nullopt);
    leave(barButton);
    QVERIFY(!tooltip_->isShown());
}

void TestBarButtons::clickHidesTheTooltipBeforeTheAction() {
    ScopedScreens screens;
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    int runs = 0;
    bool tooltipDuringAction = true;
    auto* barButton = new BarButton(button([&] {
                                        ++runs;
                                        tooltipDuringAction = tooltip_->isShown();
                                    }),
                                    &bar);
    bar.show();
    enter(barButton);
    QVERIFY(tooltip_->isShown());
    click(barButton);
    QCOMPARE(runs, 1);
    QVERIFY(!tooltipDuringAction);

    BarButtonOptions disabled = barButton->options();
    disabled.enabled = false;
    barButton->setOptions(disabled);
    click(barButton);
    QCOMPARE(runs, 1);
}

void TestBarButtons::toolbarChoosesThePlacement() {
    QWidget toolbar;
    auto* inner = new QWidget(&toolbar);
    auto* barButton = new BarButton(button(), inner);
    QCOMPARE(AnnotationTooltip::placementFor(barButton), AnnotationTooltip::Placement::above);
    AnnotationTooltip::setPlacement(&toolbar, AnnotationTooltip::Placement::beside);
    QCOMPARE(AnnotationTooltip::placementFor(barButton), AnnotationTooltip::Placement::beside);
}

void TestBarButtons::toolbarChoosesTheTooltip() {
    QWidget toolbar;
    auto* inner = new QWidget(&toolbar);
    auto* barButton = new BarButton(button(), inner);
    toolbar.show();
    // Without a tooltip a hovered button shows none.
    QCOMPARE(AnnotationTooltip::of(barButton), nullptr);
    enter(barButton);
    QVERIFY(barButton->isHovering());
    QVERIFY(!tooltip_->isShown());
    leave(barButton);

    AnnotationTooltip::attach(&toolbar, tooltip_.get());
    QCOMPARE(AnnotationTooltip::of(barButton), tooltip_.get());
    // The nearest toolbar's tooltip wins; attaching none falls back to the outer one.
    AnnotationTooltip own(Platform::screens());
    AnnotationTooltip::attach(inner, &own);
    QCOMPARE(AnnotationTooltip::of(barButton), &own);
    enter(barButton);
    QCOMPARE(own.text(), QStringLiteral("Draw"));
    QVERIFY(!tooltip_->isShown());
    leave(barButton);
    QVERIFY(!own.isShown());
    AnnotationTooltip::attach(inner, nullptr);
    QCOMPARE(AnnotationTooltip::of(barButton), tooltip_.get());
}

void TestBarButtons::splitButtonDividerAndOutline() {
    BarSplitButtonOptions options;
    QCOMPARE(BarSplitButton::dividerOpacity(options, false, false), 0.35);
    QCOMPARE(BarSplitButton::dividerOpacity(options, true, false), 0.6);
    QCOMPARE(BarSplitButton::dividerOpacity(options, false, true), 0.6);
    QVERIFY(!BarSplitButton::showsOutline(options, false, false));
    QVERIFY(BarSplitButton::showsOutline(options, false, true));
    options.isActive = true;
    QCOMPARE(BarSplitButton::dividerOpacity(options, false, false), 0.6);
    QVERIFY(BarSplitButton::showsOutline(options, false, false));
    options.enabled = false;
    QCOMPARE(BarSplitButton::dividerOpacity(options, true, true), 0.2);
    QVERIFY(!BarSplitButton::showsOutline(options, true, true));
}

void TestBarButtons::splitButtonHalves() {
    ScopedScreens screens;
    screens->setCompositing(false);
    int mainRuns = 0;
    std::optional<QRectF> reported;
    int menuRuns = 0;
    BarSplitButtonOptions options;
    options.symbol = QStringLiteral("video");
    options.caption = QStringLiteral("Camera");
    options.menuCaption = QStringLiteral("Camera options");
    options.action = [&] { ++mainRuns; };
    options.menuAction = [&](std::optional<QRectF> frame) {
        ++menuRuns;
        reported = frame;
    };
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    auto* split = new BarSplitButton(options, &bar);
    split->move(40, 10);
    bar.resize(200, 60);
    bar.show();
    QCOMPARE(split->size(), QSize(55, 34));

    enter(split->chevronHalf());
    QVERIFY(split->isHoveringChevron());
    QCOMPARE(tooltip_->text(), QStringLiteral("Camera options"));
    click(split->chevronHalf());
    QVERIFY(!tooltip_->isShown());
    QCOMPARE(menuRuns, 1);
    QCOMPARE(mainRuns, 0);
    // The chevron's own frame, in global coordinates (y upwards).
    QVERIFY(reported);
    QCOMPARE(*reported, ScreenFrameHolder::screenFrameOf(split->chevronHalf()).value());
    QCOMPARE(reported->size(), QSizeF(20, 34));
    leave(split->chevronHalf());

    enter(split->primaryHalf());
    QCOMPARE(tooltip_->text(), QStringLiteral("Camera"));
    click(split->primaryHalf());
    QCOMPARE(mainRuns, 1);
}

void TestBarButtons::disabledSplitButton() {
    ScopedScreens screens;
    int runs = 0;
    BarSplitButtonOptions options;
    options.symbol = QStringLiteral("video");
    options.enabled = false;
    options.action = [&] { ++runs; };
    options.menuAction = [&](std::optional<QRectF>) { ++runs; };
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    auto* split = new BarSplitButton(options, &bar);
    bar.show();
    enter(split->primaryHalf());
    QVERIFY(!split->isHoveringPrimary());
    QVERIFY(!tooltip_->isShown());
    click(split->primaryHalf());
    click(split->chevronHalf());
    QCOMPARE(runs, 0);
}

void TestBarButtons::splitButtonDestroyedWhileHovered_data() {
    QTest::addColumn<bool>("chevron");
    QTest::newRow("main half") << false;
    QTest::newRow("chevron") << true;
}

// The widget teardown sends the hovered half a leave event after the split button's own
// part is gone; under the sanitizers a call back into it fails the run.
void TestBarButtons::splitButtonDestroyedWhileHovered() {
    QFETCH(bool, chevron);
    ScopedScreens screens;
    screens->setCompositing(false);
    BarSplitButtonOptions options;
    options.symbol = QStringLiteral("video");
    options.caption = QStringLiteral("Camera");
    options.menuCaption = QStringLiteral("Camera options");
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    auto* split = new BarSplitButton(options, &bar);
    split->move(40, 10);
    bar.resize(200, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QWidget* half = chevron ? split->chevronHalf() : split->primaryHalf();
    // Real pointer movement, so that Qt itself holds the half as the widget under the pointer.
    QTest::mouseMove(&bar, QPoint(1, 1));
    QTest::mouseMove(half, half->rect().center());
    QVERIFY(chevron ? split->isHoveringChevron() : split->isHoveringPrimary());
    QVERIFY(tooltip_->isShown());
    QVERIFY(half->underMouse());
    QPointer<QWidget> watched(half);
    delete split;
    QVERIFY(!watched);
    // The pointer leaves the spot, so the next window shown there is not entered at once.
    QTest::mouseMove(&bar, QPoint(1, 1));
}

void TestBarButtons::menuButtonWithoutEntriesShowsNothing() {
    int asked = 0;
    int presented = 0;
    BarMenuButtonOptions options;
    options.symbol = QStringLiteral("ellipsis");
    options.entries = [&] {
        ++asked;
        return QList<BarMenuEntry>();
    };
    BarMenuButton menuButton(options);
    menuButton.setPresenter([&](QMenu&, const QPoint&) { ++presented; });
    click(menuButton.button());
    QCOMPARE(asked, 1);
    QCOMPARE(presented, 0);
}

void TestBarButtons::menuButtonBuildsItsMenu() {
    ScopedScreens screens({FakeScreens::display({0, 0, 1440, 900})});
    QString chosen;
    bool checkedNow = false;
    BarMenuButtonOptions options;
    options.symbol = QStringLiteral("ellipsis");
    options.caption = QStringLiteral("Engine");
    // Asked afresh at each click, so the check marks are those of the moment.
    options.entries = [&] {
        return QList<BarMenuEntry>{
            {QStringLiteral("Local"), checkedNow, true, [&] { chosen = QStringLiteral("Local"); }},
            {QStringLiteral("Cloud"), !checkedNow, true, [&] { chosen = QStringLiteral("Cloud"); }},
            {QStringLiteral("Offline"), false, false, [&] { chosen = QStringLiteral("Offline"); }},
        };
    };
    QWidget bar;
    AnnotationTooltip::attach(&bar, tooltip_.get());
    auto* menuButton = new BarMenuButton(options, &bar);
    menuButton->move(100, 600);
    bar.resize(300, 700);
    bar.show();

    QList<QStringList> seen;
    QPoint shownAt;
    int menuHeight = 0;
    menuButton->setPresenter([&](QMenu& menu, const QPoint& point) {
        QStringList items;
        for (QAction* action : menu.actions())
            items << QStringLiteral("%1:%2:%3")
                         .arg(action->text())
                         .arg(action->isChecked() ? "checked" : "-")
                         .arg(action->isEnabled() ? "enabled" : "disabled");
        seen << items;
        shownAt = point;
        menuHeight = menu.sizeHint().height();
        menu.actions().at(0)->trigger();
    });
    click(menuButton->button());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), (QStringList{"Local:-:enabled", "Cloud:checked:enabled", "Offline:-:disabled"}));
    QCOMPARE(chosen, QStringLiteral("Local"));
    // Under the button, 4 points down, at its left edge (Qt coordinates here).
    const QRect buttonRect(menuButton->mapToGlobal(QPoint(0, 0)), menuButton->size());
    QVERIFY(menuHeight > 0);
    QCOMPARE(shownAt, QPoint(buttonRect.left(), buttonRect.bottom() + 1 + 4));

    checkedNow = true;
    click(menuButton->button());
    QCOMPARE(seen.last().first(), QStringLiteral("Local:checked:enabled"));
}

void TestBarButtons::menuTargetIgnoresUnknownTags() {
    BarMenuTarget target;
    int runs = 0;
    target.actions.insert(0, [&] { ++runs; });
    target.fire(3);
    QCOMPARE(runs, 0);
    target.fire(0);
    QCOMPARE(runs, 1);
}

void TestBarButtons::dragNeedsFourPoints() {
    QWidget toolbar;
    toolbar.resize(200, 40);
    QList<std::pair<QSizeF, bool>> reports;
    int ended = 0;
    ToolbarDragModifier::apply(
        &toolbar,
        [&](QSizeF translation, bool isFirst) {
            reports.append({translation, isFirst});
        },
        [&] { ++ended; });
    mouse(&toolbar, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
    mouse(&toolbar, QEvent::MouseMove, {53, 20}, Qt::LeftButton);
    mouse(&toolbar, QEvent::MouseButtonRelease, {53, 20}, Qt::NoButton);
    QVERIFY(reports.isEmpty());
    QCOMPARE(ended, 0);

    for (int drag = 0; drag < 2; ++drag) {
        reports.clear();
        mouse(&toolbar, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
        mouse(&toolbar, QEvent::MouseMove, {50, 24}, Qt::LeftButton);
        mouse(&toolbar, QEvent::MouseMove, {60, 14}, Qt::LeftButton);
        mouse(&toolbar, QEvent::MouseButtonRelease, {60, 14}, Qt::NoButton);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0], std::make_pair(QSizeF(0, 4), true));
        QCOMPARE(reports[1], std::make_pair(QSizeF(10, -6), false));
        QCOMPARE(ended, drag + 1);
    }
}

void TestBarButtons::dragWinsOverTheButton() {
    QWidget toolbar;
    auto* layout = new QHBoxLayout(&toolbar);
    int runs = 0;
    auto* barButton = new BarButton(button([&] { ++runs; }));
    layout->addWidget(barButton);
    int reports = 0;
    ToolbarDragModifier::apply(&toolbar, [&](QSizeF, bool) { ++reports; });
    // A plain click still reaches the button.
    click(barButton);
    QCOMPARE(runs, 1);
    // A press that moves 4 points drags the toolbar and clicks nothing.
    mouse(barButton, QEvent::MouseButtonPress, {17, 17}, Qt::LeftButton);
    mouse(barButton, QEvent::MouseMove, {21, 17}, Qt::LeftButton);
    mouse(barButton, QEvent::MouseMove, {17, 17}, Qt::LeftButton);
    mouse(barButton, QEvent::MouseButtonRelease, {17, 17}, Qt::NoButton);
    QCOMPARE(reports, 2);
    QCOMPARE(runs, 1);
}

void TestBarButtons::noDragWithoutHandler() {
    QWidget toolbar;
    auto* layout = new QHBoxLayout(&toolbar);
    int runs = 0;
    auto* barButton = new BarButton(button([&] { ++runs; }));
    layout->addWidget(barButton);
    int ended = 0;
    QVERIFY(!ToolbarDragModifier::apply(&toolbar, {}, [&] { ++ended; }));
    mouse(barButton, QEvent::MouseButtonPress, {17, 17}, Qt::LeftButton);
    mouse(barButton, QEvent::MouseMove, {30, 17}, Qt::LeftButton);
    mouse(barButton, QEvent::MouseButtonRelease, {17, 17}, Qt::NoButton);
    QCOMPARE(runs, 1);
    QCOMPARE(ended, 0);
}

void TestBarButtons::screenReadersSeeButtons_data() {
    QTest::addColumn<AccessibleRow>("row");
    const auto barButton = [](bool toggles, bool active) -> MakeControl {
        return [=](QWidget* window) {
            BarButtonOptions options = button();
            options.toggles = toggles;
            options.isActive = active;
            return new BarButton(options, window);
        };
    };
    QTest::newRow("bar button") << AccessibleRow{barButton(false, false), std::nullopt};
    QTest::newRow("bar button that is the active choice")
        << AccessibleRow{barButton(true, true), std::optional(true)};
    QTest::newRow("bar button switched off") << AccessibleRow{barButton(true, false), std::optional(false)};
    const MakeControl glyphButton = [](QWidget* window) {
        AdjustableGlyphButtonOptions options;
        options.symbol = QStringLiteral("shadow");
        options.caption = QStringLiteral("Draw");
        options.isActive = true;
        return new AdjustableGlyphButton(options, window);
    };
    QTest::newRow("adjustable glyph button on") << AccessibleRow{glyphButton, std::optional(true)};
}

// Each control shows as a button under its caption, checkable only when it switches something.
void TestBarButtons::screenReadersSeeButtons() {
    QFETCH(AccessibleRow, row);
    QWidget window;
    QWidget* control = row.make(&window);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(control);
    QVERIFY(shown);
    QCOMPARE(shown->role(), QAccessible::Button);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Draw"));
    QCOMPARE(bool(shown->state().checkable), row.checked.has_value());
    QCOMPARE(bool(shown->state().checked), row.checked.value_or(false));
}

void TestBarButtons::screenReadersSeeSplitAndMenuButtons_data() {
    QTest::addColumn<bool>("active");
    QTest::newRow("camera off") << false;
    QTest::newRow("camera on") << true;
}

// A split button is a panel under its caption holding its two halves as buttons, the main
// one switched on while active; a menu button is a panel under its caption around its button.
// Neither container reads as a filler.
void TestBarButtons::screenReadersSeeSplitAndMenuButtons() {
    QFETCH(bool, active);
    QWidget window;
    BarSplitButtonOptions split;
    split.symbol = QStringLiteral("person.crop.circle");
    split.caption = QStringLiteral("Camera");
    split.menuCaption = QStringLiteral("Camera options");
    split.isActive = active;
    auto* splitButton = new BarSplitButton(split, &window);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(splitButton);
    QCOMPARE(shown->role(), QAccessible::Grouping);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Camera"));
    QAccessibleInterface* primary = QAccessible::queryAccessibleInterface(splitButton->primaryHalf());
    QCOMPARE(primary->role(), QAccessible::Button);
    QCOMPARE(primary->text(QAccessible::Name), QStringLiteral("Camera"));
    QVERIFY(primary->state().checkable);
    QCOMPARE(bool(primary->state().checked), active);
    QAccessibleInterface* chevron = QAccessible::queryAccessibleInterface(splitButton->chevronHalf());
    QCOMPARE(chevron->role(), QAccessible::Button);
    QCOMPARE(chevron->text(QAccessible::Name), QStringLiteral("Camera options"));
    QVERIFY(!chevron->state().checkable);
    // New options rename and switch the halves.
    split.caption = QStringLiteral("Webcam");
    split.isActive = !active;
    splitButton->setOptions(split);
    QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Webcam"));
    QCOMPARE(primary->text(QAccessible::Name), QStringLiteral("Webcam"));
    QCOMPARE(bool(primary->state().checked), !active);

    BarMenuButtonOptions menu;
    menu.symbol = QStringLiteral("globe");
    auto* menuButton = new BarMenuButton(menu, &window);
    menu.caption = QStringLiteral("Translate Into");
    menuButton->setOptions(menu);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(menuButton);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Translate Into"));
    QCOMPARE(QAccessible::queryAccessibleInterface(menuButton->button())->role(), QAccessible::Button);
}

QTEST_MAIN(TestBarButtons)
#include "tst_ui_BarButtons.moc"
