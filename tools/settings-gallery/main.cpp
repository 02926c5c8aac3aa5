// Saves snapshots of the settings window on the fake platform:
//   brenza-settings-gallery DIR     DIR/<light|dark>-<view>.png
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/onboarding/BrenzaOnboarding.h"
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/PermissionSnapshots.h"
#include "app/settings/SettingsAboutPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/SettingsPermissionsSheet.h"
#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/EffectColorSwatches.h"
#include "app/settingspages/OCRLanguagePicker.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "app/settingspages/SettingsPresentationPage.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "app/settingspages/SettingsScreenshotPage.h"
#include "diagnostics/UpdaterController.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeSoftwareUpdateFramework.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPageScroll.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsSegmentedPicker.h"
#include "shared/settingsui/SettingsSegmentedTabs.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/settingsui/SettingsWindow.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationSystem.h"
#include "translationcard/LanguagePackRow.h"
#include "translationcard/RegionTranslating.h"
#include "translationcard/SettingsTranslationSubPage.h"
#include "translationcard/TranslationHistoryList.h"
#include "translationcard/TranslationHistoryRow.h"
#include "translationcard/TranslationHistorySubPage.h"
#include "translationcard/TranslationProviderEditor.h"
#include "translationcard/TranslationProviderRow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QThread>
#include <QVBoxLayout>
#include <cstdio>
#include <stdexcept>

namespace {
// Reopens nothing: the gallery has no cards.
class GalleryCards final : public RegionTranslating {
public:
    void dismissTransient() override {}
    void dismissAll() override {}
    bool isPresenting() const override { return false; }
    void present(const QImage&, const QRectF&, const Actions&) override {}
    bool present(const QString&, const QString&, const TranslationLanguagePair&, const QString&) override {
        return false;
    }
};

bool save(QWidget* widget, const QString& path) {
    // Let fades and switches settle on the fake platform's clock.
    if (auto* clock = dynamic_cast<ManualScheduler*>(&Platform::scheduler()))
        clock->advance(1.0);
    // Permission banners answer from a worker; their pages lay out again after that.
    for (SettingsPermissionBanner* banner : widget->findChildren<SettingsPermissionBanner*>())
        banner->waitForChecks();
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "brenza-settings-gallery: cannot save %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Every control of the kit on one page.
QWidget* controlsPage(SettingsNavigator* navigator) {
    auto* page = new SettingsPageScroll(SettingsSection::general);
    auto* rows =
        new SettingsGroup(QStringLiteral("Rows"), QStringLiteral("A footer that explains the group."),
                          SettingsAnchor::generalBehavior);
    auto* on = new SettingsSwitch;
    on->setChecked(true);
    rows->addRow(new SettingsRow(QStringLiteral("A switch, on"), on, QStringLiteral("With a description")));
    rows->addRow(new SettingsRowDivider);
    rows->addRow(new SettingsRow(QStringLiteral("Indented, with a fixed shortcut"), new SettingsSwitch, {},
                                 true, QStringLiteral("Ctrl+C")));
    rows->addRow(new SettingsRowDivider);
    auto* tabs = new SettingsSegmentedTabs({QStringLiteral("settings"), QStringLiteral("history")},
                                           [](const QVariant& v) { return v.toString(); });
    tabs->setSelection(QStringLiteral("settings"));
    rows->addRow(new SettingsStackedRow(QStringLiteral("Segmented tabs"), tabs));
    page->addGroup(rows);

    auto* pickers = new SettingsGroup(QStringLiteral("Pickers"));
    const QList<SettingsChoice> countdown{
        {QStringLiteral("Off"), 0}, {QStringLiteral("3 s"), 3}, {QStringLiteral("5 s"), 5}};
    auto* popUp = new SettingsPopUp(countdown);
    popUp->setValue(3);
    pickers->addRow(
        new SettingsRow(QStringLiteral("A pop-up"), popUp, QStringLiteral("At its natural size")));
    pickers->addRow(new SettingsRowDivider);
    auto* offList = new SettingsPopUp(countdown);
    offList->setValue(4);
    pickers->addRow(new SettingsRow(QStringLiteral("A pop-up, value off the list"), offList));
    pickers->addRow(new SettingsRowDivider);
    auto* segmented =
        new SettingsSegmentedPicker({{QStringLiteral("Retina"), 2}, {QStringLiteral("Standard"), 1}});
    segmented->setValue(2);
    pickers->addRow(new SettingsRow(QStringLiteral("A segmented picker"), segmented));
    pickers->addRow(new SettingsRowDivider);
    auto* checks = new QWidget;
    auto* line = new QHBoxLayout(checks);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    auto* cursor = new SettingsCheckbox(QStringLiteral("Cursor"));
    cursor->setChecked(true);
    line->addWidget(cursor);
    line->addWidget(new SettingsCheckbox(QStringLiteral("Ripple")));
    line->addStretch(1);
    pickers->addRow(new SettingsStackedRow(QStringLiteral("Checkboxes"), checks));
    page->addGroup(pickers);
    auto* keys = new SettingsGroup(QStringLiteral("Shortcuts"));
    const SettingsTarget target{SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, {}};
    keys->addRow(new ShortcutJumpRow(QStringLiteral("Set"), QStringLiteral("Ctrl+Shift+2"), true, target));
    keys->addRow(new SettingsRowDivider);
    keys->addRow(new ShortcutJumpRow(QStringLiteral("Unset"), QStringLiteral("Not set"), false, target));
    keys->addRow(new SettingsRowDivider);
    keys->addRow(new ShortcutJumpRow(QStringLiteral("Second trigger"), QStringLiteral("Not set"), false,
                                     target, {}, QStringLiteral("Ctrl Ctrl")));
    page->addGroup(keys);
    navigator->flash(SettingsAnchor::generalBehavior);
    return page;
}

// Engine rows in each state their model can put them in: testing, each verdict, each
// readiness; `testing` leaves one test running.
QWidget* providerRowsFrame(TranslationSystem& translation, NotificationCenter& notifications, bool testing,
                           const QPalette& palette) {
    using Configuration = TranslationProviderConfiguration;
    using Outcome = TranslationConnectionTest::Outcome;
    auto* frame = new QWidget;
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    auto pending = std::make_shared<QHash<QString, std::function<void(Outcome)>>>();
    TranslationProviderListModel::Services services{
        translation.preferences(),
        notifications,
        translation.availability(),
        [](const QString& account) { return account != "custom"; },
        {},
        {},
        [] {},
        [pending](const Configuration& c, std::function<void(Outcome)> done) {
            pending->insert(c.id, std::move(done));
        }};
    auto* model = new TranslationProviderListModel(services, frame);
    const QList<Configuration> engines{
        Configuration::onDevice(),
        Configuration::make("openAI", "", Configuration::Kind::openAICompatible, "https://api.openai.com/v1",
                            "gpt-4o-mini", false),
        Configuration::make("deepL", "DeepL", Configuration::Kind::deepL, "", "", true),
        Configuration::make("claude", "Claude", Configuration::Kind::anthropic,
                            "https://api.anthropic.com/v1", "", false),
        Configuration::make("custom", "Local model server with a long name that needs eliding in the middle",
                            Configuration::Kind::openAICompatible, "http://localhost:8080/v1", "llama-3.1-8b",
                            false)};
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    TranslationProviderRow::Facts facts{services.hasAPIKey, [] { return true; }};
    for (int i = 0; i < engines.size(); ++i)
        column->addWidget(new TranslationProviderRow(engines[i], i, int(engines.size()), *model, facts));
    if (testing) {
        model->test(engines[1]);
    } else {
        const QList<std::pair<int, Outcome>> outcomes{
            {0, TranslationConnectionTest::PackMissing{"en", "es",
                                                       "The English → Spanish pair is not installed."}},
            {1, TranslationConnectionTest::Success{"Hello", "Hola", "English → Spanish", "OpenAI", 0.8}},
            {3, TranslationConnectionTest::Failure{"The service rejected the API key (HTTP 401)."}}};
        for (const auto& [index, outcome] : outcomes) {
            model->test(engines[index]);
            pending->take(engines[index].id)(outcome);
        }
    }
    frame->resize(560, frame->sizeHint().height());
    return frame;
}

// A pair row in each state: checking, installed, downloadable, installing, unsupported, failed.
QWidget* packRowsFrame(const QPalette& palette) {
    using Status = OnDeviceTranslationPacks::Status;
    auto* frame = new QWidget;
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    auto* card = new SettingsGroup(QStringLiteral("Language pairs"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(card);
    // On screen first: a row checks its pair as it comes on screen, before its install fails.
    frame->show();
    struct State {
        std::optional<Status> answer;
        bool installing = false;
        bool fails = false;
    };
    const QList<State> states{{},
                              {Status::installed},
                              {Status::downloadable},
                              {Status::downloadable, true},
                              {Status::unsupported},
                              {Status::downloadable, true, true}};
    for (const State& state : states) {
        LanguagePackRow::Services services;
        services.engineInstalled = [] { return true; };
        services.status = [state](const QString&, const QString&, std::function<void(Status)> done) {
            if (state.answer)
                done(*state.answer);
        };
        services.download = [state](const QString&, const QString&, AsyncCallback<bool> done) {
            if (state.fails)
                done(AsyncResult<bool>::failure(std::make_exception_ptr(std::runtime_error("refused"))));
        };
        auto* row = new LanguagePackRow(QStringLiteral("en"), QStringLiteral("es"), services);
        if (&state != &states.first())
            card->addRow(new SettingsRowDivider);
        card->addRow(row);
        row->show();
        if (state.installing)
            row->download();
    }
    frame->resize(560, frame->sizeHint().height());
    return frame;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("BRENZA_PLATFORM", "fake");
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet()));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings-gallery");
    QDir().mkpath(folder);
    SettingsStore store(Platform::preferencesStore());
    // The application's own controller, as the presentation page is registered with it.
    CaptureChromeRegistry chrome;
    NotificationCenter notifications;
    const std::unique_ptr<PresentationControlling> presentation =
        FeatureControllers::standardPresentation(Platform::services(), chrome, notifications);
    PlatformServices& services = Platform::services();
    TranslationSystem translation(
        {services.preferencesStore(), services.systemLocale(), services.onDeviceTranslation(), notifications,
         services.dictionaryDatabases(),
         [&services]() -> SpeechSynthesis& { return services.speechSynthesis(); },
         services.translationPackInstaller(), LocalizationManager::shared(), services.screens()},
        BuildTarget::current());
    const auto translationServices = [&] {
        return TranslationSettingsServices::over(translation, services.onDeviceTranslation(), notifications);
    };
    translation.preferences().setTargetLanguage(QStringLiteral("en"));
    translation.preferences().setSecondaryLanguage(QStringLiteral("es"));
    bool ok = true;
    for (bool dark : {false, true}) {
        AppSettings settings = store.load();
        settings.appearanceMode = dark ? AppearanceMode::dark : AppearanceMode::light;
        // A camera size of the user's own, so the size picker lists its custom entry.
        settings.recordingCameraSize = 200;
        store.save(settings);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        BrenzaSettingsWindowPresenter presenter([] {},
                                                brenzaSettingsPages(*presentation, {}, translationServices));
        SettingsRootContext context;
        context.store = &store;
        presenter.show(context);
        BrenzaSettingsRoot* root = presenter.root();
        for (SettingsSection section :
             {SettingsSection::general, SettingsSection::screenshot, SettingsSection::recording,
              SettingsSection::audio, SettingsSection::presentation, SettingsSection::pin,
              SettingsSection::shortcuts, SettingsSection::about}) {
            root->navigator()->open({section, {}, {}, {}, {}});
            if (auto* about = qobject_cast<SettingsAboutPage*>(root->currentPage()))
                about->snapshots()->waitForPending();
            ok &= save(presenter.window(),
                       QStringLiteral("%1/%2-page-%3.png").arg(folder, theme, toRawValue(section)));
        }
        root->navigator()->open({SettingsSection::screenshot, {}, {}, {}, {}});
        if (auto* screenshot = qobject_cast<SettingsScreenshotPage*>(root->currentPage())) {
            screenshot->verticalScrollBar()->setValue(screenshot->verticalScrollBar()->maximum());
            ok &=
                save(presenter.window(), QStringLiteral("%1/%2-page-screenshot-end.png").arg(folder, theme));
            for (QMenu* menu : {screenshot->ocrPicker()->languageMenu(),
                                screenshot->saveFolderRow()->button()->folderMenu()}) {
                menu->setPalette(presenter.window()->palette());
                menu->adjustSize();
                ok &= save(menu, QStringLiteral("%1/%2-menu-%3.png")
                                     .arg(folder, theme,
                                          menu == screenshot->ocrPicker()->languageMenu()
                                              ? QStringLiteral("ocr")
                                              : QStringLiteral("folder")));
            }
        }
        root->navigator()->open({SettingsSection::presentation, {}, {}, {}, {}});
        if (auto* page = qobject_cast<SettingsPresentationPage*>(root->currentPage())) {
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
            ok &= save(presenter.window(),
                       QStringLiteral("%1/%2-page-presentation-end.png").arg(folder, theme));
            page->verticalScrollBar()->setValue(0);
        }
        root->navigator()->open({SettingsSection::recording, {}, {}, {}, {}});
        if (auto* recording = qobject_cast<SettingsRecordingPage*>(root->currentPage())) {
            QScrollBar* bar = recording->verticalScrollBar();
            for (double part : {0.5, 1.0}) {
                bar->setValue(int(bar->maximum() * part));
                ok &= save(
                    presenter.window(),
                    QStringLiteral("%1/%2-page-recording-%3.png")
                        .arg(folder, theme, part < 1 ? QStringLiteral("middle") : QStringLiteral("end")));
            }
            SettingsPopUp* size = recording->sizePicker();
            size->showPopup();
            QWidget* popup = size->view()->window();
            popup->setPalette(presenter.window()->palette());
            size->view()->setPalette(presenter.window()->palette());
            ok &= save(popup, QStringLiteral("%1/%2-menu-camera-size.png").arg(folder, theme));
            size->hidePopup();
        }
        // With the screen readable the pages' banners hide and leave no room above the first group.
        if (auto* privacy = dynamic_cast<FakePrivacyAccess*>(&Platform::privacyAccess())) {
            privacy->screen = true;
            for (SettingsSection section :
                 {SettingsSection::screenshot, SettingsSection::recording, SettingsSection::presentation}) {
                root->navigator()->open({section, {}, {}, {}, {}});
                if (auto* page = qobject_cast<QScrollArea*>(root->currentPage()))
                    page->verticalScrollBar()->setValue(0);
                for (auto* banner : root->currentPage()->findChildren<SettingsPermissionBanner*>()) {
                    banner->checkNow();
                    banner->waitForChecks();
                }
                ok &=
                    save(presenter.window(),
                         QStringLiteral("%1/%2-page-%3-granted.png").arg(folder, theme, toRawValue(section)));
            }
            privacy->screen = false;
        }
        {
            QWidget frame;
            frame.setPalette(presenter.window()->palette());
            frame.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&frame);
            auto* banner =
                new SettingsPermissionBanner(TovraSystemPermission::screenRecording, [] { return false; });
            layout->addWidget(banner);
            frame.resize(560, 100);
            frame.show();
            banner->waitForChecks();
            ok &= save(&frame, QStringLiteral("%1/%2-banner.png").arg(folder, theme));
        }
        {
            QWidget frame;
            frame.setPalette(presenter.window()->palette());
            frame.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&frame);
            layout->addWidget(new EffectColorSwatches(EffectColor::blue, {}));
            frame.adjustSize();
            frame.show();
            ok &= save(&frame, QStringLiteral("%1/%2-swatches.png").arg(folder, theme));
        }
        root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
        if (auto* about = qobject_cast<SettingsAboutPage*>(root->currentPage())) {
            about->viewPermissionsButton()->click();
            about->sheet()->setPalette(presenter.window()->palette());
            ok &= save(about->sheet(), QStringLiteral("%1/%2-sheet.png").arg(folder, theme));
            about->sheet()->accept();
        }
        {
            BrenzaOnboarding onboarding(Platform::preferencesStore(), services.screens());
            onboarding.show({});
            onboarding.window()->setPalette(presenter.window()->palette());
            ok &= save(onboarding.window(), QStringLiteral("%1/%2-onboarding.png").arg(folder, theme));
        }
        {
            auto framework = std::make_unique<FakeSoftwareUpdateFramework>();
            FakeSoftwareUpdateFramework* fake = framework.get();
            UpdaterController updater(std::move(framework));
            fake->delegate->didFindValidUpdate(QStringLiteral("0.2.0"));
            BrenzaSettingsWindowPresenter withUpdater([] {});
            SettingsRootContext updating;
            updating.store = &store;
            updating.updater = &updater;
            withUpdater.show(updating);
            withUpdater.root()->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
            if (auto* about = qobject_cast<SettingsAboutPage*>(withUpdater.root()->currentPage()))
                about->snapshots()->waitForPending();
            ok &=
                save(withUpdater.window(), QStringLiteral("%1/%2-page-about-updater.png").arg(folder, theme));
            withUpdater.hide();
        }
        root->searchField()->setText(QStringLiteral("launch"));
        ok &= save(presenter.window(), QStringLiteral("%1/%2-search.png").arg(folder, theme));
        root->searchField()->setText(QStringLiteral("zzz"));
        ok &= save(presenter.window(), QStringLiteral("%1/%2-search-empty.png").arg(folder, theme));
        root->searchField()->setText(QString());
        // The translation section as each product shows it, top and bottom.
        for (const BuildTarget& product : {BuildTarget::brenzaDirect, BuildTarget::tovraDirect}) {
            BuildTarget::overrideCurrentForTesting(product);
            if (product.product == BuildProduct::tovra)
                translation.preferences().setProviders({TranslationProviderConfiguration::onDevice(),
                                                        TranslationProviderTemplates::configuration(
                                                            TranslationProviderTemplate::openAI, "openAI"),
                                                        TranslationProviderTemplates::configuration(
                                                            TranslationProviderTemplate::deepL, "deepL")});
            BrenzaSettingsWindowPresenter shown([] {},
                                                brenzaSettingsPages(*presentation, {}, translationServices));
            SettingsRootContext showing;
            showing.store = &store;
            shown.show(showing);
            shown.root()->navigator()->open({SettingsSection::translation, {}, {}, {}, {}});
            // The pair checks answer from a worker thread.
            for (int wait = 0; wait < 50; ++wait) {
                QThread::msleep(10);
                QApplication::processEvents();
            }
            const QString name = toRawValue(product.product);
            ok &= save(shown.window(),
                       QStringLiteral("%1/%2-page-translation-%3.png").arg(folder, theme, name));
            auto* page = qobject_cast<SettingsTranslationPage*>(shown.root()->currentPage());
            if (SettingsTranslationSubPage* sub = page ? page->settingsSubPage() : nullptr) {
                sub->verticalScrollBar()->setValue(sub->verticalScrollBar()->maximum());
                ok &= save(shown.window(),
                           QStringLiteral("%1/%2-page-translation-%3-end.png").arg(folder, theme, name));
                if (product.product == BuildProduct::tovra) {
                    sub->addMenu()->actions()[0]->trigger();
                    if (TranslationProviderEditor* editor = sub->editor()) {
                        editor->setPalette(shown.window()->palette());
                        ok &= save(editor,
                                   QStringLiteral("%1/%2-translation-editor-new.png").arg(folder, theme));
                        editor->cancelButton()->click();
                    }
                }
            }
            shown.hide();
            BuildTarget::overrideCurrentForTesting(std::nullopt);
        }
        {
            // The translation history: empty while recording and while not, listed with a
            // hovered row and a copied one, and a search that matches nothing.
            const QDateTime when(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
            TranslationHistoryStore history(std::nullopt, [when] { return when; });
            GalleryCards cards;
            FakeClipboard clipboard;
            const auto withHistory = [&] {
                TranslationSettingsServices withPage = translationServices();
                withPage.historyPage = [&] {
                    return new TranslationHistorySubPage({{history, translation.preferences()},
                                                          notifications,
                                                          {clipboard, services.scheduler(), cards}});
                };
                return withPage;
            };
            BrenzaSettingsWindowPresenter shown([] {}, brenzaSettingsPages(*presentation, {}, withHistory));
            SettingsRootContext showing;
            showing.store = &store;
            shown.show(showing);
            const auto page = [&] {
                auto* translationPage = qobject_cast<SettingsTranslationPage*>(shown.root()->currentPage());
                return translationPage
                           ? qobject_cast<TranslationHistorySubPage*>(translationPage->historySubPage())
                           : nullptr;
            };
            for (bool recording : {true, false}) {
                translation.preferences().setHistoryEnabled(recording);
                shown.root()->navigator()->open(
                    {SettingsSection::translation, {}, TranslationSubTab::history, {}, {}});
                ok &= save(shown.window(),
                           QStringLiteral("%1/%2-translation-history-empty-%3.png")
                               .arg(folder, theme, recording ? QStringLiteral("on") : QStringLiteral("off")));
            }
            const QList<TranslationHistoryEntry> entries = {
                {"1",
                 "The meeting moves to Thursday at ten; please bring the revised budget and the notes "
                 "from last week's call so that we can settle the open points before the end of the month.",
                 QString::fromUtf8(
                     "La reunión pasa al jueves a las diez; por favor, traiga el presupuesto revisado "
                     "y las notas de la llamada de la semana pasada para cerrar los puntos abiertos "
                     "antes de fin de mes."),
                 "en", "es", "Apertium", when.addSecs(-300), false},
                {"2", "lamp", QString::fromUtf8("lámpara"), std::nullopt, "es", "DeepL", when.addSecs(-3600),
                 true},
                {"3", "Good morning", QString::fromUtf8("Buenos días"), "en", "es", "OpenAI",
                 when.addDays(-2), false}};
            for (const auto& entry : entries)
                history.record(entry);
            translation.preferences().setHistoryEnabled(true);
            if (TranslationHistorySubPage* listed = page()) {
                const auto rows = listed->list()->rows();
                if (rows.size() == 3) {
                    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                    QApplication::sendEvent(rows.at(0), &enter);
                    rows.at(1)->copy(rows.at(1)->entry().translation);
                }
                ok &= save(shown.window(),
                           QStringLiteral("%1/%2-translation-history-listed.png").arg(folder, theme));
                listed->searchField()->setText(QStringLiteral("zebra"));
                ok &= save(shown.window(),
                           QStringLiteral("%1/%2-translation-history-no-matches.png").arg(folder, theme));
            } else {
                std::fprintf(stderr, "brenza-settings-gallery: no translation history page\n");
                ok = false;
            }
            shown.hide();
        }
        {
            TranslationProviderDraft stored{
                TranslationProviderTemplates::configuration(TranslationProviderTemplate::deepL, "deepL"),
                {},
                true,
                false};
            TranslationProviderEditor editor(stored);
            editor.setPalette(presenter.window()->palette());
            editor.setError(L(QStringLiteral("translate.provider.keyNotSaved")));
            editor.show();
            ok &=
                save(&editor, QStringLiteral("%1/%2-translation-editor-deepl-error.png").arg(folder, theme));
            editor.finish();
        }
        for (bool testing : {false, true}) {
            std::unique_ptr<QWidget> rows(
                providerRowsFrame(translation, notifications, testing, presenter.window()->palette()));
            rows->show();
            ok &= save(rows.get(), QStringLiteral("%1/%2-translation-rows%3.png")
                                       .arg(folder, theme, testing ? QStringLiteral("-testing") : QString()));
        }
        {
            std::unique_ptr<QWidget> packs(packRowsFrame(presenter.window()->palette()));
            packs->show();
            ok &= save(packs.get(), QStringLiteral("%1/%2-translation-packs.png").arg(folder, theme));
        }
        QWidget controls;
        controls.setPalette(presenter.window()->palette());
        SettingsNavigator::provide(&controls, root->navigator());
        controls.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&controls);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controlsPage(root->navigator()));
        controls.resize(520, 760);
        controls.show();
        ok &= save(&controls, QStringLiteral("%1/%2-controls.png").arg(folder, theme));
    }
    return ok ? 0 : 1;
}
