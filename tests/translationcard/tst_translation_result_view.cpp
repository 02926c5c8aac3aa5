#include "core/translation/TranslationError.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSpeechSynthesis.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/ui/VerticalReorderList.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationPreferences.h"
#include "translation/WordSpeaker.h"
#include "translationcard/CardTextEditor.h"
#include "translationcard/DictionaryEntryView.h"
#include "translationcard/TranslationCardController.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultPanel.h"
#include "translationcard/TranslationResultView.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using Model = TranslationResultModel;
using Status = TranslationResultModel::EngineStatus;
using namespace TranslationCardParts;

namespace {

QList<TextBlock> hello() {
    TextBlock block;
    block.text = QStringLiteral("Hello");
    return {block};
}

// Cards whose views are real, over fake windows; recognition and translation are held.
struct Desk {
    Desk() {
        preferences.setProviders({TranslationProviderConfiguration::onDevice()});
        TranslationCardServices cards;
        cards.preferences = &preferences;
        cards.environment = environment.get();
        cards.scheduler = &clock;
        cards.isReady = [this](const TranslationProviderConfiguration& configuration) {
            return !notReady.contains(configuration.id);
        };
        cards.isAvailable = [this] { return available; };
        cards.speaker = &speaker;
        cards.dictionaryEntry = [this](const QString& text,
                                       std::function<void(std::optional<DictionaryEntry>)> done) {
            lookups.append(text);
            const auto found = entries.constFind(text.trimmed());
            done(found == entries.constEnd() ? std::nullopt : std::optional<DictionaryEntry>(*found));
        };
        cards.recognize = [this](const QImage&, const TranslationDiagnostics::RunPointer&,
                                 std::function<void(QList<TextBlock>)> done) {
            recognition = std::move(done);
        };
        cards.translateBlocks = [this](const QList<TextBlock>&, const QImage&,
                                       const std::optional<TranslationProviderConfiguration>& configuration,
                                       TranslationCardServices::PartialCallback partial,
                                       const TranslationDiagnostics::RunPointer&,
                                       AsyncCallback<TranslationPipeline::Output> done) {
            requested.append(configuration ? configuration->id : QString());
            partials.append(std::move(partial));
            translations.append(std::move(done));
        };
        cards.translateText = [this](const QString&,
                                     const std::optional<TranslationProviderConfiguration>& configuration,
                                     TranslationCardServices::PartialCallback partial,
                                     const TranslationDiagnostics::RunPointer&,
                                     AsyncCallback<TranslationPipeline::Output> done) {
            requested.append(configuration ? configuration->id : QString());
            partials.append(std::move(partial));
            translations.append(std::move(done));
        };
        cards.downloadPack = [this](const std::optional<QString>&, const QString& target,
                                    AsyncCallback<bool>) { downloads.append(target); };
        cards.targetReach = [this](const TranslationProviderConfiguration& configuration,
                                   const QString& source, const QString& target) {
            reachAsked.append(configuration.id + u':' + source + u'>' + target);
            return reach.value(target, TranslationTargetReach::never);
        };
        cards.sessionTargetOverride = [this] { return session; };
        cards.setSessionTargetOverride = [this](const QString& code) { session = code; };
        controller = std::make_unique<TranslationCardController>(
            TranslationCardController::Services{cards, windows, screens, pointer, nullptr, {}});
    }
    ~Desk() {
        controller.reset();
        BuildTarget::overrideCurrentForTesting(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TranslationResultPanel* present() {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(image, {100, 500, 300, 60},
                            {[this](const QString& text) { copied.append(text); },
                             [this](const StickerPayload& payload, std::optional<QRectF>) {
                                 pinned.append(payload.text()->text);
                             }});
        return controller->panels().last();
    }
    // A card that recognised "Hello" and holds the first engine's answer.
    TranslationResultPanel* translated(const QString& target = QStringLiteral("es")) {
        auto* panel = present();
        recognition(hello());
        translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(answer(target)));
        requested.removeFirst();
        return panel;
    }
    // Three engines: on-device first, then two cloud ones (a build that offers cloud engines).
    void threeEngines() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::tovraDirect);
        preferences.setProviders(
            {TranslationProviderConfiguration::onDevice(),
             TranslationProviderConfiguration::make(QStringLiteral("deepl"), QStringLiteral("DeepL"),
                                                    TranslationProviderConfiguration::Kind::deepL, {}, {},
                                                    true),
             TranslationProviderConfiguration::make(QStringLiteral("claude"), QStringLiteral("Claude"),
                                                    TranslationProviderConfiguration::Kind::anthropic,
                                                    QStringLiteral("https://api.anthropic.com"),
                                                    QStringLiteral("claude"), false)});
    }
    void fail(const TranslationError& error) {
        requested.removeFirst();
        translations.takeFirst()(
            AsyncResult<TranslationPipeline::Output>::failure(std::make_exception_ptr(error)));
    }
    QStringList providerIDs() {
        QStringList ids;
        for (const auto& provider : preferences.providers())
            ids.append(provider.id);
        return ids;
    }
    static TranslationResultView* view(TranslationResultPanel* panel) {
        return panel->findChild<TranslationResultView*>();
    }
    TranslationPipeline::Output answer(const QString& target) {
        TextBlock block;
        block.text = QStringLiteral("Hello");
        TranslationPipeline::Output output;
        output.blocks = {block};
        output.translations = {QStringLiteral("Hola")};
        output.providerID = TranslationProviderConfiguration::onDeviceID;
        output.engineName = QStringLiteral("Apertium");
        output.pair = {QStringLiteral("en"), target};
        return output;
    }

    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationPreferences preferences{
        {defaults, locale, center, nullptr, [] { return QStringLiteral("en"); }}};
    ManualScheduler clock;
    FakePanelWindows windows;
    FakeScreens screens{{FakeScreens::display({0, 0, 1440, 900})}};
    FakeGlobalPointerEvents pointer;
    std::function<void(QList<TextBlock>)> recognition;
    QList<AsyncCallback<TranslationPipeline::Output>> translations;
    QStringList requested;
    QList<TranslationCardServices::PartialCallback> partials;
    std::optional<QString> session;
    // What the engine reaches from the detected language; any other target it cannot.
    QHash<QString, TranslationTargetReach> reach{{QStringLiteral("es"), TranslationTargetReach::now}};
    QStringList reachAsked;
    QSet<QString> notReady;
    bool available = true;
    FakeSpeechSynthesis synthesis;
    WordSpeaker speaker{synthesis};
    QHash<QString, DictionaryEntry> entries;
    QStringList lookups;
    QStringList downloads;
    QStringList copied;
    QStringList pinned;
    std::unique_ptr<TranslationCardController> controller;
};

// The queued height hand-overs and layouts run.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Drives a card to one state of its first engine.
TranslationResultPanel* drive(Desk& desk, const QString& scenario) {
    auto* panel = desk.present();
    if (scenario == QStringLiteral("recognizing"))
        return panel;
    if (scenario == QStringLiteral("empty region")) {
        desk.recognition({});
        return panel;
    }
    desk.recognition(hello());
    if (scenario == QStringLiteral("running 1 s"))
        desk.clock.advance(1);
    else if (scenario == QStringLiteral("running 2 s"))
        desk.clock.advance(2);
    else if (scenario == QStringLiteral("running with text"))
        desk.partials.last()(QStringLiteral("Ho"));
    else if (scenario == QStringLiteral("ready"))
        desk.translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
    else if (scenario == QStringLiteral("pack, source unknown"))
        desk.fail(TranslationError::languagePackMissing(std::nullopt, QStringLiteral("es")));
    else if (scenario == QStringLiteral("target undecided"))
        desk.fail(TranslationError::targetUndecided(QStringLiteral("en")));
    else if (scenario == QStringLiteral("failed"))
        desk.fail(TranslationError::provider(QStringLiteral("<b>Quota</b> & more")));
    settle();
    return panel;
}

} // namespace

class TestTranslationResultView : public QObject {
    Q_OBJECT

private slots:
    void title() {
        Desk desk;
        auto* panel = desk.present();
        auto* view = Desk::view(panel);
        QVERIFY(view);
        QCOMPARE(view->titleLabel()->text(), L(QStringLiteral("translate.card.recognizing")));
        desk.recognition(hello());
        const QString translating = L(QStringLiteral("translate.card.translating"));
        QCOMPARE(view->titleLabel()->text(), translating);
        desk.clock.advance(1.0);
        QCOMPARE(view->titleLabel()->text(), translating);
        desk.clock.advance(1.0);
        QCOMPARE(view->titleLabel()->text(), L(QStringLiteral("annotation.translate.running.elapsed"), 2));
        desk.translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
        QCOMPARE(view->titleLabel()->text(), panel->model().pairLabel());
        QVERIFY(!panel->model().pairLabel().isEmpty());

        auto* empty = desk.present();
        desk.recognition({});
        QCOMPARE(Desk::view(empty)->titleLabel()->text(), L(QStringLiteral("translate.error.noText")));
    }

    void hoverKeepsTheLatestControl() {
        Desk desk;
        auto* view = Desk::view(desk.present());
        view->setHoveredButton(QStringLiteral("keep"));
        view->setHoveredButton(QStringLiteral("target"));
        view->clearHoveredButton(QStringLiteral("keep")); // the late leave of the first
        QCOMPARE(view->hoveredButton(), std::optional<QString>("target"));
        view->clearHoveredButton(QStringLiteral("target"));
        QVERIFY(!view->hoveredButton());
    }

    void keepAndLayoutControls() {
        Desk desk;
        auto* panel = desk.present();
        auto* view = Desk::view(panel);
        QWidget* keep = view->headerButton(QStringLiteral("keep"));
        QCOMPARE(keep->toolTip(), L(QStringLiteral("translate.card.keep")));
        QTest::mouseClick(keep, Qt::LeftButton);
        QVERIFY(panel->model().isKeptOnScreen());
        QCOMPARE(panel->level(), TranslationResultPanel::keptLevel);
        QCOMPARE(keep->toolTip(), L(QStringLiteral("translate.card.unkeep")));

        QWidget* layout = view->headerButton(QStringLiteral("layout"));
        QCOMPARE(layout->toolTip(), L(QStringLiteral("translate.card.layout.horizontal")));
        QCOMPARE(panel->frameInScreen().height(), 180.0);
        QTest::mouseClick(layout, Qt::LeftButton);
        QCOMPARE(panel->model().layout(), TranslationCardLayout::horizontal);
        QCOMPARE(desk.preferences.cardLayout(), TranslationCardLayout::horizontal);
        // The panel takes the stored height after the update.
        QCoreApplication::processEvents();
        QCOMPARE(panel->frameInScreen().height(), 280.0);
        QCOMPARE(layout->toolTip(), L(QStringLiteral("translate.card.layout.vertical")));
    }

    void languageMenu() {
        Desk desk;
        auto* panel = desk.present();
        auto* view = Desk::view(panel);
        desk.recognition(hello());
        desk.translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
        QCOMPARE(view->currentTarget(), QStringLiteral("es"));
        QMenu menu;
        view->fillLanguageMenu(menu);
        QStringList ticked;
        QAction* spanish = nullptr;
        QAction* french = nullptr;
        QAction* makeDefault = nullptr;
        for (QAction* action : menu.actions()) {
            if (!action->icon().isNull())
                ticked.append(action->data().toString());
            if (action->data() == QStringLiteral("es"))
                spanish = action;
            if (action->data() == QStringLiteral("fr"))
                french = action;
            if (action->data() == QStringLiteral("setDefault"))
                makeDefault = action;
        }
        QCOMPARE(ticked, QStringList{"es"});
        QVERIFY(spanish && french && makeDefault);
        QCOMPARE(makeDefault->isEnabled(), desk.preferences.targetLanguage() != QStringLiteral("es"));
        french->trigger();
        QCOMPARE(desk.session, std::optional<QString>("fr"));
        QVERIFY(panel->model().outputs().isEmpty());
        QCOMPARE(desk.translations.size(), 1);
        QVERIFY(!panel->model().showsLanguageHint());
    }

    // Content layouts and the source section

    void hintRowOnlyWhileReady() {
        Desk desk;
        auto* panel = desk.present();
        CardContent* content = Desk::view(panel)->cardContent();
        QVERIFY(content->hintRow()->isHidden()); // recognizing
        desk.recognition(hello());
        QVERIFY(!content->hintRow()->isHidden());
        const auto* text = content->hintRow()->findChild<QLabel*>(QStringLiteral("languageHintText"));
        QCOMPARE(text->text(), L(QStringLiteral("translate.card.languageHint"),
                                 TranslationResultView::languageName(Desk::view(panel)->currentTarget())));
        panel->model().dismissLanguageHint();
        QVERIFY(content->hintRow()->isHidden());

        auto* empty = desk.present();
        desk.recognition({});
        QVERIFY(Desk::view(empty)->cardContent()->hintRow()->isHidden());
    }

    void verticalHeightReachesThePanel() {
        Desk desk;
        auto* panel = desk.translated();
        settle();
        CardContent* content = Desk::view(panel)->cardContent();
        // The sections and the hint row above them: the card holds both.
        QVERIFY(!content->hintRow()->isHidden());
        const double sections = content->sections()->sizeHint().height();
        const double hint = content->hintRow()->sizeHint().height();
        QVERIFY(hint > 0);
        QCOMPARE(content->measuredHeight(), sections + hint);
        QCOMPARE(panel->frameInScreen().height(), std::max(sections + hint + TranslationResultPanel::chrome,
                                                           TranslationResultPanel::minimumHeight));
        // Without the hint the card gives its room back.
        panel->model().dismissLanguageHint();
        settle();
        QCOMPARE(content->measuredHeight(), sections);
        QCOMPARE(panel->frameInScreen().height(),
                 std::max(sections + TranslationResultPanel::chrome, TranslationResultPanel::minimumHeight));
        // A taller translation grows the card with it.
        const double before = panel->frameInScreen().height();
        Desk::view(panel)->setEngineHeight(TranslationProviderConfiguration::onDeviceID, 200);
        settle();
        QCOMPARE(panel->frameInScreen().height(), before + 200 - translationEditorMinimum);

        // While the content scrolls the scroller takes its own gutter.
        const int wide = content->scrollArea()->viewport()->width();
        panel->model().setContentScrolls(true);
        settle();
        QCOMPARE(wide - content->scrollArea()->viewport()->width(),
                 content->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                               content->scrollArea()->verticalScrollBar()));
        panel->model().setContentScrolls(false);
        settle();
        QCOMPARE(content->scrollArea()->viewport()->width(), wide);

        // The horizontal layout reports nothing and keeps the stored height.
        panel->model().setLayout(TranslationCardLayout::horizontal);
        settle();
        QCOMPARE(content->measuredHeight(), 0.0);
        QVERIFY(!content->scrollArea());
        QCOMPARE(content->columns().size(), 2);
        QCOMPARE(panel->frameInScreen().height(), TranslationResultPanel::defaultHeight);
    }

    void sourceEditing() {
        Desk desk;
        auto* panel = desk.translated();
        Model& model = panel->model();
        CardContent* content = Desk::view(panel)->cardContent();
        CardTextEditor* editor = content->source()->editor();
        auto* edited = content->findChild<QLabel*>(QStringLiteral("sourceEdited"));
        QCOMPARE(editor->toPlainText(), QStringLiteral("Hello"));
        QVERIFY(edited->isHidden());
        editor->setPlainText(QStringLiteral("Goodbye"));
        QCOMPARE(model.sourceDraft(), QStringLiteral("Goodbye"));
        QVERIFY(!edited->isHidden());
        QCOMPARE(desk.lookups.last(), QStringLiteral("Goodbye"));
        editor->setPlainText(QStringLiteral("Hello"));
        QVERIFY(edited->isHidden());
        editor->setPlainText(QStringLiteral("Good night"));
        // Return translates the edit again from scratch.
        QVERIFY(!model.outputs().isEmpty());
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(model.outputs().isEmpty());
        QCOMPARE(desk.requested, QStringList{TranslationProviderConfiguration::onDeviceID});
        QCOMPARE(editor->toPlainText(), QStringLiteral("Good night"));
    }

    void editorHeights_data() {
        QTest::addColumn<bool>("source");
        QTest::addColumn<double>("reported");
        QTest::addColumn<int>("shown");
        QTest::newRow("source short") << true << 20.0 << 54;
        QTest::newRow("source tall") << true << 400.0 << 150;
        QTest::newRow("translation short") << false << 10.0 << 38;
        QTest::newRow("translation tall") << false << 600.0 << 600;
    }
    void editorHeights() {
        QFETCH(bool, source);
        QFETCH(double, reported);
        QFETCH(int, shown);
        Desk desk;
        auto* panel = desk.translated();
        TranslationResultView* view = Desk::view(panel);
        const QString id = TranslationProviderConfiguration::onDeviceID;
        if (source)
            view->setSourceHeight(reported);
        else
            view->setEngineHeight(id, reported);
        CardContent* content = view->cardContent();
        CardTextEditor* editor =
            source ? content->source()->editor() : content->engineSections().first()->box()->editor();
        QCOMPARE(editor->height(), shown);
    }

    void actionRowsFollowTheHoveredSection() {
        Desk desk;
        auto* panel = desk.translated();
        TranslationResultView* view = Desk::view(panel);
        CardContent* content = view->cardContent();
        auto* row = content->findChild<ActionRow*>(QStringLiteral("actions-source"));
        auto* pin = content->findChild<PanelButton*>(QStringLiteral("source-pin"));
        auto* copy = content->findChild<PanelButton*>(QStringLiteral("source-copy"));
        QVERIFY(!row->isShown());
        view->setHoveredPanel(QStringLiteral("source"));
        QVERIFY(row->isShown());
        // Entering the next control before the late leave of the previous keeps the newer key.
        view->setHoveredButton(pin->id());
        view->setHoveredButton(copy->id());
        view->clearHoveredButton(pin->id());
        QCOMPARE(view->hoveredButton(), std::optional<QString>(copy->id()));
        QCOMPARE(copy->symbolColour(), panel->model().theme().accent());
        // Leaving the section hides the row but keeps its height.
        view->clearHoveredPanel(QStringLiteral("source"));
        QVERIFY(!row->isShown());
        QCOMPARE(row->height(), actionRowHeight);

        // Copy shows a green check mark for 1.5 s.
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(desk.copied, QStringList{"Hello"});
        QCOMPARE(copy->symbol(), QStringLiteral("checkmark"));
        desk.clock.advance(1.5);
        QCOMPARE(copy->symbol(), QStringLiteral("doc.on.doc"));

        // Blank text: no buttons at all, the row still there.
        content->source()->editor()->setPlainText(QStringLiteral("  \n "));
        QVERIFY(pin->isHidden() && copy->isHidden());
        QVERIFY(!row->isHidden());
    }

    void sourceDictionaryEntry_data() {
        QTest::addColumn<bool>("bilingual");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plain, available") << false << true << true;
        QTest::newRow("plain, unavailable") << false << false << false;
        QTest::newRow("already bilingual") << true << true << false;
    }
    void sourceDictionaryEntry() {
        QFETCH(bool, bilingual);
        QFETCH(bool, available);
        QFETCH(bool, offered);
        Desk desk;
        desk.available = available;
        DictionaryEntry lamp{QStringLiteral("lamp"),
                             {},
                             {},
                             {{QStringLiteral("noun"), QStringLiteral("a light"), {}, {}}},
                             {}};
        if (bilingual)
            lamp.senses[0].translation = QStringLiteral("lámpara");
        desk.entries.insert(QStringLiteral("lamp"), lamp);
        auto* panel = desk.translated();
        CardContent* content = Desk::view(panel)->cardContent();
        QVERIFY(!content->source()->findChild<DictionaryEntryView*>());
        content->source()->editor()->setPlainText(QStringLiteral("lamp"));
        auto* entry = content->source()->findChild<DictionaryEntryView*>();
        QVERIFY(entry);
        QCOMPARE(entry->entry(), lamp);
        QCOMPARE(static_cast<bool>(entry->options().onRequestBilingual), offered);
        QCOMPARE(entry->options().detectedLanguage, std::optional<QString>("en"));

        // In the column the editor keeps to 64 points beside the entry.
        panel->model().setLayout(TranslationCardLayout::horizontal);
        settle();
        QCOMPARE(content->source()->editor()->maximumHeight(), editorMaximumBesideEntry);
        QVERIFY(content->source()->findChild<QScrollArea*>());
        content->source()->editor()->setPlainText(QStringLiteral("two words"));
        settle();
        QVERIFY(!content->source()->findChild<DictionaryEntryView*>());
        QCOMPARE(content->source()->editor()->maximumHeight(), QWIDGETSIZE_MAX);
    }

    // Translation box and target

    void translationBox() {
        Desk desk;
        desk.threeEngines();
        DictionaryEntry hola{
            QStringLiteral("Hola"), {}, {}, {{QStringLiteral("interj"), QStringLiteral("hi"), {}, {}}}, {}};
        desk.entries.insert(QStringLiteral("Hola"), hola);
        auto* panel = desk.translated();
        Model& model = panel->model();
        CardContent* content = Desk::view(panel)->cardContent();
        TranslationBox* first = content->engineSections()[0]->box();
        // The default engine's translated word shows its entry, with no bilingual offer.
        auto* entry = first->findChild<DictionaryEntryView*>();
        QVERIFY(entry);
        QVERIFY(!entry->options().onRequestBilingual);
        QCOMPARE(entry->options().detectedLanguage, std::optional<QString>("es"));

        // A second engine's box: no entry; its edits look nothing up.
        model.toggleSection(QStringLiteral("deepl"));
        QVERIFY(!content->engineSections()[1]->box()); // running, nothing streamed yet
        desk.partials.last()(QStringLiteral("Bon"));
        settle();
        TranslationBox* second = content->engineSections()[1]->box();
        QVERIFY(second);
        QCOMPARE(second->editor()->toPlainText(), QStringLiteral("Bon"));
        QCOMPARE(second->editor()->placeholder(), L(QStringLiteral("translate.card.translationPlaceholder")));
        const qsizetype lookups = desk.lookups.size();
        second->editor()->setPlainText(QStringLiteral("Salut"));
        QCOMPARE(model.drafts().value(QStringLiteral("deepl")), QStringLiteral("Salut"));
        QCOMPARE(desk.lookups.size(), lookups);
        QVERIFY(!second->findChild<DictionaryEntryView*>());
        first->editor()->setPlainText(QStringLiteral("Adiós"));
        QCOMPARE(desk.lookups.last(), QStringLiteral("Adiós"));
        settle();
        QVERIFY(!first->findChild<DictionaryEntryView*>());

        // Pin: Alt pins both texts; copy marks only its own engine.
        auto* pin = content->findChild<PanelButton*>(QStringLiteral("apple-pin"));
        model.setKeptOnScreen(true);
        QTest::mouseClick(pin, Qt::LeftButton, Qt::AltModifier);
        QTest::mouseClick(pin, Qt::LeftButton);
        QCOMPARE(desk.pinned, (QStringList{"Hello\n\nAdiós", "Adiós"}));
        auto* copy = content->findChild<PanelButton*>(QStringLiteral("deepl-copy"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(desk.copied, QStringList{"Salut"});
        QCOMPARE(copy->symbol(), QStringLiteral("checkmark"));
        QCOMPARE(content->findChild<PanelButton*>(QStringLiteral("apple-copy"))->symbol(),
                 QStringLiteral("doc.on.doc"));
    }

    void emptyRegionPlaceholder() {
        Desk desk;
        auto* panel = desk.present();
        desk.recognition({});
        settle();
        TranslationBox* box = Desk::view(panel)->cardContent()->engineSections().first()->box();
        QVERIFY(box);
        QCOMPARE(box->editor()->placeholder(), L(QStringLiteral("translate.card.emptyHint")));
    }

    // The chooser offers what the section's engine reaches from the detected language:
    // installed pairs first, then installable ones; a choice translates again.
    void targetChooserChoosesAgain() {
        Desk desk;
        desk.reach.insert(QStringLiteral("fr"), TranslationTargetReach::afterInstall);
        auto* panel = desk.present();
        desk.recognition(hello());
        desk.fail(TranslationError::targetUndecided(QStringLiteral("en")));
        CardContent* content = Desk::view(panel)->cardContent();
        auto* chooser = content->findChild<QWidget*>(QStringLiteral("targetChooser"));
        QVERIFY(chooser);
        QStringList offered;
        for (const QPushButton* button : chooser->findChildren<QPushButton*>())
            offered.append(button->objectName());
        QCOMPARE(offered, (QStringList{"target-es", "target-fr"}));
        QVERIFY(desk.reachAsked.contains(TranslationProviderConfiguration::onDeviceID +
                                         QStringLiteral(":en>ja")));
        auto* choice = chooser->findChild<QPushButton*>(QStringLiteral("target-es"));
        choice->click();
        QCOMPARE(desk.session, std::optional<QString>(QStringLiteral("es")));
        QVERIFY(panel->model().outputs().isEmpty());
        QVERIFY(!panel->model().showsLanguageHint());
        QCOMPARE(desk.requested, QStringList{TranslationProviderConfiguration::onDeviceID});
    }

    // A run that fails ends "Translating…"; a new run shows it again.
    void failureEndsTheTranslatingTitle() {
        Desk desk;
        auto* panel = desk.present();
        auto* view = Desk::view(panel);
        desk.recognition(hello());
        desk.fail(TranslationError::unsupportedPair(QStringLiteral("en"), QStringLiteral("ja")));
        QCOMPARE(view->titleLabel()->text(), L(QStringLiteral("translate.card.failed")));
        view->chooseLanguage(QStringLiteral("es"));
        QCOMPARE(view->titleLabel()->text(), L(QStringLiteral("translate.card.translating")));
        desk.translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
        QCOMPARE(view->titleLabel()->text(), panel->model().pairLabel());
    }

    // Engine states: the translation column's body and the engine section's badge and body

    void engineStates_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        const QString running = L(QStringLiteral("annotation.translate.running"));
        QTest::newRow("recognizing") << "recognizing"
                                     << "statusText" << L(QStringLiteral("annotation.ocr.running")) << "";
        QTest::newRow("empty region") << "empty region"
                                      << "translationEditor"
                                      << ""
                                      << "badge-none";
        QTest::newRow("running 1 s") << "running 1 s"
                                     << "statusText" << running << "badge-running";
        QTest::newRow("running 2 s") << "running 2 s"
                                     << "statusText"
                                     << L(QStringLiteral("annotation.translate.running.elapsed"), 2)
                                     << "badge-running";
        QTest::newRow("running with text") << "running with text"
                                           << "translationEditor"
                                           << "Ho"
                                           << "badge-running";
        QTest::newRow("ready") << "ready"
                               << "translationEditor"
                               << "Hola"
                               << "badge-ready";
        QTest::newRow("pack, source unknown")
            << "pack, source unknown"
            << "packMessage"
            << L(QStringLiteral("translate.error.packMissing"), QStringLiteral("?"),
                 TranslationResultView::languageName(QStringLiteral("es")))
            << "badge-needsPack";
        QTest::newRow("target undecided") << "target undecided"
                                          << "targetMessage"
                                          << L(QStringLiteral("translate.error.targetUndecided"),
                                               TranslationResultView::languageName(QStringLiteral("en")))
                                          << "badge-needsTarget";
        QTest::newRow("failed") << "failed"
                                << "failure"
                                << "<b>Quota</b> & more"
                                << "badge-failed";
    }
    void engineStates() {
        QFETCH(QString, scenario);
        QFETCH(QString, part);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        for (const auto layout : {TranslationCardLayout::vertical, TranslationCardLayout::horizontal}) {
            Desk desk;
            desk.preferences.setCardLayout(layout);
            auto* panel = drive(desk, scenario);
            CardContent* content = Desk::view(panel)->cardContent();
            QWidget* body = layout == TranslationCardLayout::horizontal
                                ? static_cast<QWidget*>(content->translationColumn())
                                : content->engineSections().first()->body();
            if (layout == TranslationCardLayout::vertical && scenario == QStringLiteral("recognizing")) {
                // The section shows the engine, which has not started.
                QVERIFY(!content->engineSections().first()->findChild<QWidget*>(QStringLiteral("spinner")));
                continue;
            }
            QVERIFY2(body, qPrintable(scenario));
            QWidget* shown = body->findChild<QWidget*>(part);
            QVERIFY2(shown, qPrintable(part));
            if (auto* label = qobject_cast<QLabel*>(shown)) {
                QCOMPARE(label->text(), text);
                QCOMPARE(label->textFormat(), Qt::PlainText);
            } else if (auto* editor = qobject_cast<CardTextEditor*>(shown)) {
                QCOMPARE(editor->toPlainText(), text);
            }
            if (layout == TranslationCardLayout::vertical) {
                QVERIFY(content->engineSections().first()->header()->findChild<QWidget*>(badge));
                // The running line keeps a fixed height until text streams in.
                if (part == QStringLiteral("statusText"))
                    QCOMPARE(body->findChild<QWidget*>(QStringLiteral("runningLine"))->height(),
                             runningLineHeight);
            }
        }
    }

    void packDownloadButton() {
        Desk desk;
        auto* panel = drive(desk, QStringLiteral("pack, source unknown"));
        auto* download =
            Desk::view(panel)->cardContent()->findChild<QPushButton*>(QStringLiteral("packDownload"));
        download->click();
        QCOMPARE(desk.downloads, QStringList{"es"});
        QCOMPARE(panel->model().status(TranslationProviderConfiguration::onDeviceID), Status::running());
    }

    void translationColumnPinAndCopy() {
        Desk desk;
        desk.preferences.setCardLayout(TranslationCardLayout::horizontal);
        auto* panel = desk.translated();
        panel->model().setKeptOnScreen(true);
        CardContent* content = Desk::view(panel)->cardContent();
        auto* pin = content->findChild<PanelButton*>(QStringLiteral("translation-pin"));
        auto* copy = content->findChild<PanelButton*>(QStringLiteral("translation-copy"));
        QVERIFY(!pin->isHidden() && !copy->isHidden());
        QTest::mouseClick(pin, Qt::LeftButton, Qt::AltModifier);
        QTest::mouseClick(pin, Qt::LeftButton);
        QCOMPARE(desk.pinned, (QStringList{"Hello\n\nHola", "Hola"}));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(desk.copied, QStringList{"Hola"});
        QCOMPARE(copy->symbol(), QStringLiteral("checkmark"));
        QCOMPARE(content->findChild<PanelButton*>(QStringLiteral("source-copy"))->symbol(),
                 QStringLiteral("doc.on.doc"));
        // A translation of white space only: no buttons.
        content->translationColumn()->box()->editor()->setPlainText(QStringLiteral(" \n"));
        QVERIFY(pin->isHidden() && copy->isHidden());
        QVERIFY(!content->findChild<PanelButton*>(QStringLiteral("source-pin"))->isHidden());
    }

    // Engine sections and tabs

    void sectionHeaders() {
        Desk desk;
        desk.threeEngines();
        auto* panel = desk.translated();
        Model& model = panel->model();
        CardContent* content = Desk::view(panel)->cardContent();
        const auto sections = content->engineSections();
        QCOMPARE(sections.size(), 3);
        QVERIFY(!sections[0]->findChild<QWidget*>(QStringLiteral("defaultBadge"))->isHidden());
        QVERIFY(sections[1]->findChild<QWidget*>(QStringLiteral("defaultBadge"))->isHidden());
        QVERIFY(!sections[1]->body());
        // A click on the header opens, selects and translates; a second closes.
        QTest::mouseClick(sections[1]->header(), Qt::LeftButton, {}, QPoint(120, 8));
        QVERIFY(model.expanded().contains(QStringLiteral("deepl")));
        QCOMPARE(model.selectedProviderID(), QStringLiteral("deepl"));
        QCOMPARE(desk.requested, QStringList{"deepl"});
        QVERIFY(sections[1]->body());
        QCOMPARE(sections[1]->findChild<QLabel*>(QStringLiteral("chevron"))->property("symbol").toString(),
                 QStringLiteral("chevron.down"));
        QTest::mouseClick(sections[1]->header(), Qt::LeftButton, {}, QPoint(120, 8));
        QVERIFY(!model.expanded().contains(QStringLiteral("deepl")));
        QCOMPARE(model.selectedProviderID(), TranslationProviderConfiguration::onDeviceID);
        QVERIFY(!sections[1]->body());

        // An engine renamed elsewhere shows its new name at the next redraw.
        auto providers = desk.preferences.providers();
        providers[1].name = QStringLiteral("DeepL Pro");
        desk.preferences.setProviders(providers);
        emit model.changed();
        QCOMPARE(sections[1]->findChild<QLabel*>(QStringLiteral("name"))->text(),
                 QStringLiteral("DeepL Pro"));
    }

    void dragReordersEngines_data() {
        QTest::addColumn<int>("rowsPassed");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("back on its place") << 0 << QStringList{"apple", "deepl", "claude"};
        QTest::newRow("one down") << 1 << QStringList{"deepl", "apple", "claude"};
        QTest::newRow("past the last") << 5 << QStringList{"deepl", "claude", "apple"};
    }
    void dragReordersEngines() {
        QFETCH(int, rowsPassed);
        QFETCH(QStringList, order);
        Desk desk;
        desk.threeEngines();
        auto* panel = desk.translated();
        settle();
        CardContent* content = Desk::view(panel)->cardContent();
        VerticalReorderList* list = content->engineList();
        QWidget* grip = content->engineSections().first()->grip();
        // Past the whole of each passed row, or a few points for none.
        double distance = 3;
        for (int i = 1; i <= rowsPassed; ++i)
            distance += list->reorder().heights.value(std::min(i, list->count() - 1), 0);
        const QPointF start = grip->mapToGlobal(QPointF(5, 5));
        auto send = [grip](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, grip->mapFromGlobal(global), global, Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(grip, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, start + QPointF(0, distance * step / 4), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPointF(0, distance), Qt::NoButton);
        settle();
        QCOMPARE(desk.providerIDs(), order);
        // The card follows the stored order at once; the default badge goes with the first.
        const auto sections = content->engineSections();
        for (int i = 0; i < sections.size(); ++i) {
            QCOMPARE(sections[i]->id(), order[i]);
            QCOMPARE(sections[i]->findChild<QWidget*>(QStringLiteral("defaultBadge"))->isHidden(), i != 0);
        }
    }

    void engineTabs() {
        Desk desk;
        desk.threeEngines();
        desk.notReady = {QStringLiteral("claude")};
        desk.preferences.setCardLayout(TranslationCardLayout::horizontal);
        auto* panel = desk.translated();
        TranslationResultView* view = Desk::view(panel);
        const PanelTheme theme = panel->model().theme();
        auto* tabs = view->cardContent()->tabs();
        auto tab = [tabs](const QString& id) {
            return tabs->findChild<QWidget*>(QStringLiteral("tab-") + id);
        };
        auto faint = [](QColor colour, float opacity) {
            colour.setAlphaF(opacity);
            return colour;
        };
        QVERIFY(tabs->findChild<QWidget*>(QStringLiteral("tabsDragHandle")));
        QCOMPARE(tab("apple")->property("fill").value<QColor>(), theme.vividAccent());
        QCOMPARE(tab("apple")->property("ink").value<QColor>(), theme.accentInk());
        QVERIFY(tab("apple")->property("dot").toBool());
        QCOMPARE(tab("deepl")->property("fill").value<QColor>(), faint(theme.fgPrimary(), 0.06f));
        QCOMPARE(tab("deepl")->property("ink").value<QColor>(), theme.fgSecondary());
        QVERIFY(!tab("deepl")->property("dot").toBool());
        QCOMPARE(tab("deepl")->toolTip(),
                 L(QStringLiteral("translate.card.tab.help"), QStringLiteral("DeepL")));
        view->setHoveredButton(QStringLiteral("tab-deepl"));
        QCOMPARE(tab("deepl")->property("fill").value<QColor>(), faint(theme.fgPrimary(), 0.14f));
        QCOMPARE(tab("deepl")->property("ink").value<QColor>(), theme.fgPrimary());
        // Not ready: tertiary, told so, and still selectable.
        QCOMPARE(tab("claude")->property("ink").value<QColor>(), theme.fgTertiary());
        QCOMPARE(tab("claude")->toolTip(),
                 L(QStringLiteral("translate.provider.notReady"), QStringLiteral("Claude")));
        QTest::mouseClick(tab("claude"), Qt::LeftButton);
        QCOMPARE(panel->model().selectedProviderID(), QStringLiteral("claude"));
        QCOMPARE(tab("claude")->property("fill").value<QColor>(), theme.vividAccent());
        QCOMPARE(tab("apple")->property("ink").value<QColor>(), theme.fgSecondary());
    }

    void gallery_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("states");
        for (const bool horizontal : {false, true}) {
            for (const bool dark : {false, true}) {
                for (const bool kept : {false, true}) {
                    const QString tag = QStringLiteral("%1-%2-%3")
                                            .arg(horizontal ? "horizontal" : "vertical",
                                                 dark ? "dark" : "light", kept ? "kept" : "transient");
                    QTest::newRow(qPrintable(tag)) << horizontal << dark << kept << QString();
                }
            }
        }
        // Every engine state: the sections of three engines, and the column of the selected one.
        for (const bool dark : {false, true}) {
            QTest::newRow(dark ? "engines-ready-failed-pack-dark" : "engines-ready-failed-pack-light")
                << false << dark << false << "ready,failed,pack";
            QTest::newRow(dark ? "engines-running-target-idle-dark" : "engines-running-target-idle-light")
                << false << dark << false << "running,target,idle";
        }
        QTest::newRow("column-pack-light") << true << false << false << "pack";
        QTest::newRow("column-running-dark") << true << true << false << "running";
        QTest::newRow("column-target-dark") << true << true << false << "target";
        QTest::newRow("column-failed-light") << true << false << false << "failed";
    }
    void gallery() {
        QFETCH(bool, horizontal);
        QFETCH(bool, dark);
        QFETCH(bool, kept);
        QFETCH(QString, states);
        Desk desk;
        desk.entries.insert(QStringLiteral("Hello"), {QStringLiteral("hello"),
                                                      {{QStringLiteral("US"), QStringLiteral("həˈloʊ")}},
                                                      {},
                                                      {{QStringLiteral("interjection"),
                                                        QStringLiteral("used as a greeting"),
                                                        {{QStringLiteral("Hello, John!"), {}}},
                                                        {}}},
                                                      {}});
        desk.entries.insert(QStringLiteral("Hola"),
                            {QStringLiteral("hola"),
                             {},
                             {},
                             {{QStringLiteral("interj"), QStringLiteral("hello; hi"), {}, {}}},
                             {}});
        if (!states.isEmpty())
            desk.threeEngines();
        desk.preferences.setCardLayout(horizontal ? TranslationCardLayout::horizontal
                                                  : TranslationCardLayout::vertical);
        auto* panel = desk.present();
        Model& model = panel->model();
        model.setTheme(PanelTheme{dark, AccentColor::blue});
        model.setKeptOnScreen(kept);
        desk.recognition(hello());
        const QStringList wanted = states.isEmpty() ? QStringList{"ready"} : states.split(u',');
        const QStringList ids = desk.providerIDs();
        // Open the other engines' sections; each asks for its run.
        for (int i = 1; i < wanted.size() && !horizontal; ++i) {
            if (wanted[i] != QStringLiteral("idle"))
                model.toggleSection(ids[i]);
        }
        for (int i = 0; i < wanted.size(); ++i) {
            const QString& state = wanted[i];
            if (state == QStringLiteral("idle") || desk.translations.isEmpty())
                continue;
            const qsizetype at = desk.requested.indexOf(ids[i]);
            if (at < 0)
                continue;
            auto done = desk.translations.takeAt(at);
            desk.requested.removeAt(at);
            desk.partials.removeAt(at);
            if (state == QStringLiteral("ready"))
                done(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
            else if (state == QStringLiteral("failed"))
                done(AsyncResult<TranslationPipeline::Output>::failure(
                    std::make_exception_ptr(TranslationError::provider(
                        QStringLiteral("The server is busy (HTTP 529). Try again in a minute.")))));
            else if (state == QStringLiteral("pack"))
                done(AsyncResult<TranslationPipeline::Output>::failure(std::make_exception_ptr(
                    TranslationError::languagePackMissing(QStringLiteral("en"), QStringLiteral("es")))));
            else if (state == QStringLiteral("target"))
                done(AsyncResult<TranslationPipeline::Output>::failure(
                    std::make_exception_ptr(TranslationError::targetUndecided(QStringLiteral("en")))));
            else if (state == QStringLiteral("running")) {
                desk.translations.insert(at, std::move(done));
                desk.requested.insert(at, ids[i]);
                desk.partials.insert(at, {});
            }
        }
        if (wanted.contains(QStringLiteral("running")))
            desk.clock.advance(3);
        TranslationResultView* view = Desk::view(panel);
        view->setHoveredButton(QStringLiteral("target"));
        view->setHoveredPanel(horizontal ? QStringLiteral("translation") : ids.first());
        settle();
        // The faded rows show at once in a still picture.
        for (ActionRow* row : view->findChildren<ActionRow*>())
            if (row->isShown())
                row->graphicsEffect()->setProperty("opacity", 1.0);
        const QImage image = panel->grab().toImage();
        QVERIFY(!image.isNull());
        // The card's padding shows its plate; the sections stand on the secondary background.
        QCOMPARE(image.pixelColor(2, image.height() / 2), model.theme().background());
        const QString folder = qEnvironmentVariable("BRENZA_GALLERY_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(
                QStringLiteral("translation-card-%1.png").arg(QTest::currentDataTag())));
    }
};

QTEST_MAIN(TestTranslationResultView)
#include "tst_translation_result_view.moc"
