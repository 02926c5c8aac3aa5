#include "capture/translate/CardTextEditor.h"
#include "capture/translate/DictionaryEntryView.h"
#include "capture/translate/TranslationCardController.h"
#include "capture/translate/TranslationCardParts.h"
#include "capture/translate/TranslationResultPanel.h"
#include "capture/translate/TranslationResultView.h"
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
#include "translation/TranslationPreferences.h"
#include "translation/WordSpeaker.h"

#include <QApplication>
#include <QDir>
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
                             [this](const PinnedContentPayload& payload, std::optional<QRectF>) {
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
    QSet<QString> notReady;
    bool available = true;
    FakeSpeechSynthesis synthesis;
    WordSpeaker speaker{synthesis};
    QHash<QString, DictionaryEntry> entries;
    QStringList lookups;
    QStringList copied;
    QStringList pinned;
    std::unique_ptr<TranslationCardController> controller;
};

// The queued height hand-overs and layouts run.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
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
        // The sections alone are reported, not the hint row above them.
        QVERIFY(!content->hintRow()->isHidden());
        const double sections = content->sections()->sizeHint().height();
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

    void targetChooserChoosesAgain() {
        Desk desk;
        auto* panel = desk.present();
        desk.recognition(hello());
        desk.fail(TranslationError::targetUndecided(QStringLiteral("en")));
        CardContent* content = Desk::view(panel)->cardContent();
        auto* chooser = content->findChild<QWidget*>(QStringLiteral("targetChooser"));
        QVERIFY(chooser);
        const auto buttons = chooser->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty() && buttons.size() <= 4);
        for (const QPushButton* button : buttons)
            QVERIFY(button->objectName() != QStringLiteral("target-en"));
        QPushButton* choice = buttons.first();
        const QString code = choice->objectName().mid(7);
        choice->click();
        QCOMPARE(desk.session, std::optional<QString>(code));
        QVERIFY(panel->model().outputs().isEmpty());
        QVERIFY(!panel->model().showsLanguageHint());
        QCOMPARE(desk.requested, QStringList{TranslationProviderConfiguration::onDeviceID});
    }

    void gallery_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("kept");
        QTest::newRow("light-transient") << false << false;
        QTest::newRow("light-kept") << false << true;
        QTest::newRow("dark-transient") << true << false;
        QTest::newRow("dark-kept") << true << true;
    }
    void gallery() {
        QFETCH(bool, dark);
        QFETCH(bool, kept);
        Desk desk;
        auto* panel = desk.present();
        panel->model().setTheme(PanelTheme{dark, AccentColor::blue});
        panel->model().setKeptOnScreen(kept);
        desk.recognition(hello());
        desk.translations.takeFirst()(AsyncResult<TranslationPipeline::Output>::success(desk.answer("es")));
        Desk::view(panel)->setHoveredButton(QStringLiteral("target"));
        settle();
        const QImage image = panel->grab().toImage();
        QVERIFY(!image.isNull());
        // The card's padding shows its plate; the sections stand on the secondary background.
        QCOMPARE(image.pixelColor(2, image.height() / 2), panel->model().theme().background());
        const QString folder = qEnvironmentVariable("BRENZA_GALLERY_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(
                QStringLiteral("translation-card-%1.png").arg(QTest::currentDataTag())));
    }
};

QTEST_MAIN(TestTranslationResultView)
#include "tst_translation_result_view.moc"
