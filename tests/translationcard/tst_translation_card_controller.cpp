#include "platform/NotificationCenter.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/LiveAppSettings.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/TranslationCardController.h"
#include "translationcard/TranslationResultPanel.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using Model = TranslationResultModel;

namespace {

// Cards over fake windows, screens and pointer; recognition and translation wait for ever.
struct Desk {
    Desk() {
        preferences.setProviders({TranslationProviderConfiguration::onDevice()});
        TranslationCardServices cards;
        cards.preferences = &preferences;
        cards.environment = environment.get();
        cards.scheduler = &clock;
        cards.isReady = [](const TranslationProviderConfiguration&) { return true; };
        cards.onDeviceEngineInstalled = [] { return true; };
        cards.recognize = [this](const QImage&, const TranslationDiagnostics::RunPointer&,
                                 std::function<void(QList<TextBlock>)> done) {
            ++recognitions;
            recognition = std::move(done);
        };
        cards.translateBlocks = [this](auto&&...) { ++translations; };
        cards.translateText = [this](auto&&...) { ++translations; };
        controller = std::make_unique<TranslationCardController>(
            TranslationCardController::Services{cards, windows, screens, pointer, &settings, {}});
    }
    ~Desk() {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Model::Actions actions() {
        return {[](const QString&) {}, [](const StickerPayload&, std::optional<QRectF>) {}};
    }
    TranslationResultPanel* present(const QRectF& region = {100, 500, 300, 60}) {
        QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(image, region, actions());
        return controller->panels().last();
    }
    void click(const QPointF& location) {
        PointerEvent event;
        event.type = PointerEvent::Type::leftMouseDown;
        event.location = location;
        pointer.sendGlobal(event);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationPreferences preferences{
        {defaults, locale, center, nullptr, [] { return QStringLiteral("en"); }}};
    ManualScheduler clock;
    FakePanelWindows windows;
    // A 1440 x 900 display with a 24-point bar at the top.
    FakeScreens screens{{FakeScreens::display({0, 0, 1440, 900}, 24)}};
    FakeGlobalPointerEvents pointer;
    LiveAppSettings settings{AppSettings{}};
    int recognitions = 0;
    std::function<void(QList<TextBlock>)> recognition;
    int translations = 0;
    std::unique_ptr<TranslationCardController> controller;
};

} // namespace

class TestTranslationCardController : public QObject {
    Q_OBJECT

private slots:
    void regionCardOpensTransientTopRight() {
        Desk desk;
        auto* panel = desk.present();
        QCOMPARE(panel->frameInScreen(), QRectF(952, 876 - 8 - 180, 480, 180));
        QCOMPARE(panel->level(), TranslationResultPanel::transientLevel);
        QVERIFY(panel->isVisible());
        QCOMPARE(desk.windows.activationCount(*panel), 1);
        QCOMPARE(desk.recognitions, 1);
        QVERIFY(desk.controller->isPresenting());
        QVERIFY(desk.controller->hasOutsideClickMonitor());
        // The growth limit reaches down to the visible bottom less 8.
        QCOMPARE(panel->growthLimit(), 868.0 - 8);
    }

    void newRegionClosesTransientCardsAndAvoidsKeptOnes() {
        Desk desk;
        auto* kept = desk.present();
        kept->model().setKeptOnScreen(true);
        QCOMPARE(kept->level(), TranslationResultPanel::keptLevel);
        auto* transient = desk.present();
        QCOMPARE(transient->frameInScreen().topLeft(), kept->frameInScreen().topLeft() - QPointF(0, 26));
        auto* third = desk.present();
        QCOMPARE(desk.controller->panels(), (QList<TranslationResultPanel*>{kept, third}));
        QCOMPARE(third->frameInScreen().topLeft(), kept->frameInScreen().topLeft() - QPointF(0, 26));
        // A transient card is put back in front of a card that became kept.
        desk.windows.raised.clear();
        kept->model().setKeptOnScreen(false);
        kept->model().setKeptOnScreen(true);
        QVERIFY(desk.windows.raised.last() == third);
    }

    void outsideClicks() {
        Desk desk;
        auto* kept = desk.present();
        kept->model().setKeptOnScreen(true);
        auto* transient = desk.present();
        // Over one of our windows, a kept card too: nothing closes.
        desk.click(kept->frameInScreen().center());
        desk.click(transient->frameInScreen().center());
        QCOMPARE(desk.controller->panels().size(), 2);
        desk.click({20, 20});
        QCOMPARE(desk.controller->panels(), QList<TranslationResultPanel*>{kept});
        QVERIFY(!desk.controller->isPresenting());
        // Only kept cards left: the monitor stays, and dismissing transient cards keeps them.
        QVERIFY(desk.controller->hasOutsideClickMonitor());
        desk.controller->dismissTransient();
        QCOMPARE(desk.controller->panels().size(), 1);
        QVERIFY(desk.controller->hasOutsideClickMonitor());
        desk.controller->dismissAll();
        QVERIFY(desk.controller->panels().isEmpty());
        QVERIFY(!desk.controller->hasOutsideClickMonitor());
    }

    void escapeClosesTheLastCard() {
        Desk desk;
        auto* panel = desk.present();
        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(desk.controller->panels().isEmpty());
        QVERIFY(!desk.controller->hasOutsideClickMonitor());
    }

    void historyCard() {
        Desk desk;
        QVERIFY(!desk.controller->present("lamp", "lámpara", {"en", "es"}, "Apertium"));
        QVERIFY(desk.controller->panels().isEmpty());
        desk.controller->hostActions = [&desk] { return std::optional<Model::Actions>(desk.actions()); };
        desk.screens.setPointer({300, 400});
        QVERIFY(desk.controller->present("lamp", "lámpara", {"en", "es"}, "Apertium"));
        auto* panel = desk.controller->panels().value(0);
        QVERIFY(panel);
        QCOMPARE(panel->level(), TranslationResultPanel::keptLevel);
        QVERIFY(panel->model().isKeptOnScreen());
        QCOMPARE(panel->model().screenRect(), QRectF(300, 400, 1, 1));
        QCOMPARE(panel->model().phase(), Model::Phase::ready);
        QCOMPARE(desk.recognitions, 0);
        QCOMPARE(desk.translations, 0);
        QVERIFY(!desk.controller->isPresenting());
    }

    void themeFollowsTheSettings() {
        Desk desk;
        auto* panel = desk.present();
        AppSettings dark;
        dark.appearanceMode = AppearanceMode::dark;
        desk.settings.update(dark);
        QVERIFY(panel->model().theme().isDark);
        AppSettings light;
        light.appearanceMode = AppearanceMode::light;
        desk.settings.update(light);
        QVERIFY(!panel->model().theme().isDark);
    }

    // The panel

    void gripResizesFromTheTopLeft() {
        Desk desk;
        desk.preferences.setCardLayout(TranslationCardLayout::horizontal);
        auto* panel = desk.present();
        const QRectF start = panel->frameInScreen();
        QCOMPARE(start.size(), QSizeF(480, 280));
        panel->resizeFromBottomRight({100, -50}, start);
        const QRectF frame = panel->frameInScreen();
        QCOMPARE(frame.size(), QSizeF(580, 330));
        QCOMPARE(frame.topLeft() + QPointF(0, frame.height()), start.topLeft() + QPointF(0, start.height()));
        panel->persistUserSize();
        QCOMPARE(desk.preferences.cardSize(), std::optional<QSizeF>(QSizeF(580, 330)));
    }

    void verticalGripKeepsTheStoredHeight() {
        Desk desk;
        auto* panel = desk.present();
        panel->fit(400);
        const QRectF start = panel->frameInScreen();
        panel->resizeFromBottomRight({20, -600}, start);
        // Held to what the content needs.
        QCOMPARE(panel->frameInScreen().height(), 436.0);
        QCOMPARE(panel->userHeight(), std::optional<double>(436));
        panel->persistUserSize();
        QCOMPARE(desk.preferences.cardSize(), std::optional<QSizeF>(QSizeF(start.width() + 20, 280)));
    }

    void fitsTheContent_data() {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("content 500") << 500.0 << 536.0 << false;
        QTest::newRow("taller than the growth limit") << 900.0 << 860.0 << true;
        QTest::newRow("short content") << 50.0 << 180.0 << false;
    }
    void fitsTheContent() {
        QFETCH(double, content);
        QFETCH(double, height);
        QFETCH(bool, scrolls);
        Desk desk;
        auto* panel = desk.present();
        panel->fit(content);
        QCOMPARE(panel->frameInScreen().height(), height);
        QCOMPARE(panel->model().contentScrolls(), scrolls);
        // The top edge stays.
        QCOMPARE(panel->frameInScreen().y() + panel->frameInScreen().height(), 868.0);
    }

    void neverShrinksWhileWorking() {
        Desk desk;
        auto* panel = desk.present();
        panel->fit(500);
        QCOMPARE(panel->frameInScreen().height(), 536.0);
        panel->fit(200); // still recognising
        QCOMPARE(panel->frameInScreen().height(), 536.0);
        panel->fit(500.5); // a change of a point or less does nothing
        QCOMPARE(panel->frameInScreen().height(), 536.0);
        desk.recognition({});
        panel->fit(200);
        QCOMPARE(panel->frameInScreen().height(), 236.0);
        // The horizontal layout ignores content reports.
        panel->model().setLayout(TranslationCardLayout::horizontal);
        panel->fit(600);
        QCOMPARE(panel->frameInScreen().height(), 236.0);
    }

    void textSizeKeys() {
        Desk desk;
        auto* panel = desk.present();
        Model& model = panel->model();
        QTest::keyClick(panel, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(model.fontSize(), 14.0);
        QTest::keyClick(panel, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(panel, Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(model.fontSize(), 12.0);
        QTest::keyClick(panel, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(model.fontSize(), 13.0);
        // Six Ctrl+wheel notches make one step.
        for (int notch = 0; notch < 6; ++notch) {
            QWheelEvent wheel(QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(panel, &wheel);
        }
        QCOMPARE(model.fontSize(), 14.0);
        // A pinch counts only with the pointer over the card.
        QVERIFY(!panel->handleMagnify(0.5, {10, 10}));
        QVERIFY(panel->handleMagnify(0.5, panel->frameInScreen().center()));
        QCOMPARE(model.fontSize(), 21.0);
    }

    void returnTranslatesAgain() {
        Desk desk;
        desk.preferences.setProviders({TranslationProviderConfiguration::onDevice()});
        desk.controller->hostActions = [&desk] { return std::optional<Model::Actions>(desk.actions()); };
        QVERIFY(desk.controller->present("lamp", "lámpara", {"en", "es"}, "Apertium"));
        auto* panel = desk.controller->panels().value(0);
        QTest::keyClick(panel, Qt::Key_Return);
        QCOMPARE(desk.translations, 1);
        QVERIFY(panel->model().outputs().isEmpty());
    }

    void dragOffScreenSnapsBack() {
        Desk desk;
        auto* panel = desk.present();
        const QRectF start = panel->frameInScreen();
        panel->beginDrag({1000, 800});
        panel->endDrag();
        panel->beginDrag({1000, 800});
        panel->dragTo({1300, 900});
        QCOMPARE(panel->frameInScreen().topLeft(), start.topLeft() + QPointF(300, 100));
        panel->endDrag();
        desk.clock.advance(1.0);
        const QRectF frame = panel->frameInScreen();
        QVERIFY(QRectF(0, 0, 1440, 876).contains(frame));
        QCOMPARE(frame.x() + frame.width(), 1440.0);
        QCOMPARE(panel->growthLimit(), frame.y() + frame.height() - 8);
    }
};

QTEST_MAIN(TestTranslationCardController)
#include "tst_translation_card_controller.moc"
