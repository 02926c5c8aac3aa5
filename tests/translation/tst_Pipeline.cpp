#include "PipelineTestSupport.h"
#include "TranslationFakes.h"
#include "core/translation/TextBlockLayoutText.h"
#include "platform/Platform.h"
#include "platform/fake/ScriptedTextRecognitionEngine.h"
#include "recognition/OCRLanguagePreference.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"
#include "translation/TranslationPipeline.h"
#include "translation/TranslationService.h"

#include <QPainter>
#include <QTest>
#include <QTimer>

using TranslationPipeline::Output;
using Space = TranslatedTextLayout::Space;

Q_DECLARE_METATYPE(Space)

namespace {

TextBlock block(const QRectF& box, const QString& text, std::optional<QString> marker = std::nullopt,
                double lineHeight = 0) {
    TextBlock b;
    b.pixelBox = box;
    b.lineHeight = lineHeight > 0 ? lineHeight : box.height();
    b.text = text;
    b.marker = std::move(marker);
    b.confidence = 0.9f;
    return b;
}

QImage whitePage(int width = 800, int height = 400) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TranslationError errorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& e) {
        return e;
    } catch (...) {
    }
    return TranslationError::provider(QStringLiteral("not a TranslationError"));
}

// Answers every call with the same results, whatever was asked.
class ScriptedEngine final : public TranslationProviding {
public:
    using TranslationProviding::translate;
    Results results;
    QString id() const override { return QStringLiteral("scripted"); }
    QString displayName() const override { return QStringLiteral("Scripted"); }
    void translate(const QList<TranslationRequest>&, const std::optional<QString>&, const QString&,
                   const TranslationContext&, Completion done) override {
        QTimer::singleShot(
            0, [done = std::move(done), results = results] { done(AsyncResult<Results>::success(results)); });
    }
};

} // namespace

class TestTranslationPipeline : public QObject {
    Q_OBJECT

    std::optional<AsyncResult<Output>> translate(TranslationService& service, const QList<TextBlock>& blocks,
                                                 const QImage& image,
                                                 TranslationProviding::PartialCallback onPartial = {},
                                                 const TranslationDiagnostics::RunPointer& run = {}) {
        std::optional<AsyncResult<Output>> result;
        bool returned = false;
        TranslationPipeline::translate(service, blocks, image, std::nullopt, true, std::move(onPartial), run,
                                       [&](AsyncResult<Output> r) {
                                           if (!returned)
                                               qWarning("completed before the call returned");
                                           result = std::move(r);
                                       });
        returned = true;
        // A missing result fails the caller's check.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            qWarning("no result within 30 s");
        return result;
    }

private slots:
    void recognizeGroupsAndWritesStages() {
        ScopedPreferencesStore defaults;
        OCRLanguagePreference::setLanguages({"en-US", "de-DE"});
        // Two lines of one paragraph, normalized with the origin at the bottom left.
        auto engine = std::make_shared<ScriptedTextRecognitionEngine>(
            QList<TextObservation>{{"Hello there, this is", QRectF(0.1, 0.9, 0.5, 0.04), 0.9f, {}},
                                   {"one paragraph.", QRectF(0.1, 0.85, 0.3, 0.04), 0.9f, {}}});
        std::optional<ScopedBackend<TextRecognitionEngine, ScriptedTextRecognitionEngine>> installed;
        installed.emplace(engine);
        StageLines stages;
        const auto run = TranslationDiagnostics::begin(QStringLiteral("recognize"),
                                                       *TranslationEnvironment::unavailable());
        const QList<TextBlock> blocks =
            awaitFuture(TranslationPipeline::recognize(whitePage(1600, 900), run));
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].text, QStringLiteral("Hello there, this is one paragraph."));
        QCOMPARE(blocks[0].pixelBox.top(), 900 * (1 - 0.94));
        QCOMPARE(engine->calls().first().languages, (QStringList{"en-US", "de-DE"}));
        QCOMPARE(stages.detail("ocr.begin"), QStringLiteral("1600x900px languages=en-US,de-DE"));
        QCOMPARE(stages.detail("ocr.recognition"), QStringLiteral("2 line(s)"));
        QCOMPARE(stages.detail("ocr.group"), QStringLiteral("1 block(s), 35 char(s)"));

        // Recognition that cannot run yields no blocks and no failure.
        installed.reset();
        installed.emplace(std::make_shared<ScriptedTextRecognitionEngine>(std::nullopt));
        QCOMPARE(awaitFuture(TranslationPipeline::recognize(whitePage(), run)).size(), 0);
        QCOMPARE(stages.details("ocr.recognition").value(1), QStringLiteral("0 line(s)"));
    }

    void nothingToTranslateNeverReachesTheService() {
        ScopedEnvironment environment;
        auto engine = std::make_shared<FakeEngine>();
        environment->engineToUse = engine;
        StageLines stages;
        const auto run = TranslationDiagnostics::begin(QStringLiteral("empty"), *environment);
        const qsizetype before = stages.count();
        const auto result = translate(environment.service(), {}, whitePage(), {}, run);
        QVERIFY(result && !result->hasValue());
        QCOMPARE(errorOf(result->error()), TranslationError::nothingToTranslate());
        QVERIFY(engine->calls.isEmpty());
        QVERIFY(environment->userInitiatedFlags.isEmpty());
        QCOMPARE(stages.count(), before);
    }

    void translatesOneRequestPerBlockAndLaysOut() {
        ScopedEnvironment environment;
        environment->target = "es";
        auto engine = std::make_shared<FakeEngine>();
        environment->engineToUse = engine;
        StageLines stages;
        const auto run = TranslationDiagnostics::begin(QStringLiteral("translate"), *environment);
        const QList<TextBlock> blocks{block(QRectF(40, 40, 300, 20), "1. The first item", QString("1.")),
                                      block(QRectF(40, 200, 300, 20), "The weather is nice today")};
        int partials = 0;
        const auto result = translate(
            environment.service(), blocks, whitePage(), [&](const QString&) { ++partials; }, run);
        QVERIFY(result);
        QVERIFY2(result->hasValue(), qPrintable(describeError(result->error())));
        const Output& output = result->value();

        QCOMPARE(engine->calls.size(), 1);
        QCOMPARE(engine->calls[0].requests,
                 (QList<TranslationRequest>{{"0", "The first item"}, {"1", "The weather is nice today"}}));
        QCOMPARE(engine->calls[0].target, QStringLiteral("es")); // from the preferences
        QVERIFY(!engine->calls[0].hadPartial);
        QCOMPARE(partials, 0);
        QCOMPARE(environment->userInitiatedFlags, QList<bool>{true});
        QCOMPARE(environment->recorded.size(), 1);

        QCOMPARE(output.blocks, blocks);
        QCOMPARE(output.translations, (QStringList{"es:The first item", "es:The weather is nice today"}));
        QCOMPARE(output.pair.target, QStringLiteral("es"));
        QCOMPARE(output.engineName, QStringLiteral("Fake Engine"));
        QCOMPARE(output.providerID, QStringLiteral("apple"));
        QCOMPARE(output.translatedText(),
                 QStringLiteral("1. es:The first item\n\nes:The weather is nice today"));
        QCOMPARE(output.sourceText(), QStringLiteral("1. The first item\n\nThe weather is nice today"));
        QCOMPARE(output.elements.size(), 2);
        QCOMPARE(output.overflowCount, 0);
        QCOMPARE(output.elements[0].kind.blockPayload()->target, QStringLiteral("1. es:The first item"));
        QCOMPARE(output.elements[1].kind.blockPayload()->source, QStringLiteral("The weather is nice today"));

        QCOMPARE(stages.detail("service.done"), QStringLiteral("2 result(s) via Fake Engine"));
        QCOMPARE(stages.detail("layout.runs"), QStringLiteral("2 block(s) \u2192 2 element(s)"));
        QCOMPARE(stages.detail("layout"), QStringLiteral("2 element(s), 0 overflow(s)"));
    }

    void partialTextOnlyForASingleBlock() {
        ScopedEnvironment environment;
        environment->target = "es";
        auto engine = std::make_shared<FakeEngine>();
        environment->engineToUse = engine;
        QStringList partials;
        const auto result =
            translate(environment.service(), {block(QRectF(40, 40, 300, 20), "The weather is nice today")},
                      whitePage(), [&](const QString& text) { partials.append(text); });
        QVERIFY(result && result->hasValue());
        QCOMPARE(partials, QStringList{"partial"});
        QVERIFY(engine->calls[0].hadPartial);
        QCOMPARE(result->value().translations.size(), 1);
    }

    void unansweredBlocksKeepTheirText() {
        ScopedEnvironment environment;
        environment->target = "es";
        auto engine = std::make_shared<ScriptedEngine>();
        // An id of no block, and block 0 answered twice: the later answer counts.
        engine->results = {{"0", "a", "primero", QString("en"), "es"},
                           {"7", "x", "siete", QString("en"), "es"},
                           {"0", "a", "segundo", QString("en"), "es"}};
        environment->engineToUse = engine;
        const QList<TextBlock> blocks{block(QRectF(40, 40, 300, 20), "The first thing"),
                                      block(QRectF(40, 150, 300, 20), "• The second thing", QString("•")),
                                      block(QRectF(40, 260, 300, 20), "The third thing")};
        const auto result = translate(environment.service(), blocks, whitePage());
        QVERIFY(result);
        QVERIFY2(result->hasValue(), qPrintable(describeError(result->error())));
        QCOMPARE(result->value().translations,
                 (QStringList{"segundo", "The second thing", "The third thing"}));
        QCOMPARE(result->value().elements.size(), 3);
    }

    void serviceErrorsPassUnchanged() {
        ScopedEnvironment environment;
        environment->engineToUse = nullptr;
        StageLines stages;
        const auto run = TranslationDiagnostics::begin(QStringLiteral("unavailable"), *environment);
        const auto result = translate(environment.service(), {block(QRectF(40, 40, 300, 20), "Hello world")},
                                      whitePage(), {}, run);
        QVERIFY(result && !result->hasValue());
        QCOMPARE(errorOf(result->error()), TranslationError::unavailable());
        QCOMPARE(stages.details("layout").size(), 0);
    }

    void runRecognizesThenTranslates() {
        ScopedPreferencesStore defaults;
        ScopedEnvironment environment;
        environment->target = "es";
        auto engine = std::make_shared<FakeEngine>();
        environment->engineToUse = engine;
        std::optional<ScopedBackend<TextRecognitionEngine, ScriptedTextRecognitionEngine>> installed;
        installed.emplace(std::make_shared<ScriptedTextRecognitionEngine>(
            QList<TextObservation>{{"The weather is nice today", QRectF(0.1, 0.8, 0.4, 0.05), 0.9f, {}}}));
        std::optional<AsyncResult<Output>> result;
        TranslationPipeline::run(environment.service(), whitePage(), std::nullopt, false, {},
                                 [&](AsyncResult<Output> r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QVERIFY(result->hasValue());
        QCOMPARE(result->value().translations, QStringList{"es:The weather is nice today"});
        QVERIFY(!engine->calls[0].hadPartial);
        QCOMPARE(environment->userInitiatedFlags, QList<bool>{false});

        // No text: the translation step reports that nothing is there.
        installed.reset();
        installed.emplace(std::make_shared<ScriptedTextRecognitionEngine>());
        result.reset();
        TranslationPipeline::run(environment.service(), whitePage(), std::nullopt, false, {},
                                 [&](AsyncResult<Output> r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QCOMPARE(errorOf(result->error()), TranslationError::nothingToTranslate());
        QCOMPARE(engine->calls.size(), 1);
    }

    void layoutOfNothing() {
        StageLines stages;
        const auto run =
            TranslationDiagnostics::begin(QStringLiteral("layout"), *TranslationEnvironment::unavailable());
        const auto laid = TranslationPipeline::layout({}, {}, whitePage(), {QString("en"), "es"}, run);
        QVERIFY(laid.elements.isEmpty());
        QCOMPARE(laid.overflows, 0);
        QCOMPARE(stages.detail("layout.runs"), QStringLiteral("0 block(s) \u2192 0 element(s)"));
    }

    void oneParagraphIsOneElement() {
        QImage image = whitePage();
        QPainter(&image).fillRect(0, 0, 800, 400, QColor(0x20, 0x40, 0xA0));
        const QList<TextBlock> blocks{block(QRectF(100, 100, 400, 20), "The first part of a sentence"),
                                      block(QRectF(100, 125, 300, 20), "which goes on here.")};
        const TranslationLanguagePair pair{QString("en"), "es"};
        const auto laid =
            TranslationPipeline::layout(blocks, {"La primera parte", "que sigue aquí."}, image, pair);
        QCOMPARE(laid.elements.size(), 1);
        QCOMPARE(laid.overflows, 0);
        const AnnotationElement& element = laid.elements[0];
        QVERIFY(!element.id.isNull());
        TranslatedBlock expectedBlock;
        expectedBlock.source = "The first part of a sentence\nwhich goes on here.";
        expectedBlock.target = "La primera parte\nque sigue aquí.";
        expectedBlock.sourceLanguage = "en";
        expectedBlock.targetLanguage = "es";
        QCOMPARE(*element.kind.blockPayload(), expectedBlock);
        QCOMPARE(element.kind.kind(), AnnotationKind::Case::translatedText);

        AnnotationStyle expectedStyle;
        expectedStyle.strokeColor = RGBAColor::Palette::white; // no text drawn: white reads on dark blue
        expectedStyle.fillColor = RGBAColor{40 / 255.0, 72 / 255.0, 168 / 255.0, 1};
        expectedStyle.fontSize = element.style.fontSize;
        expectedStyle.textOutline = false;
        expectedStyle.shadow = false;
        expectedStyle.cornerRadius = 0;
        QCOMPARE(element.style, expectedStyle);
        QCOMPARE(element.style.lineWidth, 4.0);
        QCOMPARE(element.style.fontSize, 15.6); // 20 * 0.78, it fits
        QCOMPARE(element.geometry.kind(), Geometry::Case::rect);
        QVERIFY(element.geometry.boundingBox().intersects(QRectF(100, 100, 400, 45)));
    }

    void startingFontSizes_data() {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("Japanese") << "こんにちは" << 20.0 << 16.4;
        QTest::newRow("English") << "Hello" << 20.0 << 15.6;
        QTest::newRow("Japanese, small") << "こんにちは" << 8.0 << 8.0;
        QTest::newRow("English, small") << "Hello" << 8.0 << 8.0;
    }
    void startingFontSizes() {
        QFETCH(QString, translation);
        QFETCH(double, lineHeight);
        QFETCH(double, fontSize);
        const auto laid = TranslationPipeline::layout(
            {block(QRectF(100, 100, 300, 40), "Source text", std::nullopt, lineHeight)}, {translation},
            whitePage(), {QString("en"), "ja"});
        QCOMPARE(laid.elements.size(), 1);
        QCOMPARE(laid.elements[0].style.fontSize, fontSize);
    }

    void space_data() {
        QTest::addColumn<QList<QRectF>>("sources");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<QRectF>>("placed");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<Space>("expected");
        const QList<QRectF> stacked{QRectF(100, 100, 200, 20), QRectF(100, 130, 200, 20)};
        // The run below ends the room 2 px above it; 2.5 line heights cap the rest.
        QTest::newRow("run above another")
            << stacked << 0 << QList<QRectF>{} << 20.0 << Space{58, 128, 100, 420};
        // The first run's fitted box is now above the second.
        QTest::newRow("run below a placed box")
            << stacked << 1 << QList<QRectF>{QRectF(100, 100, 200, 25)} << 20.0 << Space{130, 200, 100, 420};
        QTest::newRow("grows to 1.6 times the width") << QList<QRectF>{QRectF(500, 500, 100, 10)} << 0
                                                      << QList<QRectF>{} << 10.0 << Space{500, 535, 500, 660};
        QTest::newRow("six line heights wider at most")
            << QList<QRectF>{QRectF(500, 500, 100, 10)} << 0 << QList<QRectF>{} << 5.0
            << Space{500, 522.5, 500, 630};
        QTest::newRow("no line height: the box height")
            << QList<QRectF>{QRectF(500, 500, 100, 10)} << 0 << QList<QRectF>{} << 0.0
            << Space{500, 535, 500, 660};
        // An obstacle overlapping the box on both axes is ignored.
        QTest::newRow("overlapping obstacle") << QList<QRectF>{QRectF(0, 0, 100, 20), QRectF(50, 10, 100, 20)}
                                              << 0 << QList<QRectF>{} << 20.0 << Space{0, 70, 0, 160};
        // An obstacle just inside the right edge pushes the room into the box: the box is kept.
        QTest::newRow("box kept at the border")
            << QList<QRectF>{QRectF(0, 0, 100, 20), QRectF(99.6, 0, 50, 20)} << 0 << QList<QRectF>{} << 20.0
            << Space{0, 70, 0, 100};
        // Earlier runs' source boxes are no obstacles.
        QTest::newRow("earlier source ignored")
            << QList<QRectF>{QRectF(100, 130, 200, 20), QRectF(100, 100, 200, 20)} << 1 << QList<QRectF>{}
            << 20.0 << Space{100, 170, 100, 420};
        // Negative sizes are standardized.
        QTest::newRow("negative size") << QList<QRectF>{QRectF(600, 520, -100, -20)} << 0 << QList<QRectF>{}
                                       << 20.0 << Space{500, 570, 500, 660};
    }
    void space() {
        QFETCH(QList<QRectF>, sources);
        QFETCH(int, index);
        QFETCH(QList<QRectF>, placed);
        QFETCH(double, lineHeight);
        QFETCH(Space, expected);
        const Space found =
            TranslationPipeline::space(index, sources, QSizeF(1000, 1000), placed, lineHeight);
        QCOMPARE(found.minTop, expected.minTop);
        QCOMPARE(found.maxBottom, expected.maxBottom);
        QCOMPARE(found.minLeft, expected.minLeft);
        QCOMPARE(found.maxRight, expected.maxRight);
    }
};

QTEST_MAIN(TestTranslationPipeline)
#include "tst_Pipeline.moc"
