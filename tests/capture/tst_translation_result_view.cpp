#include "capture/translate/TranslationCardController.h"
#include "capture/translate/TranslationResultPanel.h"
#include "capture/translate/TranslationResultView.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationPreferences.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

using Model = TranslationResultModel;

namespace {

// Cards whose views are real, over fake windows; recognition and translation are held.
struct Desk {
    Desk() {
        preferences.setProviders({TranslationProviderConfiguration::onDevice()});
        TranslationCardServices cards;
        cards.preferences = &preferences;
        cards.scheduler = &clock;
        cards.isReady = [](const TranslationProviderConfiguration&) { return true; };
        cards.recognize = [this](const QImage&, const TranslationDiagnostics::RunPointer&,
                                 std::function<void(QList<TextBlock>)> done) {
            recognition = std::move(done);
        };
        cards.translateBlocks =
            [this](const QList<TextBlock>&, const QImage&,
                   const std::optional<TranslationProviderConfiguration>&,
                   TranslationCardServices::PartialCallback, const TranslationDiagnostics::RunPointer&,
                   AsyncCallback<TranslationPipeline::Output> done) { translations.append(std::move(done)); };
        cards.translateText =
            [this](const QString&, const std::optional<TranslationProviderConfiguration>&,
                   TranslationCardServices::PartialCallback, const TranslationDiagnostics::RunPointer&,
                   AsyncCallback<TranslationPipeline::Output> done) { translations.append(std::move(done)); };
        cards.sessionTargetOverride = [this] { return session; };
        cards.setSessionTargetOverride = [this](const QString& code) { session = code; };
        controller = std::make_unique<TranslationCardController>(
            TranslationCardController::Services{cards, windows, screens, pointer, nullptr, {}});
    }
    ~Desk() {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TranslationResultPanel* present() {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(
            image, {100, 500, 300, 60},
            {[](const QString&) {}, [](const PinnedContentPayload&, std::optional<QRectF>) {}});
        return controller->panels().last();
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
    std::optional<QString> session;
    std::unique_ptr<TranslationCardController> controller;
};

QList<TextBlock> hello() {
    TextBlock block;
    block.text = QStringLiteral("Hello");
    return {block};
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
        const QImage image = panel->grab().toImage();
        QVERIFY(!image.isNull());
        // The corner outside the rounded plate stays the panel's; inside it is the card's.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2),
                 panel->model().theme().background());
        const QString folder = qEnvironmentVariable("BRENZA_GALLERY_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(
                QStringLiteral("translation-card-%1.png").arg(QTest::currentDataTag())));
    }
};

QTEST_MAIN(TestTranslationResultView)
#include "tst_translation_result_view.moc"
