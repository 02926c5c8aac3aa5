// The settings window on fakes: its kept frame, Escape and close, the header's title
// clicks and prompt, Tab cycling, copies marked as our own, the root's change flow, the
// search index and the general page's login-item row and language pop-up.
#include "SettingsWindowFixture.h"
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsSearchIndex.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/BrenzaShortcutsPage.h"
#include "app/settings/SettingsGeneralPage.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "clipboard/OwnClipboardLedger.h"
#include "diagnostics/LaunchAtLoginController.h"
#include "platform/ClipboardTypes.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/PanelAppearanceLegendPicker.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsHeader.h"
#include "shared/settingsui/SettingsHotkeyField.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/settingsui/SettingsTabKeyCycler.h"
#include "shared/settingsui/SettingsWindow.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/WindowPlacement.h"
#include "support/ScopedBackend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    void cleanupTestCase() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    void savedFrames_data();
    void savedFrames();
    void rootIsKeptAndAnOffScreenFrameIsCentredAgain();
    void escapeEmptiesTheQueryElseHides();
    void titleClicksAndThePrompt();
    void copiesAreMarkedAsOurs_data();
    void copiesAreMarkedAsOurs();
    void languagePopUpStoresTheCase();
    void tabCyclesSectionsOfTheVisibleWindowOnly();
    void equalValueSavesNothingAndEditsApplyToFreshSettings();
    void darkAppearancePaintsAtOnceAndIsStoredFirst();
    void searchResultOpensCentredAndFlashes();
    void openShortcutsReachesTheGlobalShortcuts_data();
    void openShortcutsReachesTheGlobalShortcuts();
    void failedLoginItemIsShownOnTheRow();
    void launchSwitchWritesTheAutostartEntry();
    void germanReTextsAllAndKeepsThePlace();
    void anEditInTheSameLanguageKeepsThePage();
    void unvisitedPagesAreMadeWhileTheWindowShows();
    void indexRows_data();
    void indexRows();
};

void TestSettingsWindow::savedFrames_data() {
    // One display 1440 x 900 with a 25 pt bar above and a 70 pt dock below: its visible
    // frame is (0, 70, 1440, 805), so a centred 700 x 580 window sits at (370, 182.5).
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QRectF>("expected");
    const QRectF centred(370, 182.5, 700, 580);
    QTest::newRow("nothing saved") << QString() << centred;
    QTest::newRow("kept") << "{{100, 150}, {760, 600}}" << QRectF(100, 150, 760, 600);
    QTest::newRow("100 wide on screen") << "{{1340, 200}, {700, 580}}" << centred;
    // Shown enough to be kept, but brought whole onto the display.
    QTest::newRow("120 x 120 kept, moved inside")
        << "{{1320, -390}, {700, 580}}" << QRectF(740, 70, 700, 580);
    QTest::newRow("taller than the display, shrunk")
        << "{{100, 150}, {760, 1000}}" << QRectF(100, 70, 760, 875 - 70 - WindowPlacement::titleBarAllowance);
    QTest::newRow("malformed") << "{{100, 150}, {760}}" << centred;
    QTest::newRow("undersized") << "{{100, 150}, {300, 200}}" << centred;
}

void TestSettingsWindow::savedFrames() {
    QFETCH(QString, saved);
    QFETCH(QRectF, expected);
    SettingsWindowFixture f;
    const QString key = SettingsWindow::autosaveName();
    QCOMPARE(key, QStringLiteral("brenzaSettingsWindow"));
    if (!saved.isEmpty())
        f.fakes.preferences->setString(key, saved);
    f.show();
    const QRectF frame = f.window()->globalFrame();
    QVERIFY2(std::abs(frame.x() - expected.x()) <= 1 && std::abs(frame.y() - expected.y()) <= 1 &&
                 frame.size() == expected.size(),
             qPrintable(WindowFrameAutosave::format(frame)));
    QVERIFY(f.window()->minimumSize() == QSize(700, 420));
    // Where it now stands is what is kept.
    const auto kept = WindowFrameAutosave::parse(f.fakes.preferences->stringForKey(key).value_or(QString()));
    QVERIFY(kept);
    QCOMPARE(kept->size(), expected.size());
}

void TestSettingsWindow::rootIsKeptAndAnOffScreenFrameIsCentredAgain() {
    SettingsWindowFixture f;
    SettingsWindow window([] {});
    QWidget* first = nullptr;
    window.present([&first] { return first = new QLabel(QStringLiteral("first")); });
    window.present([] { return new QLabel(QStringLiteral("second")); });
    QCOMPARE(window.root(), first);
    window.resize(800, 600);
    window.setGlobalFrame(QRectF(5000, 5000, 800, 600));
    window.present({});
    QVERIFY(WindowFrameAutosave::frameIsOnSomeScreen(window.globalFrame(), f.fakes.screens->screens()));
    QCOMPARE(window.size(), QSize(800, 600));
    // Showing again where it is writes nothing to disk.
    f.fakes.preferences->synchronize();
    const int saves = f.fakes.preferences->saveCount();
    window.dismiss();
    window.present({});
    f.fakes.preferences->synchronize();
    QCOMPARE(f.fakes.preferences->saveCount(), saves);
}

void TestSettingsWindow::escapeEmptiesTheQueryElseHides() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    QLineEdit* field = root->searchField()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("theme"));
    QVERIFY(root->isShowingResults());
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(root->searchField()->text(), QString());
    QVERIFY(!root->isShowingResults());
    QCOMPARE(f.closes, 0);
    QTest::keyClick(f.window(), Qt::Key_Escape);
    QCOMPARE(f.closes, 1);
    QVERIFY(!f.window()->isVisible());
    // The window manager's close hides as well; reopening keeps section and query.
    f.show();
    root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
    root->searchField()->setText(QStringLiteral("x"));
    QVERIFY(!f.window()->close());
    QCOMPARE(f.closes, 2);
    f.show();
    QCOMPARE(f.presenter.root(), root);
    QCOMPARE(root->navigator()->selection(), SettingsSection::about);
    QCOMPARE(root->searchField()->text(), QStringLiteral("x"));
}

void TestSettingsWindow::copiesAreMarkedAsOurs_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("left");
    QTest::newRow("Ctrl+C") << Qt::Key_C << true << false << "shot"
                            << "shot";
    QTest::newRow("Ctrl+X") << Qt::Key_X << true << false << "shot"
                            << "";
    QTest::newRow("Ctrl+C, nothing selected") << Qt::Key_C << false << false << ""
                                              << "shot";
    QTest::newRow("Ctrl+C, hidden text") << Qt::Key_C << true << true << ""
                                         << "shot";
}

// A copy or cut from a field of the window is a transient write of ours: the ledger knows
// its change and it carries the markers; with nothing to copy the clipboard is untouched.
void TestSettingsWindow::copiesAreMarkedAsOurs() {
    QFETCH(Qt::Key, key);
    QFETCH(bool, select);
    QFETCH(bool, password);
    QFETCH(QString, copied);
    QFETCH(QString, left);
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    f.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window()));
    QLineEdit* field = root->searchField()->lineEdit();
    field->setFocus();
    field->setText(QStringLiteral("shot"));
    if (password)
        field->setEchoMode(QLineEdit::Password);
    if (select)
        field->selectAll();
    else
        field->deselect();
    FakeClipboard& clipboard = *f.fakes.clipboard;
    const qint64 before = clipboard.changeCount();
    QTest::keyClick(field, key, Qt::ControlModifier);
    QCOMPARE(field->text(), left);
    if (copied.isEmpty()) {
        QCOMPARE(clipboard.changeCount(), before);
        return;
    }
    QVERIFY(clipboard.changeCount() > before);
    const QList<ClipboardItem> items = clipboard.items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().string(ClipboardTypes::plainText), std::optional<QString>(copied));
    QVERIFY(items.first().types().contains(ClipboardTypes::transient));
    QVERIFY(items.first().types().contains(ClipboardTypes::source));
    QCOMPARE(OwnClipboardLedger::shared().kindForChangeCount(clipboard.changeCount()),
             std::optional<OwnClipboardWrite>(OwnClipboardWrite::transient));
}

void TestSettingsWindow::languagePopUpStoresTheCase() {
    SettingsWindowFixture f;
    f.show();
    auto* page = qobject_cast<SettingsGeneralPage*>(f.presenter.root()->currentPage());
    QVERIFY(page);
    SettingsPopUp* popUp = page->languagePopUp();
    QCOMPARE(popUp->count(), 9);
    QCOMPARE(popUp->itemData(0), QVariant(QStringLiteral("system")));
    QCOMPARE(popUp->currentIndex(), 0);
    QCOMPARE(popUp->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const int french = popUp->findData(QStringLiteral("fr"));
    emit popUp->activated(french);
    QCOMPARE(f.store.load().appLanguage, AppLanguage::fr);
    QCOMPARE(popUp->currentIndex(), french);
    // A value stored elsewhere shows at once.
    AppSettings elsewhere = f.store.load();
    elsewhere.appLanguage = AppLanguage::de;
    f.store.save(elsewhere);
    f.show();
    QCOMPARE(popUp->currentData(), QVariant(QStringLiteral("de")));
}

void TestSettingsWindow::titleClicksAndThePrompt() {
    SettingsWindowFixture f;
    SettingsHeader* header = f.show()->header();
    const auto click = [&](double after) {
        f.fakes.scheduler->advance(after);
        header->registerTitleClick();
    };
    for (int i = 0; i < 5; ++i)
        click(1.4);
    QCOMPARE(f.fakes.modalAlert->shown.size(), 1);
    QCOMPARE(f.fakes.modalAlert->shown.last().buttons.first(), L("settings.captureDemo.enable"));
    click(0.5);
    QCOMPARE(header->titleClickCount(), 1);
    // A gap of exactly 1.5 s starts a new run.
    click(1.5);
    QCOMPARE(header->titleClickCount(), 1);
    f.fakes.modalAlert->answers = {0, 1};
    header->runCaptureVisibilityPrompt();
    QVERIFY(CaptureProcessVisibility::isEnabled());
    header->runCaptureVisibilityPrompt();
    QCOMPARE(f.fakes.modalAlert->shown.last().buttons.first(), L("settings.captureDemo.disable"));
    QVERIFY(CaptureProcessVisibility::isEnabled());
}

void TestSettingsWindow::tabCyclesSectionsOfTheVisibleWindowOnly() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    SettingsNavigator* nav = root->navigator();
    QWidget* row = root->sidebarRow(SettingsSection::general);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Tab);
    QCOMPARE(nav->selection(), SettingsSection::screenshot);
    QTest::keyClick(row, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(row, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(nav->selection(), SettingsSection::about);
    QTest::keyClick(row, Qt::Key_Tab);
    QCOMPARE(nav->selection(), SettingsSection::general);
    // In the search field Tab is the field's.
    root->searchField()->lineEdit()->setFocus();
    QTest::keyClick(root->searchField()->lineEdit(), Qt::Key_Tab);
    QCOMPARE(nav->selection(), SettingsSection::general);
    // Another window's Tab is left alone, and so is ours while hidden.
    QWidget other;
    auto* otherButton = new QWidget(&other);
    other.show();
    QTest::keyClick(otherButton, Qt::Key_Tab);
    QCOMPARE(nav->selection(), SettingsSection::general);
    // Installing twice still steps once per Tab.
    SettingsTabKeyCycler cycler(f.window(), [nav](bool) {
        nav->open({SettingsSection::pin, {}, {}, {}, {}});
    });
    cycler.install();
    cycler.install();
    cycler.remove();
    QVERIFY(!cycler.isInstalled());
    QTest::keyClick(row, Qt::Key_Tab);
    QCOMPARE(nav->selection(), SettingsSection::screenshot);
    // Cycling onto translation shows its settings sub-tab.
    nav->open({SettingsSection::translation, {}, TranslationSubTab::history, {}, {}});
    nav->open({SettingsSection::pin, {}, {}, {}, {}});
    QTest::keyClick(row, Qt::Key_Tab);
    QCOMPARE(nav->translationSubTab(), TranslationSubTab::settings);
}

void TestSettingsWindow::equalValueSavesNothingAndEditsApplyToFreshSettings() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    root->binding()->edit([](AppSettings& s) { s.launchAtLogin = s.launchAtLogin; });
    QVERIFY(f.reported.isEmpty());
    // Another window saves while the settings window is open (the armed bar does).
    AppSettings elsewhere = f.store.load();
    elsewhere.playSoundOnCopy = !elsewhere.playSoundOnCopy;
    f.store.save(elsewhere);
    root->binding()->edit([](AppSettings& s) { s.launchAtLogin = !s.launchAtLogin; });
    QCOMPARE(f.reported.size(), 1);
    QCOMPARE(f.store.load().playSoundOnCopy, elsewhere.playSoundOnCopy);
    QCOMPARE(f.store.load().launchAtLogin, !elsewhere.launchAtLogin);
    // Shown again, the window starts from what is stored.
    f.presenter.hide();
    AppSettings later = f.store.load();
    later.appearanceMode = AppearanceMode::dark;
    f.store.save(later);
    f.show();
    QCOMPARE(root->settings(), later);
}

void TestSettingsWindow::darkAppearancePaintsAtOnceAndIsStoredFirst() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    bool storedFirst = false;
    f.onChange = [&](const AppSettings&) {
        storedFirst = f.store.load().appearanceMode == AppearanceMode::dark;
    };
    auto* page = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(page);
    page->appearancePicker()->card(AppearanceMode::dark)->click();
    QVERIFY(storedFirst);
    QCOMPARE(f.window()->palette().color(QPalette::Window), QColor(22, 26, 38));
    const QImage shot = f.window()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(22, 26, 38));
}

void TestSettingsWindow::searchResultOpensCentredAndFlashes() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    f.window()->resize(700, 420);
    root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
    root->searchField()->setText(QStringLiteral("launch"));
    QVERIFY(root->results()->listed().size() >= 1);
    QCOMPARE(root->results()->listed().first().target.anchor, SettingsAnchor::generalBehavior);
    QTest::mouseClick(root->results()->row(0), Qt::LeftButton);
    QCOMPARE(root->searchField()->text(), QString());
    QCOMPARE(root->navigator()->selection(), SettingsSection::general);
    f.fakes.scheduler->advance(0.4);
    QCOMPARE(root->navigator()->highlightedAnchor(), SettingsAnchor::generalBehavior);
    QVERIFY(!root->navigator()->pendingAnchor());
    auto* page = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(page->behaviourGroup()->card()->isHighlighted());
}

// The onboarding's way in: the shortcuts page at its global group, whether the window is
// already on screen or comes after the link.
void TestSettingsWindow::openShortcutsReachesTheGlobalShortcuts_data() {
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("on screen") << true;
    QTest::newRow("before the window shows") << false;
}

void TestSettingsWindow::openShortcutsReachesTheGlobalShortcuts() {
    QFETCH(bool, shownFirst);
    SettingsWindowFixture f;
    if (shownFirst)
        f.show();
    f.presenter.openShortcuts();
    BrenzaSettingsRoot* root = shownFirst ? f.presenter.root() : f.show();
    QCOMPARE(root->navigator()->selection(), SettingsSection::shortcuts);
    QVERIFY(qobject_cast<BrenzaShortcutsPage*>(root->currentPage()));
    f.fakes.scheduler->advance(0.4);
    QCOMPARE(root->navigator()->highlightedAnchor(), SettingsAnchor::shortcutsGlobal);
    QVERIFY(!f.deepLinks.takePendingInitialTarget());
    // The group is taller than the page: it shows from its title, its first row whole.
    auto* page = qobject_cast<BrenzaShortcutsPage*>(root->currentPage());
    auto* scroll = page->findChild<QPropertyAnimation*>();
    QVERIFY(scroll);
    QTRY_COMPARE(scroll->state(), QAbstractAnimation::Stopped);
    QVERIFY(page->group()->height() > page->viewport()->height());
    const QWidget* first = page->field(HotkeyAction::screenshot)->row();
    const int firstTop = first->mapTo(page->viewport(), QPoint(0, 0)).y();
    QVERIFY2(firstTop >= 0 && firstTop + first->height() <= page->viewport()->height(),
             qPrintable(QString::number(firstTop)));
    QVERIFY(page->group()->mapTo(page->viewport(), QPoint(0, 0)).y() >= 0);
}

void TestSettingsWindow::failedLoginItemIsShownOnTheRow() {
    SettingsWindowFixture f;
    f.fakes.loginItem->failure = QStringLiteral("cannot create /root/.config/autostart");
    f.onChange = [](const AppSettings& s) { LaunchAtLoginController::apply(s.launchAtLogin, std::nullopt); };
    AppSettings off = f.store.load();
    off.launchAtLogin = false;
    f.store.save(off);
    BrenzaSettingsRoot* root = f.show();
    auto* page = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(page->launchProblem()->isHidden());
    page->launchSwitch()->click();
    QVERIFY(!page->launchProblem()->isHidden());
    QVERIFY(page->launchProblem()->text().contains(QStringLiteral("cannot create /root/.config/autostart")));
    // The switch shows what is true: logging in does not start the program.
    QVERIFY(!page->launchSwitch()->isChecked());
    QVERIFY(f.store.load().launchAtLogin);
    // Switched on again, it tries again.
    f.fakes.loginItem->failure.clear();
    page->launchSwitch()->click();
    QVERIFY(page->launchSwitch()->isChecked());
    QVERIFY(page->launchProblem()->isHidden());
    page->launchSwitch()->click();
    QVERIFY(!page->launchSwitch()->isChecked());
    QVERIFY(page->launchProblem()->isHidden());
    QVERIFY(!f.store.load().launchAtLogin);

    // A copy started from its build folder writes no entry: the switch is off beside the reason,
    // and stays off when switched on.
    AppSettings on = f.store.load();
    on.launchAtLogin = true;
    f.store.save(on);
    f.onChange = {};
    LaunchAtLoginController::apply(true, QStringLiteral("/src/brenza/build/run"));
    root->binding()->edit([](AppSettings& s) { s.appearanceMode = AppearanceMode::dark; });
    QCOMPARE(page->launchProblem()->text(), L("general.launchAtLogin.buildFolder"));
    QVERIFY(!page->launchSwitch()->isChecked());
    page->launchSwitch()->click();
    QVERIFY(!page->launchSwitch()->isChecked());
    QVERIFY(!page->launchProblem()->isHidden());
    // The next test starts without a failure.
    LaunchAtLoginController::apply(false, std::nullopt);
}

void TestSettingsWindow::launchSwitchWritesTheAutostartEntry() {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("autostart"));
    const QString entry = folder + QStringLiteral("/app.tovra.brenza.desktop");
    SettingsWindowFixture f;
    f.fakes.loginItem.reset();
    const ScopedBackend<LoginItem, XdgAutostartLoginItem> login(std::make_shared<XdgAutostartLoginItem>(
        entry, QStringLiteral("/usr/bin/brenza"), QStringLiteral("Brenza")));
    f.onChange = [](const AppSettings& s) { LaunchAtLoginController::apply(s.launchAtLogin, std::nullopt); };
    AppSettings off = f.store.load();
    off.launchAtLogin = false;
    f.store.save(off);
    auto* page = qobject_cast<SettingsGeneralPage*>(f.show()->currentPage());
    page->launchSwitch()->click();
    QFile written(entry);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY2(text.contains("Exec=") && text.contains("/usr/bin/brenza"), text.constData());
    page->launchSwitch()->click();
    QVERIFY(!QFile::exists(entry));
    // A plain file where the folder should be: the row says the entry was not written.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    page->launchSwitch()->click();
    QVERIFY(!page->launchProblem()->isHidden());
    QVERIFY(page->launchProblem()->text().contains(folder));
    // The next test starts without a failure.
    LaunchAtLoginController::apply(false, std::nullopt);
}

void TestSettingsWindow::germanReTextsAllAndKeepsThePlace() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
    root->searchField()->setText(QStringLiteral("zz"));
    LocalizationManager::shared().apply(AppLanguage::de);
    const auto restore = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    QCOMPARE(root->sidebarRow(SettingsSection::general)->findChild<QLabel*>()->text(),
             QStringLiteral("Allgemein"));
    QCOMPARE(f.window()->windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(root->searchField()->lineEdit()->placeholderText(), QStringLiteral("Suchen"));
    QCOMPARE(root->navigator()->selection(), SettingsSection::about);
    QCOMPARE(root->searchField()->text(), QStringLiteral("zz"));
    root->searchField()->setText(QString());
    root->navigator()->open({SettingsSection::general, {}, {}, {}, {}});
    auto* page = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(page->behaviourGroup()->findChild<QLabel*>()->text().endsWith(
        QStringLiteral("bei der Anmeldung starten")));

    // The recording shortcut reads alike on the recording page and on the shortcuts page.
    SettingsPageContext context;
    context.binding = root->binding();
    SettingsRecordingPage::Services services;
    services.screenCheck = [] { return true; };
    SettingsRecordingPage recording(context, services);
    QCOMPARE(recording.shortcutRow()->row()->label()->titleLabel()->text(),
             QStringLiteral("Bildschirm aufzeichnen"));
    root->navigator()->open({SettingsSection::shortcuts, {}, {}, {}, {}});
    auto* shortcuts = qobject_cast<BrenzaShortcutsPage*>(root->currentPage());
    QVERIFY(shortcuts);
    QCOMPARE(shortcuts->field(HotkeyAction::recording)->row()->label()->titleLabel()->text(),
             QStringLiteral("Bildschirm aufzeichnen"));
}

// The owner applies the language after every change, as the delegate does: the page
// being edited stays, the texts are not made again.
void TestSettingsWindow::anEditInTheSameLanguageKeepsThePage() {
    SettingsWindowFixture f;
    f.onChange = [](const AppSettings& s) { LocalizationManager::shared().apply(s.appLanguage); };
    LocalizationManager::shared().apply(f.store.load().appLanguage);
    BrenzaSettingsRoot* root = f.show();
    auto* page = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(page);
    page->launchSwitch()->click();
    QCOMPARE(f.reported.size(), 1);
    QCOMPARE(root->currentPage(), page);
}

// A first visit finds its page made: the window makes the others after its first paint.
void TestSettingsWindow::unvisitedPagesAreMadeWhileTheWindowShows() {
    SettingsWindowFixture f;
    BrenzaSettingsRoot* root = f.show();
    auto* stack = qobject_cast<QStackedWidget*>(root->currentPage()->parentWidget());
    QVERIFY(stack);
    const int shownFirst = stack->count();
    QTRY_VERIFY(stack->count() > shownFirst);
    QTest::qWait(2 * BrenzaSettingsRoot::pagePreparationDelayMilliseconds);
    const int made = stack->count();
    for (SettingsSection section : BrenzaSettingsRoot::sidebarSections())
        root->navigator()->open({section, {}, {}, {}, {}});
    QCOMPARE(stack->count(), made);
}

void TestSettingsWindow::indexRows_data() {
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<bool>("sibling");
    QTest::addColumn<int>("count");
    QTest::newRow("direct") << true << false << false << 20;
    QTest::newRow("store") << false << false << false << 16;
    QTest::newRow("conflict") << true << true << false << 21;
    QTest::newRow("conflict and sibling") << true << true << true << 22;
}

void TestSettingsWindow::indexRows() {
    QFETCH(bool, direct);
    QFETCH(bool, conflict);
    QFETCH(bool, sibling);
    QFETCH(int, count);
    BuildTarget::overrideCurrentForTesting(direct ? BuildTarget::brenzaDirect : BuildTarget::brenzaAppStore);
    const QList<SettingsSearchEntry> feature{SettingsSearchEntry::fromTitle(
        QStringLiteral("Feature"), {}, {SettingsSection::pin, {}, {}, {}, {}})};
    const QSet<HotkeyAction> conflicts =
        conflict ? QSet<HotkeyAction>{HotkeyAction::recording} : QSet<HotkeyAction>{};
    const auto entries =
        BrenzaSettingsSearchIndex::entries(feature, conflicts, sibling, QStringLiteral("Tovra"));
    const auto again =
        BrenzaSettingsSearchIndex::entries(feature, conflicts, sibling, QStringLiteral("Tovra"));
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    QCOMPARE(entries.size(), 1 + count);
    QCOMPARE(entries.first().title, QStringLiteral("Feature"));
    QVERIFY(entries.at(1).id != again.at(1).id);
    QCOMPARE(entries.at(1).title, again.at(1).title);
    QStringList ids;
    for (const auto& entry : entries)
        if (entry.target.shortcutID)
            ids.append(*entry.target.shortcutID);
    QCOMPARE(ids.size(), 11);
    QCOMPARE(ids.first(), QStringLiteral("screenshot"));
    const int about = static_cast<int>(
        std::find_if(entries.begin(), entries.end(),
                     [](const auto& e) { return e.target.section == SettingsSection::about; }) -
        entries.begin());
    if (conflict) {
        const auto& notice = entries.at(about - (sibling ? 2 : 1));
        QCOMPARE(notice.title, L("brenza.shortcuts.conflict.title"));
        QVERIFY(!notice.target.shortcutID);
        QVERIFY(notice.haystack.contains(L("brenza.shortcuts.conflict.body").toLower()));
    }
    if (sibling)
        QVERIFY(entries.at(about - 1).title.contains(QStringLiteral("Tovra")));
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
