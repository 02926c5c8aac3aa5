#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/SettingsPages.h"
#include "app/settingspages/CaptureSettingsSearchEntries.h"
#include "app/settingspages/LiveSpotlightRadiusSlider.h"
#include "app/settingspages/PresentationSettingsSearchEntries.h"
#include "app/settingspages/SettingsPresentationPage.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsDeepLinks.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsWindow.h"
#include "support/FakePlatform.h"
#include "translation/TranslationSystem.h"
#include "translationcard/SettingsTranslationSubPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(SettingsSection)

// What this product registers with its settings window: the feature entries, capture
// first, and the presentation page over the application's own controller.
class TestSettingsPages : public QObject {
    Q_OBJECT
private slots:
    void entriesListCaptureThenPresentation();
    void presentationPageOverTheApplicationsController();
    void recordingRadiusReachesThePresentation();
    void translationPageOverTheTranslationServices();
    void everyPageFitsItsWindowInEachLanguage_data();
    void everyPageFitsItsWindowInEachLanguage();

private:
    CaptureChromeRegistry chrome_;
    NotificationCenter notifications_;
};

namespace {
// Counts what the recording page hands to presentation mode.
class CountingPresentation final : public PresentationControlling {
public:
    int settingsChanges = 0;
    bool isActive() const override { return true; }
    void start(std::optional<bool>) override {}
    void stop() override {}
    void toggleAnnotate() override {}
    void setExitHotkeyName(const std::optional<QString>&) override {}
    void setDrawModifier(const std::optional<ModifierFlags>&) override {}
    void settingsDidChange() override { ++settingsChanges; }
    void setScope(PresentationScope) override {}
    void setBackdrop(LiveAnnotationBackdrop) override {}
};
} // namespace

void TestSettingsPages::entriesListCaptureThenPresentation() {
    FakePlatform fakes;
    fakes.install();
    const auto presentation =
        FeatureControllers::standardPresentation(Platform::services(), chrome_, notifications_);
    const SettingsPageRegistry registry = brenzaSettingsPages(*presentation);
    QList<SettingsTarget> expected;
    for (const auto& rows : {CaptureSettingsSearchEntries::rows(), PresentationSettingsSearchEntries::rows()})
        for (const SettingsSearchKeys& row : rows)
            expected.append(row.target);
    QList<SettingsTarget> targets;
    for (const SettingsSearchEntry& entry : registry.featureEntries())
        targets.append(entry.target);
    QCOMPARE(targets, expected);
    QVERIFY(registry.page(SettingsSection::presentation));
}

void TestSettingsPages::presentationPageOverTheApplicationsController() {
    FakePlatform fakes;
    fakes.install();
    const auto presentation =
        FeatureControllers::standardPresentation(Platform::services(), chrome_, notifications_);
    const SettingsPageRegistry registry = brenzaSettingsPages(*presentation);
    AppSettings settings;
    SettingsBinding binding(
        [&settings] { return settings; },
        [&settings](const std::function<void(AppSettings&)>& change) { change(settings); });
    SettingsPageContext context;
    context.binding = &binding;
    std::unique_ptr<QWidget> made(registry.page(SettingsSection::presentation)(context));
    auto* page = qobject_cast<SettingsPresentationPage*>(made.get());
    QVERIFY(page);
    // With no presentation running, a new scope or backdrop is only stored.
    for (auto [picker, tag] : {std::pair{page->scopePicker(), QStringLiteral("allScreens")},
                               std::pair{page->backdropPicker(), QStringLiteral("dim")}}) {
        const int index = picker->findData(tag);
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }
    QCOMPARE(fakes.preferences->stringForKey("presentation.scope"),
             std::optional(QStringLiteral("allScreens")));
    QCOMPARE(fakes.preferences->stringForKey("presentation.backdrop"), std::optional(QStringLiteral("dim")));
    QVERIFY(!presentation->isActive());
}

// The spotlight radius on the recording page is presentation mode's too: a running
// presentation is told of each value.
void TestSettingsPages::recordingRadiusReachesThePresentation() {
    FakePlatform fakes;
    fakes.install();
    CountingPresentation presentation;
    const SettingsPageRegistry registry = brenzaSettingsPages(presentation);
    AppSettings settings;
    SettingsBinding binding(
        [&settings] { return settings; },
        [&settings](const std::function<void(AppSettings&)>& change) { change(settings); });
    SettingsPageContext context;
    context.binding = &binding;
    std::unique_ptr<QWidget> made(registry.page(SettingsSection::recording)(context));
    auto* page = qobject_cast<SettingsRecordingPage*>(made.get());
    QVERIFY(page);
    page->radiusSlider()->slider()->setValue(2500);
    QCOMPARE(fakes.preferences->doubleForKey("presentation.spotlightRadius"), 250.0);
    QCOMPARE(presentation.settingsChanges, 1);
}

// The translation section has a page only where the application hands over its services.
void TestSettingsPages::translationPageOverTheTranslationServices() {
    FakePlatform fakes;
    PlatformServices& services = fakes.install();
    const auto presentation = FeatureControllers::standardPresentation(services, chrome_, notifications_);
    QVERIFY(!brenzaSettingsPages(*presentation).page(SettingsSection::translation));
    TranslationSystem translation(
        {services.preferencesStore(), services.systemLocale(), services.onDeviceTranslation(), notifications_,
         services.dictionaryDatabases(),
         [&services]() -> SpeechSynthesis& { return services.speechSynthesis(); },
         services.translationPackInstaller(), LocalizationManager::shared(), services.screens()},
        BuildTarget::current());
    const SettingsPageRegistry registry = brenzaSettingsPages(*presentation, {}, [&] {
        return TranslationSettingsServices::over(translation, services.onDeviceTranslation(), notifications_);
    });
    AppSettings settings;
    SettingsBinding binding(
        [&settings] { return settings; },
        [&settings](const std::function<void(AppSettings&)>& change) { change(settings); });
    SettingsPageContext context;
    context.binding = &binding;
    std::unique_ptr<QWidget> made(registry.page(SettingsSection::translation)(context));
    auto* page = qobject_cast<SettingsTranslationPage*>(made.get());
    QVERIFY(page);
    QVERIFY(page->settingsSubPage());
    QCOMPARE(page->settingsSubPage()->model().providers().first(),
             TranslationProviderConfiguration::onDevice());
}

namespace {
// What of a page's texts is cut: a label or button narrower than its text, or one that
// reaches past the right edge of the area that shows the page. One line a fault.
QStringList cutTexts(QWidget* page) {
    QStringList faults;
    QWidget* shown = page;
    for (QWidget* up = page; up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            shown = scroll->viewport();
            break;
        }
    const int right = shown->mapToGlobal(QPoint(shown->width(), 0)).x();
    const auto check = [&](QWidget* widget, const QString& text, int needed, int has) {
        if (!widget->isVisible() || text.isEmpty())
            return;
        if (needed > has)
            faults << QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(has);
        const int reaches = widget->mapToGlobal(QPoint(widget->width(), 0)).x();
        if (reaches > right)
            faults << QStringLiteral("\"%1\" reaches %2 px past the page").arg(text).arg(reaches - right);
    };
    for (QLabel* label : page->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (label->wordWrap() || label->textFormat() == Qt::RichText || text.contains(QLatin1Char('<')))
            check(label, text, 0, 0);
        else
            check(label, text, label->fontMetrics().horizontalAdvance(text), label->contentsRect().width());
    }
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        check(button, button->text(), button->text().isEmpty() ? 0 : button->sizeHint().width(),
              button->width());
    return faults;
}
} // namespace

// Each page of the settings window in each language but English: every label and button
// shows its whole text inside the window, which keeps its size.
void TestSettingsPages::everyPageFitsItsWindowInEachLanguage_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<SettingsSection>("section");
    for (const auto& [language, name] : rawValueTable(AppLanguage{}))
        if (language != AppLanguage::system && language != AppLanguage::en)
            for (SettingsSection section : BrenzaSettingsRoot::sidebarSections())
                QTest::addRow("%s %s", name, qPrintable(toRawValue(section))) << language << section;
}

void TestSettingsPages::everyPageFitsItsWindowInEachLanguage() {
    QFETCH(AppLanguage, language);
    QFETCH(SettingsSection, section);
    FakePlatform fakes;
    PlatformServices& services = fakes.install();
    LocalizationManager::shared().apply(language);
    const auto restore = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    const auto presentation = FeatureControllers::standardPresentation(services, chrome_, notifications_);
    TranslationSystem translation(
        {services.preferencesStore(), services.systemLocale(), services.onDeviceTranslation(), notifications_,
         services.dictionaryDatabases(),
         [&services]() -> SpeechSynthesis& { return services.speechSynthesis(); },
         services.translationPackInstaller(), LocalizationManager::shared(), services.screens()},
        BuildTarget::current());
    SettingsStore store(*fakes.preferences);
    SettingsDeepLinks deepLinks(notifications_);
    BrenzaSettingsWindowPresenter presenter(
        [] {},
        brenzaSettingsPages(*presentation, {},
                            [&] {
                                return TranslationSettingsServices::over(
                                    translation, services.onDeviceTranslation(), notifications_);
                            }),
        &deepLinks);
    SettingsRootContext context;
    context.store = &store;
    context.localization = &LocalizationManager::shared();
    presenter.show(context);
    BrenzaSettingsRoot* root = presenter.root();
    root->navigator()->open({section, {}, {}, {}, {}});
    QVERIFY(QTest::qWaitForWindowExposed(presenter.window()));
    QTest::qWait(50);
    QWidget* page = root->currentPage();
    QVERIFY(page);
    QCOMPARE(presenter.window()->size(), QSize(SettingsWindow::width, SettingsWindow::height));
    const QStringList faults = cutTexts(page) + cutTexts(root->sidebarRow(section));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    presenter.hide();
}

QTEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
