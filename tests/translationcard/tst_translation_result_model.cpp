#include "core/translation/TranslationError.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationErrorPresenter.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/TranslationCardGeometry.h"
#include "translationcard/TranslationResultModel.h"

#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <limits>

using Configuration = TranslationProviderConfiguration;
using Model = TranslationResultModel;
using Status = TranslationResultModel::EngineStatus;
using Output = TranslationPipeline::Output;
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// The value of a column of the current data row.
template <typename T> T fetched(const char* column) {
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

struct ProductOverride {
    explicit ProductOverride(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ProductOverride() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

Configuration cloud(const QString& id, const QString& name) {
    return Configuration::make(id, name, Configuration::Kind::openAICompatible, "https://example.com/v1", "m",
                               false, id);
}

Output answer(const QString& providerID, const QString& source, const QString& translation,
              const QString& target = "es") {
    TextBlock block;
    block.text = source;
    Output output;
    output.blocks = {block};
    output.translations = {translation};
    output.providerID = providerID;
    output.engineName = providerID.toUpper();
    output.pair = {QStringLiteral("en"), target};
    return output;
}

QList<TextBlock> blocksOf(const QStringList& texts) {
    QList<TextBlock> blocks;
    for (const auto& text : texts) {
        TextBlock block;
        block.text = text;
        blocks.append(block);
    }
    return blocks;
}

// A card over scripted services: every piece of outside work waits in a list until the
// test completes it. The engines are "gpt" (first), the on-device engine and "deep".
struct Card {
    Card() {
        preferences.setProviders({cloud("gpt", "GPT"), Configuration::onDevice(), cloud("deep", "Deep")});
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) { log.append(line); });
    }
    ~Card() { TranslationDiagnostics::setEchoForTesting(nullptr); }

    struct Translation {
        QString engineID;
        QString text;
        bool throughPipeline = false;
        TranslationCardServices::PartialCallback partial;
        AsyncCallback<Output> done;
    };

    TranslationCardServices services() {
        TranslationCardServices services;
        services.preferences = &preferences;
        services.environment = environment.get();
        services.scheduler = &clock;
        services.theme = [] { return PanelTheme{true, AccentColor::graphite}; };
        services.isReady = [this](const Configuration& configuration) {
            return !notReady.contains(configuration.id);
        };
        services.onDeviceEngineInstalled = [this] { return engineInstalled; };
        services.recognize = [this](const QImage&, const TranslationDiagnostics::RunPointer&,
                                    std::function<void(QList<TextBlock>)> done) {
            ++recognitions;
            recognition = std::move(done);
        };
        services.translateBlocks = [this](const QList<TextBlock>& blocks, const QImage&,
                                          const std::optional<Configuration>& configuration,
                                          TranslationCardServices::PartialCallback partial,
                                          const TranslationDiagnostics::RunPointer&,
                                          AsyncCallback<Output> done) {
            QStringList texts;
            for (const auto& block : blocks)
                texts.append(block.text);
            translations.append({configuration ? configuration->id : QString(), texts.join(u'\n'), true,
                                 std::move(partial), std::move(done)});
        };
        services.translateText =
            [this](const QString& text, const std::optional<Configuration>& configuration,
                   TranslationCardServices::PartialCallback partial,
                   const TranslationDiagnostics::RunPointer&, AsyncCallback<Output> done) {
                translations.append({configuration ? configuration->id : QString(), text, false,
                                     std::move(partial), std::move(done)});
            };
        services.dictionaryEntry = [this](const QString& text,
                                          std::function<void(std::optional<DictionaryEntry>)> done) {
            lookups.append({text, std::move(done)});
        };
        services.bilingualEntry = [this](const DictionaryEntry&, const QString& target,
                                         const std::optional<Configuration>&,
                                         std::function<void(std::optional<DictionaryEntry>)> done) {
            bilingualTargets.append(target);
            bilingual.append(std::move(done));
        };
        services.downloadPack = [this](const std::optional<QString>& source, const QString& target,
                                       AsyncCallback<bool> done) {
            downloads.append({source, target});
            download = std::move(done);
        };
        services.sessionTargetOverride = [] { return std::optional<QString>(); };
        return services;
    }

    std::unique_ptr<Model> make(const QRectF& rect = {100, 200, 300, 50}) {
        QImage image(64, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        auto model = std::make_unique<Model>(
            services(), image, rect,
            Model::Actions{[this](const QString& text) { copied.append(text); },
                           [this](const StickerPayload& payload, std::optional<QRectF> anchor) {
                               pins.append({payload, anchor});
                           }});
        model->onDismiss = [this] { ++dismissals; };
        return model;
    }

    // A started card whose region held the given lines.
    std::unique_ptr<Model> recognized(const QStringList& lines = {"Hello"}) {
        auto model = make();
        model->start();
        recognition(blocksOf(lines));
        return model;
    }

    // The on-device engine as the only one; its identifier.
    QString onDeviceOnly() {
        preferences.setProviders({Configuration::onDevice()});
        return Configuration::onDeviceID;
    }

    Translation take(const QString& engineID) {
        for (qsizetype i = 0; i < translations.size(); ++i) {
            if (translations[i].engineID == engineID)
                return translations.takeAt(i);
        }
        qFatal("no translation for %s", qPrintable(engineID));
    }

    int runsLabelled(const QString& label) const {
        return static_cast<int>(log.filter(QStringLiteral(" BEGIN ") + label + QStringLiteral("  ")).size());
    }
    bool ended(const QString& outcome) const {
        return std::any_of(log.begin(), log.end(), [&](const QString& line) {
            return line.contains(QLatin1String("TOTAL")) && line.contains(outcome);
        });
    }

    ProductOverride product{BuildTarget::tovraDirect};
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationPreferences preferences{
        {defaults, locale, center, nullptr, [] { return QStringLiteral("en"); }}};
    ManualScheduler clock;
    QSet<QString> notReady;
    bool engineInstalled = true;
    int recognitions = 0;
    std::function<void(QList<TextBlock>)> recognition;
    QList<Translation> translations;
    QList<std::pair<QString, std::function<void(std::optional<DictionaryEntry>)>>> lookups;
    QStringList bilingualTargets;
    QList<std::function<void(std::optional<DictionaryEntry>)>> bilingual;
    QList<std::pair<std::optional<QString>, QString>> downloads;
    AsyncCallback<bool> download;
    QStringList copied;
    QList<std::pair<StickerPayload, std::optional<QRectF>>> pins;
    int dismissals = 0;
    QStringList log;
};

// The engine's status; a failure reading "<none>" when it has none.
Status statusOf(const Model& model, const QString& engineID) {
    return model.status(engineID).value_or(Status::failed(QStringLiteral("<none>")));
}

DictionaryEntry entry(const QString& headword) {
    DictionaryEntry value;
    value.headword = headword;
    return value;
}

} // namespace

class TestTranslationResultModel : public QObject {
    Q_OBJECT

private slots:
    // Text size and card geometry

    void textSize_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("magnification");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<double>("stepped");
        QTest::addColumn<double>("magnified");
        QTest::newRow("below the range") << 7.4 << 1 << 0.0 << 9.0 << 9.0 << 9.0;
        QTest::newRow("above the range") << 31.0 << -1 << 0.0 << 30.0 << 30.0 << 30.0;
        QTest::newRow("half rounds away from zero") << 14.5 << 1 << 0.5 << 15.0 << 16.0 << 22.0;
        QTest::newRow("just below a half") << 12.6 << -2 << -0.5 << 13.0 << 11.0 << 9.0;
        QTest::newRow("negative") << -3.0 << 0 << 1.0 << 9.0 << 9.0 << 9.0;
        QTest::newRow("not a number") << std::nan("") << 0 << 0.0 << 13.0 << 13.0 << 13.0;
    }
    void textSize() {
        QFETCH(double, size);
        QFETCH(int, steps);
        QFETCH(double, magnification);
        QCOMPARE(TranslationCardTextSize::clamped(size), fetched<double>("clamped"));
        QCOMPARE(TranslationCardTextSize::stepped(size, steps), fetched<double>("stepped"));
        QCOMPARE(TranslationCardTextSize::magnified(size, magnification), fetched<double>("magnified"));
    }

    void scrollSteps_data() {
        QTest::addColumn<double>("accumulated");
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("remainder");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("first of two small deltas") << 0.0 << 4.0 << 0 << 4.0;
        QTest::newRow("second makes a step") << 4.0 << 4.0 << 1 << 2.0;
        QTest::newRow("two steps down") << 0.0 << -13.0 << -2 << -1.0;
        QTest::newRow("exactly one step") << 0.0 << 6.0 << 1 << 0.0;
        QTest::newRow("infinite delta") << 2.0 << infinity << 0 << 0.0;
        QTest::newRow("not a number") << 2.0 << std::nan("") << 0 << 0.0;
    }
    void scrollSteps() {
        QFETCH(double, accumulated);
        QFETCH(double, delta);
        const auto result = TranslationCardTextSize::scrollSteps(accumulated, delta);
        QCOMPARE(result.steps, fetched<int>("steps"));
        QCOMPARE(result.remainder, fetched<double>("remainder"));
    }

    void topRight_data() {
        QTest::addColumn<QList<QRectF>>("occupied");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QPointF>("origin");
        const QRectF screen(0, 0, 1440, 900);
        // A 480 x 280 card: top-right is (1440 - 488, 900 - 288).
        QTest::newRow("free screen") << QList<QRectF>{} << screen << QPointF(952, 612);
        QTest::newRow("11.9 points away collides")
            << QList<QRectF>{{963.9, 600.1, 480, 280}} << screen << QPointF(952, 586);
        QTest::newRow("one card there cascades down")
            << QList<QRectF>{{952, 612, 480, 280}} << screen << QPointF(952, 586);
        QTest::newRow("near miss within 12 points")
            << QList<QRectF>{{960, 620, 480, 100}} << screen << QPointF(952, 586);
        QTest::newRow("12 points away is free")
            << QList<QRectF>{{964, 612, 480, 280}} << screen << QPointF(952, 612);
        QTest::newRow("no room below starts a column")
            << QList<QRectF>{{952, 12, 480, 280}} << QRectF(0, 0, 1440, 300) << QPointF(460, 12);
        QList<QRectF> column;
        for (int taken = 0; taken <= 12; ++taken)
            column.append({952, 612.0 - 26 * taken, 480, 280});
        QTest::newRow("twelve moves at most") << column << screen << QPointF(952, 300);
        QTest::newRow("narrow screen keeps the left inset")
            << QList<QRectF>{} << QRectF(100, 0, 400, 900) << QPointF(108, 612);
    }
    void topRight() {
        QFETCH(QList<QRectF>, occupied);
        QFETCH(QRectF, bounds);
        QCOMPARE(TranslationCardGeometry::topRight({480, 280}, bounds, occupied), fetched<QPointF>("origin"));
    }

    void constrained_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("result");
        QTest::newRow("inside stays") << QRectF(100, 100, 300, 200) << QRectF(100, 100, 300, 200);
        QTest::newRow("off the right and top") << QRectF(900, 800, 300, 200) << QRectF(700, 640, 300, 200);
        QTest::newRow("below the bottom") << QRectF(-50, 0, 300, 200) << QRectF(0, 40, 300, 200);
        QTest::newRow("larger than the bounds") << QRectF(-10, -10, 2000, 900) << QRectF(0, 40, 1000, 800);
    }
    void constrained() {
        QFETCH(QRectF, rect);
        QCOMPARE(TranslationCardGeometry::constrained(rect, QRectF(0, 40, 1000, 800)),
                 fetched<QRectF>("result"));
    }

    void resized_data() {
        QTest::addColumn<QSizeF>("delta");
        QTest::addColumn<QRectF>("frame");
        // From (100, 200, 400 x 300), top edge at 500.
        QTest::newRow("grows right and down") << QSizeF(100, -50) << QRectF(100, 150, 500, 350);
        QTest::newRow("stops at the minimum") << QSizeF(-200, 250) << QRectF(100, 320, 320, 180);
        QTest::newRow("stops at the limit") << QSizeF(2000, -2000) << QRectF(100, -375, 1440, 875);
    }
    void resized() {
        QFETCH(QSizeF, delta);
        QCOMPARE(TranslationCardGeometry::resized({100, 200, 400, 300}, delta, {320, 180}, {1440, 875}),
                 fetched<QRectF>("frame"));
    }

    void stackedHeight_data() {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("userHeight"); // 0: none
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("short content keeps the minimum") << 100.0 << 0.0 << 180.0 << false;
        QTest::newRow("follows the content") << 500.0 << 0.0 << 536.0 << false;
        QTest::newRow("stops at the limit") << 700.0 << 0.0 << 600.0 << true;
        QTest::newRow("stops at the user's height") << 500.0 << 400.0 << 400.0 << true;
    }
    void stackedHeight() {
        QFETCH(double, content);
        QFETCH(double, userHeight);
        QFETCH(double, height);
        const auto user = userHeight > 0 ? std::optional<double>(userHeight) : std::nullopt;
        QCOMPARE(TranslationCardGeometry::stackedHeight(content, 36, 180, 600, user), height);
        QCOMPARE(TranslationCardGeometry::scrolls(content, 36, height), fetched<bool>("scrolls"));
        QVERIFY(!TranslationCardGeometry::scrolls(content, 36, content + 35));
        QVERIFY(TranslationCardGeometry::scrolls(content, 36, content + 34.5));
    }

    // Creation and sections

    void creationRestoresTheStoredSize_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("size");
        QTest::newRow("missing") << QVariant() << 13.0;
        QTest::newRow("7.4") << QVariant(7.4) << 9.0;
        QTest::newRow("31") << QVariant(31.0) << 30.0;
        QTest::newRow("14.5") << QVariant(14.5) << 15.0;
        QTest::newRow("zero") << QVariant(0.0) << 13.0;
        QTest::newRow("negative") << QVariant(-4.0) << 13.0;
    }
    void creationRestoresTheStoredSize() {
        QFETCH(QVariant, stored);
        Card card;
        if (stored.isValid())
            card.defaults.setDouble(TranslationPreferences::cardFontSizeKey, stored.toDouble());
        card.preferences.setCardLayout(TranslationCardLayout::horizontal);
        auto model = card.make();
        QCOMPARE(model->fontSize(), fetched<double>("size"));
        QCOMPARE(model->layout(), TranslationCardLayout::horizontal);
        QCOMPARE(model->selectedProviderID(), QStringLiteral("gpt"));
        QVERIFY(model->theme().isDark);
        QCOMPARE(model->phase(), Model::Phase::recognizing);
        QVERIFY(model->expanded().isEmpty());
    }

    void initialExpansion() {
        QCOMPARE(Model::initialExpansion({}), QSet<QString>());
        QCOMPARE(
            Model::initialExpansion({cloud("gpt", "GPT"), Configuration::onDevice(), cloud("deep", "Deep")}),
            (QSet<QString>{"gpt", Configuration::onDeviceID}));
        QCOMPARE(Model::initialExpansion({Configuration::onDevice(), cloud("deep", "Deep")}),
                 QSet<QString>{Configuration::onDeviceID});
    }

    void sectionsToggleAndSelect() {
        Card card;
        auto model = card.recognized();
        const QString apple = Configuration::onDeviceID;
        QCOMPARE(model->expanded(), (QSet<QString>{"gpt", apple}));
        card.take(apple).done(AsyncResult<Output>::success(answer(apple, "Hello", "Hola")));

        // Closing the selected section selects the first open one in list order.
        model->toggleSection("deep");
        QCOMPARE(model->selectedProviderID(), QStringLiteral("deep"));
        QCOMPARE(card.translations.size(), 2); // gpt still runs, deep started
        model->toggleSection("deep");
        QCOMPARE(model->selectedProviderID(), QStringLiteral("gpt"));
        QVERIFY(model->statuses().contains("deep"));

        // Reopening an engine that has a result, or one that runs, starts nothing.
        model->toggleSection(apple);
        model->toggleSection(apple);
        model->selectProvider(cloud("gpt", "GPT"));
        QCOMPARE(card.translations.size(), 2);

        // Closing the only open section leaves the selection and the result.
        model->toggleSection("gpt");
        model->toggleSection(apple);
        QVERIFY(model->expanded().isEmpty());
        QCOMPARE(model->selectedProviderID(), apple);
        QVERIFY(model->hasResult(apple));
    }

    void storedSettingsFollowTheCard() {
        Card card;
        int posts = 0;
        QObject context;
        card.center.observe(TranslationPreferences::didChange, &context, [&](const QVariant&) { ++posts; });
        auto model = card.make();
        QList<bool> kept;
        model->onKeptOnScreenChanged = [&](bool value) { kept.append(value); };
        model->setLayout(TranslationCardLayout::vertical);
        model->setKeptOnScreen(false);
        QCOMPARE(posts, 0);
        QVERIFY(kept.isEmpty());
        model->setLayout(TranslationCardLayout::horizontal);
        model->setKeptOnScreen(true);
        QCOMPARE(posts, 1);
        QCOMPARE(card.preferences.cardLayout(), TranslationCardLayout::horizontal);
        QCOMPARE(kept, QList<bool>{true});
    }

    void languageHint() {
        Card card;
        QVERIFY(card.preferences.showsLanguageHint());
        auto model = card.recognized();
        for (const QString& id : {QStringLiteral("gpt"), Configuration::onDeviceID})
            card.take(id).done(AsyncResult<Output>::success(answer(id, "Hello", "Hola")));
        model->toggleSection("deep");
        card.take("deep").done(AsyncResult<Output>::success(answer("deep", "Hello", "Hola")));
        // Three engines finished on one card count one showing.
        QCOMPARE(card.defaults.integerForKey(TranslationPreferences::hintShownKey), 1);
        model->dismissLanguageHint();
        QVERIFY(!model->showsLanguageHint());
        QVERIFY(card.defaults.boolForKey(TranslationPreferences::hintDismissedKey));
    }

    // Recognition and runs

    void recognitionHandsItsRunToTheFirstEngine() {
        Card card;
        auto model = card.make();
        model->start();
        QVERIFY(model->hasTicker());
        QCOMPARE(card.recognitions, 1);
        card.recognition(blocksOf({"Hello", "world"}));
        QCOMPARE(model->phase(), Model::Phase::ready);
        QCOMPARE(model->sourceDraft(), QStringLiteral("Hello\nworld"));
        QCOMPARE(card.translations.size(), 2);
        QVERIFY(card.translations[0].throughPipeline);
        // Only the second open engine opens a run of its own.
        QCOMPARE(card.runsLabelled("region"), 1);
        QCOMPARE(card.runsLabelled("region.engine"), 1);
        QVERIFY(model->isTranslatingAnything());

        card.take("gpt").done(AsyncResult<Output>::success(answer("gpt", "Hello", "Hola")));
        QCOMPARE(statusOf(*model, "gpt"), Status::ready());
        QCOMPARE(model->drafts().value("gpt"), QStringLiteral("Hola"));
        QCOMPARE(model->translationText(), std::optional<QString>("Hola"));
        QVERIFY(model->pairLabel().size() > 0);
        QVERIFY(card.ended("ok via GPT"));
        QVERIFY(model->hasTicker());
        card.take(Configuration::onDeviceID)
            .done(AsyncResult<Output>::success(answer("apple", "Hello", "Hola")));
        QVERIFY(!model->hasTicker());
    }

    void emptyRegion() {
        Card card;
        auto model = card.make();
        model->start();
        card.recognition({});
        QCOMPARE(model->phase(), Model::Phase::empty);
        QVERIFY(card.translations.isEmpty());
        QVERIFY(card.ended("no text recognized"));
    }

    void cancelledRecognitionChangesNothing() {
        Card card;
        auto model = card.make();
        model->start();
        model->cancel();
        card.recognition(blocksOf({"Hello"}));
        QCOMPARE(model->phase(), Model::Phase::recognizing);
        QVERIFY(model->sourceDraft().isEmpty());
        QVERIFY(card.ended("cancelled"));
    }

    void tickerCountsWhileWorking() {
        Card card;
        auto model = card.make();
        model->start();
        card.clock.advance(3.0);
        QCOMPARE(model->elapsedSeconds(), 3);
        card.recognition(blocksOf({"Hello"}));
        QCOMPARE(model->elapsedSeconds(), 0); // each new run starts the count again
        card.clock.advance(2.0);
        QCOMPARE(model->elapsedSeconds(), 2);
    }

    void engineEnds_data() {
        QTest::addColumn<QVariant>("error");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("outcome");
        const auto wrap = [](const TranslationError& error) {
            return QVariant::fromValue(std::make_exception_ptr(error));
        };
        QTest::newRow("pack missing")
            << wrap(TranslationError::languagePackMissing("en", "es")) << Status::needsPack("en", "es")
            << QString::fromUtf8("needs language pack en→es");
        QTest::newRow("pack missing, source unknown")
            << wrap(TranslationError::languagePackMissing(std::nullopt, "es"))
            << Status::needsPack(std::nullopt, "es") << QString::fromUtf8("needs language pack auto→es");
        QTest::newRow("target undecided")
            << wrap(TranslationError::targetUndecided("es")) << Status::needsTarget("es")
            << QString::fromUtf8("already es, no secondary — asking for a target");
        QTest::newRow("cancelled") << wrap(TranslationError::cancelled()) << Status::idle() << "cancelled";
        QTest::newRow("network") << wrap(TranslationError::network("offline"))
                                 << Status::failed(TranslationErrorPresenter::message(
                                        TranslationError::network("offline"),
                                        *TranslationEnvironment::unavailable()))
                                 << "failed: ";
        QTest::newRow("foreign exception")
            << QVariant::fromValue(std::make_exception_ptr(std::runtime_error("boom")))
            << Status::failed(
                   TranslationErrorPresenter::message(std::make_exception_ptr(std::runtime_error("boom")),
                                                      *TranslationEnvironment::unavailable()))
            << "failed: boom";
    }
    void engineEnds() {
        QFETCH(QVariant, error);
        Card card;
        auto model = card.recognized();
        card.take("gpt").done(AsyncResult<Output>::failure(error.value<std::exception_ptr>()));
        QCOMPARE(statusOf(*model, "gpt"), fetched<Status>("status"));
        QVERIFY2(card.ended(fetched<QString>("outcome")), qPrintable(card.log.join('\n')));
        QVERIFY(!model->hasResult("gpt"));
    }

    void notReadyEngineRunsNothing() {
        Card card;
        card.notReady = {"gpt"};
        auto model = card.recognized();
        QCOMPARE(statusOf(*model, "gpt"),
                 Status::failed(L(QStringLiteral("translate.provider.notReady"), QStringLiteral("GPT"))));
        QCOMPARE(card.translations.size(), 1); // the on-device engine only
        QVERIFY(card.translations[0].engineID == Configuration::onDeviceID);
    }

    void oneRunPerEngine() {
        Card card;
        auto model = card.recognized();
        model->translate("gpt");
        model->translate("gpt");
        model->submitSource();
        QCOMPARE(card.translations.size(), 2);
    }

    void editedTextRuns_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("throughPipeline");
        QTest::newRow("edited") << "Good night" << true << false;
        QTest::newRow("blank") << " \n\t " << false << false;
        QTest::newRow("back to the recognised text") << "Hello\nworld" << true << true;
    }
    void editedTextRuns() {
        QFETCH(QString, edit);
        QFETCH(bool, runs);
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.recognized({"Hello", "world"});
        card.take(engine).done(AsyncResult<Output>::success(answer(engine, "Hello world", "Hola mundo")));
        model->editSource(edit);
        QCOMPARE(model->sourceWasEdited(), !fetched<bool>("throughPipeline"));
        model->submitSource();
        QVERIFY(model->outputs().isEmpty());
        if (!runs) {
            QCOMPARE(statusOf(*model, engine), Status::idle());
            QVERIFY(card.ended("nothing to translate"));
            QVERIFY(!model->hasTicker());
            return;
        }
        QCOMPARE(card.translations.size(), 1);
        QCOMPARE(card.translations[0].throughPipeline, fetched<bool>("throughPipeline"));
        if (!card.translations[0].throughPipeline)
            QCOMPARE(card.translations[0].text, edit.trimmed());
    }

    void latePartialsOfAnOldRunAreDropped() {
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.recognized();
        auto first = card.take(engine);
        // A partial still on its way when its run finishes never replaces the result.
        first.partial("Hol");
        first.done(AsyncResult<Output>::success(answer(engine, "Hello", "Hola")));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(model->drafts().value(engine), QStringLiteral("Hola"));

        // Nor the draft of the next run.
        model->editSource("Good night");
        model->submitSource();
        auto second = card.take(engine);
        first.partial("Hola a");
        second.partial("Buen");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(model->drafts().value(engine), QStringLiteral("Buen"));

        // A cancelled run's words and result are dropped alike.
        model->cancel();
        second.partial("Buenas");
        second.done(AsyncResult<Output>::success(answer(engine, "Good night", "Buenas noches")));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(model->drafts().value(engine), QStringLiteral("Buen"));
        QVERIFY(!model->hasResult(engine));
        QVERIFY(card.ended("cancelled"));
    }

    void cancelledRunEnds_data() {
        QTest::addColumn<bool>("cancellation");
        QTest::addColumn<Status>("status");
        QTest::newRow("cancellation error") << true << Status::idle();
        QTest::newRow("other error keeps the status") << false << Status::running();
    }
    void cancelledRunEnds() {
        QFETCH(bool, cancellation);
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.recognized();
        auto run = card.take(engine);
        model->cancel();
        run.done(AsyncResult<Output>::failure(cancellation ? TranslationError::cancelled()
                                                           : TranslationError::network("offline")));
        QCOMPARE(statusOf(*model, engine), fetched<Status>("status"));
        QVERIFY(card.ended("cancelled"));
    }

    void packDownload_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("prepared, then translates") << true << true;
        QTest::newRow("download fails") << true << false;
        QTest::newRow("no engine to install into") << false << false;
    }
    void packDownload() {
        QFETCH(bool, installed);
        QFETCH(bool, succeeds);
        Card card;
        card.engineInstalled = installed;
        card.preferences.setProviders({Configuration::onDevice()});
        const QString apple = Configuration::onDeviceID;
        auto model = card.recognized();
        card.take(apple).done(
            AsyncResult<Output>::failure(TranslationError::languagePackMissing("en", "es")));
        model->downloadPackAndRetry("other"); // no pack asked for there
        QVERIFY(card.downloads.isEmpty());
        model->downloadPackAndRetry(apple);
        if (!installed) {
            QVERIFY(card.downloads.isEmpty());
            QCOMPARE(statusOf(*model, apple), Status::failed(TranslationErrorPresenter::message(
                                                  TranslationError::unavailable(), *card.environment)));
            QVERIFY(!model->hasTicker());
            return;
        }
        QCOMPARE(statusOf(*model, apple), Status::running());
        QCOMPARE(card.downloads.value(0).first, std::optional<QString>("en"));
        QCOMPARE(card.downloads.value(0).second, QStringLiteral("es"));
        if (succeeds) {
            card.download(AsyncResult<bool>::success(true));
            QCOMPARE(statusOf(*model, apple), Status::running());
            QCOMPARE(card.translations.size(), 1);
            return;
        }
        card.download(AsyncResult<bool>::failure(TranslationError::network("offline")));
        QCOMPARE(statusOf(*model, apple), Status::failed(TranslationErrorPresenter::message(
                                              TranslationError::network("offline"), *card.environment)));
        QVERIFY(!model->hasTicker());
    }

    void statusTextsCompareComposed() {
        QCOMPARE(Status::failed(QString::fromUtf8("caf\u00e9")),
                 Status::failed(QString::fromUtf8("cafe\u0301")));
        QVERIFY(!(Status::needsPack(std::nullopt, "es") == Status::needsPack("en", "es")));
        QVERIFY(!(Status::idle() == Status::running()));
    }

    // Dictionary

    void staleLookupsAreDropped() {
        Card card;
        auto model = card.make();
        model->editSource("lamp");
        model->editSource("lamps");
        QCOMPARE(card.lookups.size(), 2);
        card.lookups[0].second(entry("lamp"));
        QVERIFY(!model->dictionary());
        card.lookups[1].second(entry("lamps"));
        QCOMPARE(model->dictionary()->headword, QStringLiteral("lamps"));
        // Two words: no entry, no lookup.
        model->editSource("two words");
        QVERIFY(!model->dictionary());
        QCOMPARE(card.lookups.size(), 2);
    }

    void translatedWordLookup() {
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.recognized({"lamp"});
        card.lookups.clear();
        card.take(engine).done(AsyncResult<Output>::success(answer(engine, "lamp", "lámpara")));
        QCOMPARE(card.lookups.size(), 1);
        QCOMPARE(card.lookups[0].first, QString::fromUtf8("lámpara"));
        card.lookups[0].second(entry("lámpara"));
        QCOMPARE(model->targetDictionary()->headword, QString::fromUtf8("lámpara"));
    }

    void bilingualEntry() {
        Card card;
        auto model = card.make();
        model->editSource("lamp");
        card.lookups[0].second(entry("lamp"));
        model->requestBilingualDictionary();
        model->requestBilingualDictionary();
        QCOMPARE(card.bilingual.size(), 1);
        QCOMPARE(card.bilingualTargets, QStringList{card.preferences.targetLanguage()});
        QVERIFY(model->isLoadingBilingual());
        card.bilingual[0](entry("light"));
        QVERIFY(!model->isLoadingBilingual());
        QCOMPARE(model->dictionary()->headword, QStringLiteral("lamp"));
        model->requestBilingualDictionary();
        auto bilingual = entry("lamp");
        bilingual.senses.append(DictionaryEntry::Sense{"noun", "a lamp", {}, QStringLiteral("lámpara")});
        card.bilingual[1](bilingual);
        QCOMPARE(*model->dictionary(), bilingual);
    }

    // Copy and pin

    void copiedMarks() {
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.recognized();
        card.take(engine).done(AsyncResult<Output>::success(answer(engine, "Hello", "Hola")));
        model->copySource();
        card.clock.advance(1.0);
        model->flashCopied(Model::CopiedColumn::translation);
        card.clock.advance(1.0);
        QCOMPARE(model->copied(), Model::CopiedColumn::translation);
        card.clock.advance(0.6);
        QVERIFY(!model->copied());
        // The same column twice: the mark ends 1.5 s after the first copy.
        model->copySource();
        card.clock.advance(1.0);
        model->copySource();
        card.clock.advance(0.6);
        QVERIFY(!model->copied());
        QCOMPARE(card.copied, (QStringList{"Hello", "Hello", "Hello"}));

        model->copyTranslation(engine);
        QCOMPARE(model->copiedEngineID(), std::optional<QString>(engine));
        card.clock.advance(1.6);
        QVERIFY(!model->copiedEngineID());
        model->copyTranslation("deep"); // no draft: nothing
        QCOMPARE(card.copied.size(), 4);

        model->editSource("   ");
        model->copySource();
        QCOMPARE(card.copied.size(), 4);
        QVERIFY(!model->copied());
    }

    void pins_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("column"); // 0 source, 1 translation, 2 the engine's own
        QTest::addColumn<bool>("bilingual");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<double>("anchorWidth");
        QTest::newRow("source") << " Hello " << 0 << false << 100.0 << "Hello" << 240.0;
        QTest::newRow("translation") << "Hello" << 1 << false << 500.0 << "Hola" << 500.0;
        QTest::newRow("bilingual") << "Hello" << 1 << true << 300.0 << "Hello\n\nHola" << 300.0;
        QTest::newRow("bilingual, empty source") << "  " << 2 << true << 300.0 << "Hola" << 300.0;
        QTest::newRow("empty source pins nothing") << "" << 0 << false << 300.0 << "" << 0.0;
    }
    void pins() {
        QFETCH(QString, source);
        QFETCH(int, column);
        QFETCH(bool, bilingual);
        QFETCH(double, width);
        QFETCH(QString, pinned);
        Card card;
        const QString engine = card.onDeviceOnly();
        auto model = card.make(QRectF(100, 200, width, 50));
        model->start();
        card.recognition(blocksOf({"Hello"}));
        card.take(engine).done(AsyncResult<Output>::success(answer(engine, "Hello", "Hola")));
        model->editSource(source);
        if (column == 2)
            model->pinTranslation(engine, bilingual);
        else
            model->pinText(column == 0 ? Model::CopiedColumn::source : Model::CopiedColumn::translation,
                           bilingual);
        if (pinned.isEmpty()) {
            QVERIFY(card.pins.isEmpty());
            QCOMPARE(card.dismissals, 0);
            return;
        }
        QCOMPARE(card.pins.size(), 1);
        const auto* text = card.pins[0].first.text();
        QVERIFY(text);
        QCOMPARE(text->text, pinned);
        QCOMPARE(text->title, L(QStringLiteral("translate.sticker.title")));
        QVERIFY(!text->isCode);
        QCOMPARE(card.pins[0].second,
                 std::optional<QRectF>(QRectF(100, 176, fetched<double>("anchorWidth"), 0)));
        QCOMPARE(card.dismissals, 1);
    }

    void pinOnAKeptCardLeavesItOpen() {
        Card card;
        auto model = card.make();
        model->setKeptOnScreen(true);
        model->editSource("Hello");
        model->pinText(Model::CopiedColumn::source, false);
        QCOMPARE(card.pins.size(), 1);
        QCOMPARE(card.dismissals, 0);
    }

    // Text size

    void fontSizeSteps() {
        Card card;
        auto model = card.make();
        model->setFontSize(12.6);
        QVERIFY(!card.defaults.objectForKey(TranslationPreferences::cardFontSizeKey));
        model->scrollFontSize(4);
        model->scrollFontSize(4);
        QCOMPARE(model->fontSize(), 14.0);
        QCOMPARE(model->scrollRemainder(), 2.0);
        QCOMPARE(card.defaults.objectForKey(TranslationPreferences::cardFontSizeKey),
                 std::optional<QVariant>(14.0));
        model->scrollFontSize(-15);
        QCOMPARE(model->fontSize(), 12.0);
        QCOMPARE(model->scrollRemainder(), -1.0);
        model->setFontSize(30);
        card.defaults.removeObject(TranslationPreferences::cardFontSizeKey);
        model->scrollFontSize(60);
        QCOMPARE(model->fontSize(), 30.0);
        QVERIFY(!card.defaults.objectForKey(TranslationPreferences::cardFontSizeKey));
    }

    // A card reopened from the history

    // Providers as "id:Name" ("apple" for the on-device engine, which the preferences keep
    // first), the stored engine name and the engine whose section gets the stored translation.
    void historyCard_data() {
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("selected");
        const QString apple = Configuration::onDeviceID;
        const QString appleName =
            Configuration::onDevice().displayName([](const QString& key) { return L(key); });
        QTest::newRow("second engine") << QStringList{"gpt:GPT", "deep:Deep"} << "Deep"
                                       << "deep";
        QTest::newRow("on-device engine") << QStringList{"gpt:GPT", "apple"} << appleName << apple;
        QTest::newRow("renamed or removed: the first")
            << QStringList{"gpt:GPT", "deep:Deep"} << "Gone" << apple;
        QTest::newRow("exact name only") << QStringList{"gpt:GPT", "deep:Deep"} << "deep " << apple;
        QTest::newRow("same names: the first in order")
            << QStringList{"other:Other", "one:Same", "two:Same"} << "Same"
            << "one";
    }
    void historyCard() {
        QFETCH(QStringList, engines);
        QFETCH(QString, engine);
        QFETCH(QString, selected);
        Card card;
        QList<Configuration> providers;
        for (const QString& spec : engines)
            providers.append(spec == "apple" ? Configuration::onDevice()
                                             : cloud(spec.section(u':', 0, 0), spec.section(u':', 1)));
        card.preferences.setProviders(providers);
        auto model = std::make_unique<Model>(card.services(), "lamp", QString::fromUtf8("lámpara"),
                                             TranslationLanguagePair{"en", "es"}, engine,
                                             QRectF(10, 10, 1, 1), Model::Actions{});
        QCOMPARE(model->phase(), Model::Phase::ready);
        QVERIFY(!model->hasImage());
        QVERIFY(model->blocks().isEmpty());
        QCOMPARE(model->sourceDraft(), QStringLiteral("lamp"));
        QVERIFY(!model->sourceWasEdited());
        QCOMPARE(model->selectedProviderID(), selected);
        QCOMPARE(model->expanded(), QSet<QString>{selected});
        QCOMPARE(model->drafts(), (QHash<QString, QString>{{selected, QString::fromUtf8("lámpara")}}));
        QCOMPARE(model->statuses().size(), 1);
        QCOMPARE(statusOf(*model, selected), Status::ready());
        QCOMPARE(model->translationText(), std::optional<QString>(QString::fromUtf8("lámpara")));
        QVERIFY(model->outputs().isEmpty());
        QCOMPARE(model->lastPair(),
                 std::optional<TranslationLanguagePair>(TranslationLanguagePair{"en", "es"}));
        QVERIFY(!model->isKeptOnScreen());
        // Shown as stored: nothing is recognised, translated or timed.
        QCOMPARE(card.recognitions, 0);
        QVERIFY(card.translations.isEmpty());
        QVERIFY(!model->hasTicker());
    }

    void historyCardWithoutSourceLanguage() {
        Card card;
        Model model(card.services(), "lamp", "Lampe", TranslationLanguagePair{std::nullopt, "de"}, "GPT",
                    QRectF(), Model::Actions{});
        QVERIFY2(model.pairLabel().startsWith(QStringLiteral("? \u2192 ")), qPrintable(model.pairLabel()));
        QCOMPARE(model.pairLabel(), LanguageDisplayName::pair(std::nullopt, "de"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationResultModel)
#include "tst_translation_result_model.moc"
