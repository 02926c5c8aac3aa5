// The settings controls: rows and their insets, groups and the anchor flash, the page's
// deep-link scroll, segmented tabs, the tagged pickers and the checkbox with their bindings,
// shortcut jump rows, key caps and the hover tint.
#include "UiTestSupport.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSegmentedPicker.h"
#include "shared/settingsui/SettingsSegmentedTabs.h"
#include "shared/settingsui/SettingsStyle.h"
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

// Settings held in memory behind a page binding; counts the saves that changed something.
struct BoundSettings {
    AppSettings stored;
    int saves = 0;
    SettingsBinding binding{[this] { return stored; },
                            [this](const std::function<void(AppSettings&)>& change) {
                                AppSettings next = stored;
                                change(next);
                                if (next == stored)
                                    return;
                                stored = next;
                                ++saves;
                                emit binding.changed();
                            }};
};

const QList<SettingsChoice> countdownChoices{{QStringLiteral("Off"), qint64(0)},
                                             {QStringLiteral("3 s"), qint64(3)},
                                             {QStringLiteral("5 s"), qint64(5)}};

SettingsValueAccess countdownField(BoundSettings& settings) {
    return SettingsValueAccess::field(
        &settings.binding, [](const AppSettings& s) { return QVariant(s.recordingCountdown); },
        [](AppSettings& s, const QVariant& value) { s.recordingCountdown = value.toLongLong(); });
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
    void taggedPickers_data();
    void taggedPickers();
    void pickersAtNaturalSize();
    void checkboxFollowsItsBinding();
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
    // A bar given its selection before it shows has the accent pill in its first frame.
    SettingsSegmentedTabs shown({QStringLiteral("settings"), QStringLiteral("history")},
                                [](const QVariant& item) { return item.toString(); });
    shown.setSelection(QStringLiteral("history"));
    const QImage frame = shown.grab().toImage();
    const auto inkNearLeftEdge = [&](int index) {
        const QRect segment = shown.segments().at(index)->geometry();
        return frame.pixelColor(segment.left() + 3, segment.center().y());
    };
    QCOMPARE(inkNearLeftEdge(1), SettingsStyle::accent(&shown));
    QVERIFY(inkNearLeftEdge(0) != SettingsStyle::accent(&shown));
}

void TestSettingsControls::taggedPickers_data() {
    QTest::addColumn<bool>("segmented");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("shown");
    for (bool segmented : {false, true}) {
        const char* kind = segmented ? "segmented" : "pop-up";
        QTest::addRow("%s, first", kind) << segmented << qint64(0) << 0;
        QTest::addRow("%s, last", kind) << segmented << qint64(5) << 2;
        QTest::addRow("%s, off the list", kind) << segmented << qint64(4) << -1;
        QTest::addRow("%s, negative off the list", kind) << segmented << qint64(-3) << -1;
    }
}

// Each picker shows the stored value's item (none when it is off the list, which the pick
// of an item then replaces), writes only the user's pick and follows later changes.
void TestSettingsControls::taggedPickers() {
    QFETCH(bool, segmented);
    QFETCH(qint64, stored);
    QFETCH(int, shown);
    BoundSettings settings;
    settings.stored.recordingCountdown = stored;
    SettingsPopUp popUp(countdownChoices);
    SettingsSegmentedPicker picker(countdownChoices);
    QWidget* control = segmented ? static_cast<QWidget*>(&picker) : &popUp;
    const auto index = [&] { return segmented ? picker.selectedIndex() : popUp.currentIndex(); };
    if (segmented)
        picker.bind(countdownField(settings));
    else
        popUp.bind(countdownField(settings));
    control->show();
    QCOMPARE(index(), shown);
    if (!segmented && shown < 0)
        QVERIFY(popUp.currentText().isEmpty());
    QCOMPARE(settings.saves, 0);

    // The user picks "3 s".
    if (segmented) {
        QSignalSpy chosen(&picker, &SettingsSegmentedPicker::chosen);
        QTest::mouseClick(picker.segments().at(1), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QVERIFY(picker.segments().at(1)->isChecked());
        QVERIFY(!picker.segments().at(0)->isChecked() && !picker.segments().at(2)->isChecked());
    } else {
        QSignalSpy chosen(&popUp, &SettingsPopUp::chosen);
        emit popUp.activated(1);
        QCOMPARE(chosen.size(), 1);
    }
    QCOMPARE(settings.stored.recordingCountdown, qint64(3));
    QCOMPARE(index(), 1);
    QCOMPARE(settings.saves, 1);

    // Someone else stores an unknown value: the control shows nothing and writes nothing back.
    settings.binding.edit([](AppSettings& s) { s.recordingCountdown = 7; });
    QCOMPARE(index(), -1);
    QCOMPARE(settings.stored.recordingCountdown, qint64(7));
    QCOMPARE(settings.saves, 2);
}

void TestSettingsControls::pickersAtNaturalSize() {
    const QString longTitle = QStringLiteral("A rather long title for one item");
    const QList<SettingsChoice> items{{QStringLiteral("A"), 1}, {longTitle, 2}};
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* popUp = new SettingsPopUp(items);
    auto* picker = new SettingsSegmentedPicker(items);
    layout->addWidget(popUp);
    layout->addWidget(picker);
    row.resize(1600, 60);
    row.show();
    // Neither stretches in a wide row, and neither cuts its longest title.
    QCOMPARE(popUp->width(), popUp->sizeHint().width());
    QCOMPARE(picker->size(), picker->sizeHint());
    QVERIFY(popUp->width() > popUp->fontMetrics().horizontalAdvance(longTitle));
    QVERIFY(picker->segments().at(1)->width() >
            picker->segments().at(1)->fontMetrics().horizontalAdvance(longTitle));
    // A new language re-titles the items and keeps the value.
    popUp->setValue(2);
    picker->setValue(2);
    popUp->retitle({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    picker->retitle({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    QCOMPARE(popUp->currentText(), QStringLiteral("Zwei"));
    QCOMPARE(picker->segments().at(0)->text(), QStringLiteral("Eins"));
    QCOMPARE(picker->selectedIndex(), 1);
}

void TestSettingsControls::checkboxFollowsItsBinding() {
    BoundSettings settings;
    settings.stored.playSoundOnCopy = true;
    SettingsCheckbox box(QStringLiteral("Sound"));
    box.bind(SettingsValueAccess::field(
        &settings.binding, [](const AppSettings& s) { return QVariant(s.playSoundOnCopy); },
        [](AppSettings& s, const QVariant& on) { s.playSoundOnCopy = on.toBool(); }));
    box.show();
    QVERIFY(box.isChecked());
    QCOMPARE(box.text(), QStringLiteral("Sound"));
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(!settings.stored.playSoundOnCopy);
    QCOMPARE(settings.saves, 1);
    settings.binding.edit([](AppSettings& s) { s.playSoundOnCopy = true; });
    QVERIFY(box.isChecked());
    // A getter and setter pair binds the same way, outside the settings.
    bool flag = false;
    SettingsCheckbox plain(QStringLiteral("Ripple"));
    plain.bind({[&] { return QVariant(flag); }, [&](const QVariant& on) { flag = on.toBool(); }});
    plain.show();
    QVERIFY(!plain.isChecked());
    QTest::mouseClick(&plain, Qt::LeftButton);
    QVERIFY(flag);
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
