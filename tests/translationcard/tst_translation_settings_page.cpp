// The translation section of the settings window: its sub-tabs, its groups and anchors
// per product, the engine list's order, dividers and footer, the add menu and the
// editor, the languages with the pair rows between them, and the switches and pickers
// that only show while they apply.
#include "TranslationSettingsTestSupport.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSegmentedTabs.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/ui/VerticalReorderList.h"
#include "translationcard/LanguagePackRow.h"
#include "translationcard/SettingsTranslationSubPage.h"
#include "translationcard/TranslationProviderEditor.h"
#include "translationcard/TranslationProviderRow.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Configuration = TranslationProviderConfiguration;
using F = TranslationSettingsFixture;

namespace {

// The page in a settings window of its own, with a binding over settings in memory.
struct Page {
    explicit Page(F& f, std::function<QWidget*()> historyPage = {})
        : binding([this] { return settings; },
                  [this](const std::function<void(AppSettings&)>& change) {
                      change(settings);
                      emit binding.changed();
                  }) {
        SettingsNavigator::provide(&window, &navigator);
        SettingsPageContext context;
        context.binding = &binding;
        context.navigator = &navigator;
        TranslationSettingsServices services = f.services();
        services.historyPage = std::move(historyPage);
        page = new SettingsTranslationPage(context, services, &window);
        window.resize(640, 900);
        page->resize(640, 900);
        window.show();
    }
    SettingsTranslationSubPage* sub() const { return page->settingsSubPage(); }
    QStringList rowIDs() const {
        QStringList ids;
        for (TranslationProviderRow* row : sub()->providerRows())
            ids.append(row->provider().id);
        return ids;
    }

    AppSettings settings;
    SettingsBinding binding;
    SettingsNavigator navigator;
    QWidget window;
    SettingsTranslationPage* page = nullptr;
};

void choose(SettingsPopUp* picker, const QVariant& tag) {
    const int index = picker->findData(tag);
    QVERIFY(index >= 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

QList<F::Configuration> onDeviceAndCloud() {
    return {Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI")};
}

} // namespace

class TestTranslationSettingsPage : public QObject {
    Q_OBJECT
private slots:
    void groupsAndAnchorsPerProduct_data();
    void groupsAndAnchorsPerProduct();
    void packRowsOnlyForAPairOnDevice_data();
    void packRowsOnlyForAPairOnDevice();
    void choosingAskRemovesThePackRows();
    void pickersListTheOfferedLanguages();
    void footerFollowsTheCloudEngines();
    void dividersAndBadgeFollowTheOrder();
    void draggingAGripReordersTheEngines();
    void addingOpensTheEditorWithoutAddingARow();
    void aKeyTheKeyringRefusesKeepsTheEditorOpen();
    void hotKeyRowShowsNotSetAndJumps();
    void autoTranslationRows();
    void historyRows();
    void historySubTabAndBackReloads();
};

void TestTranslationSettingsPage::groupsAndAnchorsPerProduct_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<bool>("tovra");
    QTest::newRow("brenza") << BuildTarget::brenzaDirect << false;
    QTest::newRow("tovra") << BuildTarget::tovraDirect << true;
}

void TestTranslationSettingsPage::groupsAndAnchorsPerProduct() {
    QFETCH(BuildTarget, build);
    QFETCH(bool, tovra);
    F f(onDeviceAndCloud(), build);
    Page p(f);
    SettingsTranslationSubPage* sub = p.sub();
    QVERIFY(sub);
    QVERIFY(sub->group(SettingsAnchor::translationShortcuts)->isAncestorOf(sub->shortcutRow()));
    QCOMPARE(sub->group(SettingsAnchor::translationEngines), sub->enginesGroup());
    QCOMPARE(sub->group(SettingsAnchor::translationLanguages), sub->languagesGroup());
    QCOMPARE(sub->group(SettingsAnchor::translationHistory), sub->historyGroup());
    QCOMPARE(sub->group(SettingsAnchor::translationBehavior) != nullptr, tovra);
    QCOMPARE(sub->addButton() != nullptr, tovra);
    // Outside tovra only the on-device engine is listed, and nothing goes to a cloud.
    QCOMPARE(p.rowIDs(), tovra ? QStringList({"apple", "openAI"}) : QStringList({"apple"}));
    QVERIFY(sub->enginesGroup()->footerLabel()->text().endsWith(
        L(tovra ? QStringLiteral("translate.section.footer.cloud")
                : QStringLiteral("translate.section.footer.local"))));
}

void TestTranslationSettingsPage::packRowsOnlyForAPairOnDevice_data() {
    QTest::addColumn<bool>("engineInstalled");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<int>("rows");
    QTest::newRow("a second language and Apertium") << true << "de" << 2;
    QTest::newRow("ask each time") << true << "ask" << 0;
    QTest::newRow("Apertium not installed") << false << "de" << 0;
}

void TestTranslationSettingsPage::packRowsOnlyForAPairOnDevice() {
    QFETCH(bool, engineInstalled);
    QFETCH(QString, secondary);
    QFETCH(int, rows);
    F f(onDeviceAndCloud());
    f.onDevice.engineInstalled = engineInstalled;
    f.preferences.setTargetLanguage(QStringLiteral("en"));
    f.preferences.setSecondaryLanguage(secondary == "ask" ? std::nullopt : std::optional(secondary));
    Page p(f);
    const QList<LanguagePackRow*> packs = p.sub()->packRows();
    QCOMPARE(packs.size(), rows);
    if (rows == 2) {
        QCOMPARE(packs[0]->source(), QStringLiteral("de"));
        QCOMPARE(packs[0]->target(), QStringLiteral("en"));
        QCOMPARE(packs[1]->source(), QStringLiteral("en"));
        QCOMPARE(packs[1]->target(), QStringLiteral("de"));
        // Both check their pair as they come on screen.
        QCOMPARE(f.queries.size(), size_t(2));
    }
}

void TestTranslationSettingsPage::choosingAskRemovesThePackRows() {
    F f(onDeviceAndCloud());
    f.preferences.setTargetLanguage(QStringLiteral("en"));
    f.preferences.setSecondaryLanguage(QStringLiteral("de"));
    Page p(f);
    QCOMPARE(p.sub()->packRows().size(), 2);
    choose(p.sub()->secondaryPicker(), TranslationPreferences::askEveryTimeTag);
    QCOMPARE(f.preferences.secondaryLanguage(), std::nullopt);
    QCOMPARE(f.defaults.stringForKey(TranslationPreferences::secondaryLanguageKey),
             std::optional(QStringLiteral("ask")));
    QVERIFY(p.sub()->packRows().isEmpty());
    choose(p.sub()->secondaryPicker(), QStringLiteral("fr"));
    QCOMPARE(f.preferences.secondaryLanguage(), std::optional(QStringLiteral("fr")));
    QCOMPARE(p.sub()->packRows().size(), 2);
    QCOMPARE(p.sub()->packRows()[0]->source(), QStringLiteral("fr"));
    // A new target re-pairs the shown rows.
    choose(p.sub()->targetPicker(), QStringLiteral("ja"));
    QCOMPARE(f.preferences.targetLanguage(), QStringLiteral("ja"));
    QCOMPARE(p.sub()->packRows()[0]->target(), QStringLiteral("ja"));
    QCOMPARE(p.sub()->packRows()[1]->source(), QStringLiteral("ja"));
}

void TestTranslationSettingsPage::pickersListTheOfferedLanguages() {
    F f(onDeviceAndCloud());
    Page p(f);
    QStringList target;
    for (int i = 0; i < p.sub()->targetPicker()->count(); ++i)
        target.append(p.sub()->targetPicker()->itemData(i).toString());
    QCOMPARE(target, TranslationPreferences::offeredLanguages);
    SettingsPopUp* secondary = p.sub()->secondaryPicker();
    QCOMPARE(secondary->itemData(0).toString(), QStringLiteral("ask"));
    QCOMPARE(secondary->itemText(0), L(QStringLiteral("translate.secondary.ask")));
    // A separator, then the same languages in the same order.
    QVERIFY(!secondary->itemData(1).isValid());
    QCOMPARE(secondary->count(), target.size() + 2);
    QCOMPARE(secondary->itemData(2).toString(), target.first());
}

void TestTranslationSettingsPage::footerFollowsTheCloudEngines() {
    F f(onDeviceAndCloud());
    Page p(f);
    const QString cloud = SettingsTranslationSubPage::enginesFooter(true);
    const QString local = SettingsTranslationSubPage::enginesFooter(false);
    QCOMPARE(cloud, L(QStringLiteral("translate.engines.desc")) + "\n" +
                        L(QStringLiteral("translate.section.footer.cloud")));
    QCOMPARE(p.sub()->enginesGroup()->footerLabel()->text(), cloud);
    p.sub()->providerRows()[1]->removeButton()->click();
    QCOMPARE(p.sub()->enginesGroup()->footerLabel()->text(), local);
    // The row that removed itself goes on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(p.rowIDs(), QStringList{"apple"});
}

void TestTranslationSettingsPage::dividersAndBadgeFollowTheOrder() {
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI"),
         F::cloud(TranslationProviderTemplate::deepL, "deepL")});
    Page p(f);
    SettingsTranslationSubPage* sub = p.sub();
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI", "deepL"}));
    QVERIFY(sub->showsDividerBelow(0));
    QVERIFY(sub->showsDividerBelow(1));
    QVERIFY(!sub->showsDividerBelow(2));
    // The list's drop moves the head to the end.
    VerticalReorderList* list = sub->engineList();
    list->onCommit(0, 2);
    QCOMPARE(sub->model().providers().first().id, QStringLiteral("openAI"));
    QCOMPARE(f.preferences.providers().last().id, QStringLiteral("apple"));
    QCOMPARE(sub->engineList(), list);
    QCOMPARE(p.rowIDs(), (QStringList{"openAI", "deepL", "apple"}));
    QVERIFY(sub->showsDividerBelow(0));
    QVERIFY(sub->showsDividerBelow(1));
    QVERIFY(!sub->showsDividerBelow(2));
    QVERIFY(sub->providerRows()[0]->defaultBadge()->isVisible());
    QVERIFY(!sub->providerRows()[2]->defaultBadge()->isVisible());
}

// A drag of the head's grip to the bottom of the list, with real pointer events.
void TestTranslationSettingsPage::draggingAGripReordersTheEngines() {
    F f({Configuration::onDevice(), F::cloud(TranslationProviderTemplate::openAI, "openAI"),
         F::cloud(TranslationProviderTemplate::deepL, "deepL")});
    Page p(f);
    VerticalReorderList* list = p.sub()->engineList();
    QWidget* grip = p.sub()->providerRows()[0]->grip();
    const auto send = [&](QEvent::Type type, QPointF listPos, Qt::MouseButtons buttons) {
        const QPointF global = list->mapToGlobal(listPos);
        QMouseEvent event(type, grip->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    const QPointF start = grip->mapTo(list, grip->rect().center());
    const QPointF end = start + QPointF(0, list->height());
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(0, 10), Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    QCOMPARE(f.preferences.providers().last().id, QStringLiteral("apple"));
    QCOMPARE(p.rowIDs(), (QStringList{"openAI", "deepL", "apple"}));
    QCOMPARE(p.sub()->engineList(), list);
    QVERIFY(!p.sub()->showsDividerBelow(2));
    QVERIFY(p.sub()->providerRows()[0]->defaultBadge()->isVisible());
}

void TestTranslationSettingsPage::addingOpensTheEditorWithoutAddingARow() {
    F f(onDeviceAndCloud());
    Page p(f);
    SettingsTranslationSubPage* sub = p.sub();
    const QList<QAction*> items = sub->addMenu()->actions();
    QStringList titles;
    for (QAction* item : items)
        titles.append(item->text());
    QCOMPARE(titles, (QStringList{"OpenAI", "DeepSeek", "Claude", "DeepL",
                                  L(QStringLiteral("translate.provider.custom"))}));
    items[3]->trigger();
    QVERIFY(sub->editor());
    QVERIFY(sub->editor()->isVisible());
    QCOMPARE(sub->editor()->windowModality(), Qt::WindowModal);
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI"}));
    sub->editor()->cancelButton()->click();
    QVERIFY(!sub->editor());
    QCOMPARE(sub->model().editing(), std::nullopt);
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI"}));

    items[3]->trigger();
    TranslationProviderEditor* editor = sub->editor();
    editor->keyField()->setText(QString());
    QTest::keyClicks(editor->keyField(), QStringLiteral("deepl-key"));
    editor->saveButton()->click();
    QVERIFY(!sub->editor());
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI", "deepL"}));
    QCOMPARE(f.storedKeys.value(QStringLiteral("deepL")), QStringLiteral("deepl-key"));
    // The saved key makes the new row ready.
    QVERIFY(!sub->providerRows()[2]->summaryLabel()->text().contains(
        L(QStringLiteral("translate.provider.needsKey"))));
}

void TestTranslationSettingsPage::aKeyTheKeyringRefusesKeepsTheEditorOpen() {
    F f(onDeviceAndCloud());
    f.keyringRefuses = true;
    Page p(f);
    SettingsTranslationSubPage* sub = p.sub();
    sub->addMenu()->actions()[3]->trigger();
    TranslationProviderEditor* editor = sub->editor();
    QTest::keyClicks(editor->keyField(), QStringLiteral("deepl-key"));
    editor->saveButton()->click();
    QCOMPARE(sub->editor(), editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->errorLabel()->isVisible());
    QCOMPARE(editor->errorLabel()->text(), L(QStringLiteral("translate.provider.keyNotSaved")));
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI"}));
    QCOMPARE(f.preferences.providers().size(), 2);
    // The keyring takes it the second time: saved, and the dialog closes.
    f.keyringRefuses = false;
    editor->saveButton()->click();
    QVERIFY(!sub->editor());
    QCOMPARE(p.rowIDs(), (QStringList{"apple", "openAI", "deepL"}));
}

void TestTranslationSettingsPage::hotKeyRowShowsNotSetAndJumps() {
    F f(onDeviceAndCloud());
    Page p(f);
    ShortcutJumpRow* row = p.sub()->shortcutRow();
    QVERIFY(row->capsule());
    p.binding.edit([](AppSettings& s) { s.translateRegionHotkey = std::nullopt; });
    row = p.sub()->shortcutRow();
    QVERIFY(!row->capsule());
    QCOMPARE(row->plainKey()->text(), L(QStringLiteral("hotkey.notSet")));
    row->jumpButton()->click();
    QCOMPARE(p.navigator.selection(), SettingsSection::shortcuts);
    QCOMPARE(p.navigator.pendingShortcutID(), std::optional(QStringLiteral("translateRegion")));
}

void TestTranslationSettingsPage::autoTranslationRows() {
    F f(onDeviceAndCloud());
    Page p(f);
    p.settings.autoTranslateAllowsCloud = true;
    SettingsTranslationSubPage* sub = p.sub();
    QVERIFY(!sub->autoCloudRow()->isVisible());
    sub->autoTranslateSwitch()->click();
    QVERIFY(p.settings.autoTranslateClipboard);
    QVERIFY(sub->autoCloudRow()->isVisible());
    // Shown indented, with the value it kept while hidden.
    QVERIFY(sub->autoCloudRow()->layout()->contentsMargins().left() >
            sub->autoTranslateSwitch()->parentWidget()->layout()->contentsMargins().left());
    QVERIFY(sub->autoCloudSwitch()->isChecked());
    sub->autoCloudSwitch()->click();
    QVERIFY(!p.settings.autoTranslateAllowsCloud);
    sub->autoTranslateSwitch()->click();
    QVERIFY(!sub->autoCloudRow()->isVisible());
    QVERIFY(!p.settings.autoTranslateAllowsCloud);
}

void TestTranslationSettingsPage::historyRows() {
    F f(onDeviceAndCloud());
    f.preferences.setHistoryDays(90);
    Page p(f);
    SettingsTranslationSubPage* sub = p.sub();
    QVERIFY(sub->retentionRow()->isVisible());
    SettingsPopUp* retention = sub->retentionPicker();
    QCOMPARE(retention->currentText(), LCount(QStringLiteral("translate.history.window"), 90));
    QCOMPARE(retention->itemText(retention->findData(0)), L(QStringLiteral("history.forever")));
    QCOMPARE(retention->count(), int(TranslationPreferences::historyDayOptions.size()));
    choose(retention, 0);
    QCOMPARE(f.preferences.historyDays(), 0);
    sub->historySwitch()->click();
    QVERIFY(!f.preferences.historyEnabled());
    QVERIFY(!sub->retentionRow()->isVisible());
    sub->historySwitch()->click();
    QVERIFY(sub->retentionRow()->isVisible());
    QCOMPARE(retention->currentText(), L(QStringLiteral("history.forever")));
}

void TestTranslationSettingsPage::historySubTabAndBackReloads() {
    F f(onDeviceAndCloud());
    int historyPages = 0;
    Page p(f, [&historyPages] {
        ++historyPages;
        return new QLabel(QStringLiteral("history"));
    });
    QCOMPARE(p.page->subTabs()->selectedIndex(), 0);
    QPointer<SettingsTranslationSubPage> first = p.sub();
    p.page->subTabs()->segments()[1]->click();
    QCOMPARE(p.navigator.translationSubTab(), TranslationSubTab::history);
    QVERIFY(!p.sub());
    QVERIFY(p.page->historySubPage());
    QCOMPARE(historyPages, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    // Changed elsewhere meanwhile: the new sub-page shows the stored engines and target.
    f.preferences.setProviders({Configuration::onDevice()});
    f.preferences.setTargetLanguage(QStringLiteral("ko"));
    p.navigator.open({SettingsSection::translation, {}, {}, {}, {}});
    QCOMPARE(p.navigator.translationSubTab(), TranslationSubTab::settings);
    QVERIFY(p.sub());
    QCOMPARE(p.rowIDs(), QStringList{"apple"});
    QCOMPARE(p.sub()->targetPicker()->value().toString(), QStringLiteral("ko"));
}

QTEST_MAIN(TestTranslationSettingsPage)
#include "tst_translation_settings_page.moc"
