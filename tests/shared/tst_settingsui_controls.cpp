// The settings controls: rows and their insets, groups and the anchor flash, the page's
// deep-link scroll, segmented tabs, shortcut jump rows, key caps and the hover tint.
#include "UiTestSupport.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPageScroll.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSegmentedTabs.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// A window that provides a navigator to everything below it, as the settings root does.
struct Host {
    ScopedManualScheduler clock;
    SettingsNavigator navigator;
    QWidget window;
    Host() {
        SettingsNavigator::provide(&window, &navigator);
        window.resize(500, 300);
        new QVBoxLayout(&window);
    }
    void add(QWidget* widget) { window.layout()->addWidget(widget); }
};

SettingsPageScroll* tallPage(SettingsSection section, QWidget* parent) {
    auto* page = new SettingsPageScroll(section, parent);
    for (auto anchor :
         {SettingsAnchor::generalBehavior, SettingsAnchor::panelWindow, SettingsAnchor::panelBehavior,
          SettingsAnchor::historyRetention, SettingsAnchor::generalAppearance}) {
        auto* group = new SettingsGroup(toRawValue(anchor), {}, anchor);
        for (int i = 0; i < 4; ++i)
            group->addRow(new SettingsRow(QStringLiteral("Row %1").arg(i), new SettingsSwitch));
        page->addGroup(group);
    }
    page->addGroup(new SettingsGroup({}, {}, {}));
    return page;
}
} // namespace

class TestSettingsControls : public QObject {
    Q_OBJECT
private slots:
    void rowInsets_data();
    void rowInsets();
    void groupParts();
    void anchoredGroupFlashesAndAnchorlessNever();
    void pageScrollsToItsOwnAnchorOnly();
    void segmentedTabs();
    void jumpRowVariants_data();
    void jumpRowVariants();
    void jumpRowOpensItsTarget();
    void keyCapsuleKeepsItsText();
    void shortcutRowHighlightMatchesExactly();
    void hoverTint();
    void fixedShortcutHintShowsItsCapsuleOnlyOnHover();
};

void TestSettingsControls::rowInsets_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QMargins>("margins");
    QTest::newRow("row") << 0 << QMargins(14, 12, 14, 12);
    QTest::newRow("indented row") << 1 << QMargins(32, 12, 14, 12);
    QTest::newRow("stacked row") << 2 << QMargins(14, 12, 14, 12);
    QTest::newRow("content row") << 3 << QMargins(14, 12, 14, 12);
}

void TestSettingsControls::rowInsets() {
    QFETCH(int, kind);
    QFETCH(QMargins, margins);
    std::unique_ptr<QWidget> row;
    if (kind < 2)
        row = std::make_unique<SettingsRow>(QStringLiteral("Title"), new SettingsSwitch, std::nullopt,
                                            kind == 1);
    else if (kind == 2)
        row = std::make_unique<SettingsStackedRow>(QStringLiteral("Title"), new SettingsSwitch);
    else
        row = std::make_unique<SettingsContentRow>(new QLabel(QStringLiteral("x")));
    QCOMPARE(row->layout()->contentsMargins(), margins);
}

void TestSettingsControls::groupParts() {
    SettingsGroup bare;
    QVERIFY(!bare.headerLabel() && !bare.footerLabel());
    QCOMPARE(bare.layout()->count(), 1);
    SettingsRow plain(QStringLiteral("Title"), new SettingsSwitch);
    QVERIFY(!plain.label()->descriptionLabel());
    QVERIFY(!plain.label()->hint());
    SettingsGroup full(QStringLiteral("Header"), QStringLiteral("Footer"), SettingsAnchor::aboutLinks);
    QCOMPARE(full.headerLabel()->text(), QStringLiteral("Header"));
    QVERIFY(full.footerLabel()->wordWrap());
    // Two rows in a card touch: the card adds no spacing.
    QCOMPARE(full.card()->rows()->spacing(), 0);
}

void TestSettingsControls::anchoredGroupFlashesAndAnchorlessNever() {
    Host host;
    auto* anchored = new SettingsGroup({}, {}, SettingsAnchor::generalBehavior);
    auto* bare = new SettingsGroup;
    host.add(anchored);
    host.add(bare);
    host.window.show();
    host.navigator.flash(SettingsAnchor::generalBehavior);
    QVERIFY(anchored->card()->isHighlighted());
    QVERIFY(!bare->card()->isHighlighted());
    host.clock->advance(0.3);
    QCOMPARE(anchored->card()->highlightAmount(), 1.0);
    host.clock->advance(1.25);
    QVERIFY(anchored->card()->isHighlighted());
    host.clock->advance(0.1);
    QVERIFY(!anchored->card()->isHighlighted());
    host.clock->advance(0.3);
    QCOMPARE(anchored->card()->highlightAmount(), 0.0);
    QCOMPARE(bare->card()->highlightAmount(), 0.0);
}

void TestSettingsControls::pageScrollsToItsOwnAnchorOnly() {
    Host host;
    auto* general = tallPage(SettingsSection::general, nullptr);
    auto* other = tallPage(SettingsSection::about, nullptr);
    host.add(general);
    host.add(other);
    host.window.resize(500, 600);
    host.window.show();
    QVERIFY(general->verticalScrollBar()->maximum() > 0);
    // A foreign page leaves the anchor pending; the page of the selected section takes it.
    host.navigator.open({SettingsSection::general, {}, {}, SettingsAnchor::historyRetention, {}});
    host.clock->advance(0.4);
    QVERIFY(!host.navigator.pendingAnchor());
    QCOMPARE(host.navigator.highlightedAnchor(), SettingsAnchor::historyRetention);
    QCOMPARE(other->verticalScrollBar()->value(), 0);
    SettingsGroup* target = general->group(SettingsAnchor::historyRetention);
    const int centre = target->mapTo(general->viewport(), target->rect().center()).y();
    QVERIFY2(std::abs(centre - general->viewport()->height() / 2) <= 2, qPrintable(QString::number(centre)));
    // An anchor near the end scrolls only as far as the content goes.
    host.navigator.open({SettingsSection::general, {}, {}, SettingsAnchor::generalAppearance, {}});
    host.clock->advance(0.4);
    QCOMPARE(general->verticalScrollBar()->value(), general->verticalScrollBar()->maximum());
    // A deep link without an anchor scrolls nothing.
    const int before = general->verticalScrollBar()->value();
    host.navigator.open({SettingsSection::general, {}, {}, {}, {}});
    host.clock->advance(2);
    QCOMPARE(general->verticalScrollBar()->value(), before);
    QVERIFY(!host.navigator.highlightedAnchor());
}

void TestSettingsControls::segmentedTabs() {
    SettingsSegmentedTabs tabs({QStringLiteral("settings"), QStringLiteral("history")},
                               [](const QVariant& item) { return item.toString().toUpper(); });
    QCOMPARE(tabs.selectedIndex(), -1);
    tabs.setSelection(QStringLiteral("elsewhere"));
    QCOMPARE(tabs.selectedIndex(), -1);
    QSignalSpy activated(&tabs, &SettingsSegmentedTabs::activated);
    tabs.show();
    QTest::mouseClick(tabs.segments().at(1), Qt::LeftButton);
    QCOMPARE(tabs.selection(), QVariant(QStringLiteral("history")));
    QCOMPARE(tabs.selectedIndex(), 1);
    QTest::mouseClick(tabs.segments().at(1), Qt::LeftButton);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(tabs.segments().at(0)->text(), QStringLiteral("SETTINGS"));
    // A long title keeps its whole width.
    SettingsSegmentedTabs wide({QStringLiteral("a rather long segment title")},
                               [](const QVariant& item) { return item.toString(); });
    QVERIFY(wide.sizeHint().width() >
            wide.fontMetrics().horizontalAdvance(QStringLiteral("a rather long segment title")));
    SettingsSegmentedTabs empty({}, [](const QVariant&) { return QString(); });
    QCOMPARE(empty.segments().size(), 0);
}

void TestSettingsControls::jumpRowVariants_data() {
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<bool>("capsule");
    QTest::addColumn<bool>("plain");
    QTest::newRow("set") << true << false << true << false;
    QTest::newRow("set, second trigger") << true << true << true << false;
    QTest::newRow("unset") << false << false << false << true;
    QTest::newRow("unset, second trigger") << false << true << false << false;
}

void TestSettingsControls::jumpRowVariants() {
    QFETCH(bool, isSet);
    QFETCH(bool, secondary);
    QFETCH(bool, capsule);
    QFETCH(bool, plain);
    ShortcutJumpRow row(
        QStringLiteral("Region"), QStringLiteral("Ctrl+Shift+2"), isSet,
        {SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, QStringLiteral("x")}, {},
        secondary ? std::optional<QString>(QStringLiteral("Ctrl Ctrl")) : std::nullopt);
    QCOMPARE(row.capsule() != nullptr, capsule);
    QCOMPARE(row.plainKey() != nullptr, plain);
    QCOMPARE(row.secondaryBadge() != nullptr, secondary);
    if (plain)
        QCOMPARE(row.plainKey()->text(), QStringLiteral("Ctrl+Shift+2"));
    if (secondary)
        QCOMPARE(row.secondaryBadge()->text(), QStringLiteral("Ctrl Ctrl"));
    QVERIFY(row.jumpButton());
}

void TestSettingsControls::jumpRowOpensItsTarget() {
    Host host;
    const SettingsTarget target{
        SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, QStringLiteral("recording")};
    auto* row = new ShortcutJumpRow(QStringLiteral("Record"), QStringLiteral("Ctrl+Shift+5"), true, target);
    host.add(row);
    host.window.show();
    row->jumpButton()->click();
    QCOMPARE(host.navigator.selection(), SettingsSection::shortcuts);
    QCOMPARE(host.navigator.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    QCOMPARE(host.navigator.pendingShortcutID(), QStringLiteral("recording"));
}

void TestSettingsControls::keyCapsuleKeepsItsText() {
    KeyCapsule key(QStringLiteral("F12"));
    QCOMPARE(key.text(), QStringLiteral("F12"));
    QVERIFY(key.sizeHint().width() >= key.fontMetrics().horizontalAdvance(QStringLiteral("F12")) + 20);
}

void TestSettingsControls::shortcutRowHighlightMatchesExactly() {
    Host host;
    auto* exact = new QWidget;
    auto* otherCase = new QWidget;
    auto* exactHighlight = SettingsShortcutRowHighlight::apply(exact, QStringLiteral("recording"));
    auto* otherHighlight = SettingsShortcutRowHighlight::apply(otherCase, QStringLiteral("Recording"));
    host.add(exact);
    host.add(otherCase);
    host.window.show();
    host.navigator.flashShortcut(QStringLiteral("recording"));
    QVERIFY(exactHighlight->isHighlighted());
    QVERIFY(!otherHighlight->isHighlighted());
    host.clock->advance(1.7);
    QVERIFY(!exactHighlight->isHighlighted());
}

void TestSettingsControls::hoverTint() {
    ScopedManualScheduler clock;
    QWidget window;
    auto* button = new SettingsPlainButton(&window);
    auto* line = new QHBoxLayout(button);
    line->addWidget(new QLabel(QStringLiteral("Row")));
    auto* style = SettingsHoverButtonStyle::apply(button, 8);
    window.show();
    const double ink = button->palette().color(QPalette::WindowText).alphaF();
    QCOMPARE(style->highlight().alpha(), 0);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    clock->advance(0.06);
    QVERIFY(style->highlight().alphaF() > 0 && style->highlight().alphaF() < 0.07 * ink);
    clock->advance(0.07);
    QCOMPARE(qRound(style->highlight().alphaF() * 100), qRound(0.07 * ink * 100));
    button->setDown(true);
    QCOMPARE(qRound(style->highlight().alphaF() * 100), qRound(0.14 * ink * 100));
    button->setDown(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    clock->advance(0.13);
    QCOMPARE(style->highlight().alpha(), 0);
    // Clicks on the label's transparent spots are the button's.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button->childAt(button->rect().center()) ? button->childAt(button->rect().center())
                                                               : button,
                      Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(clicked.size(), 1);
}

void TestSettingsControls::fixedShortcutHintShowsItsCapsuleOnlyOnHover() {
    ScopedManualScheduler clock;
    QWidget window;
    auto* row =
        new SettingsRow(QStringLiteral("Copy"), nullptr, {}, false, QStringLiteral("Ctrl+C"), &window);
    window.show();
    FixedShortcutHint* hint = row->label()->hint();
    QVERIFY(hint);
    QVERIFY(!hint->capsule()->isVisible());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(hint, &enter);
    clock->advance(0.2);
    QVERIFY(hint->capsule()->isVisible());
    QVERIFY(hint->capsule()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(hint->toolTip().contains(QStringLiteral("Ctrl+C")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hint, &leave);
    clock->advance(0.2);
    QVERIFY(!hint->capsule()->isVisible());
}

QTEST_MAIN(TestSettingsControls)
#include "tst_settingsui_controls.moc"
