// English text in an image, recognised by Tesseract, translated to Spanish by Apertium
// through the translation service (target from the preferences) and laid back into
// the image; the flattened picture is read again to see Spanish where English was.
#include "../PipelineTestSupport.h"
#include "../TranslationFakes.h"
#include "annotation/render/AnnotationRenderer.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"
#include "recognition/OCRLanguagePreference.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"
#include "support/TestFonts.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/OnDeviceTranslator.h"
#include "translation/TranslationPipeline.h"
#include "translation/TranslationService.h"

#include <QDir>
#include <QPainter>
#include <QTest>

using TranslationPipeline::Output;

namespace {

const QStringList english{QStringLiteral("The cat is black."), QStringLiteral("I like the red houses."),
                          QStringLiteral("The weather is nice today.")};

// Black sentences on white, each on its own row far from the next.
QImage page(QList<QRect>* lineRects) {
    QImage image(1000, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = TestFonts::named(TestFonts::helveticaMetrics());
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    int y = 40;
    for (const QString& line : english) {
        const QRect rect(60, y, metrics.horizontalAdvance(line), metrics.height());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, line);
        lineRects->append(rect);
        y += 130;
    }
    return image;
}

QString recognizedText(const QImage& image) {
    TesseractTextRecognitionEngine engine;
    QStringList texts;
    for (const TextObservation& line :
         engine.recognize(image, {"en-US"}, true).value_or(QList<TextObservation>{}))
        texts.append(line.text);
    return texts.join(u'\n');
}

} // namespace

class TestTranslationPipelineEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void englishImageBecomesSpanish() {
        if (Platform::onDeviceTranslation().status("en", "es") != OnDeviceTranslation::PairStatus::installed)
            QFAIL("apertium-eng-spa is not installed: run scripts/install-deps");
        ScopedPreferencesStore defaults;
        OCRLanguagePreference::setLanguages({"en-US"});
        const ScopedBackend<TextRecognitionEngine, TesseractTextRecognitionEngine> tesseract;
        OnDeviceTranslationHost host;
        ScopedEnvironment environment;
        environment->engineToUse = std::make_shared<OnDeviceTranslator>(true, host);
        environment->target = "es"; // the preferences' target: the pipeline passes none

        QList<QRect> lineRects;
        const QImage image = page(&lineRects);
        StageLines stages;
        const auto run = TranslationDiagnostics::begin(QStringLiteral("end to end"), *environment);
        std::optional<AsyncResult<Output>> result;
        TranslationPipeline::run(environment.service(), image, std::nullopt, true, run,
                                 [&](AsyncResult<Output> r) { result = r; });
        // Recognition and translation of a page take minutes under the sanitizers on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 300000);
        QVERIFY2(result->hasValue(), qPrintable(describeError(result->error())));
        const Output& output = result->value();

        QCOMPARE(output.pair, (TranslationLanguagePair{QString("en"), "es"}));
        QCOMPARE(output.providerID, QStringLiteral("apple"));
        QCOMPARE(output.blocks.size(), 3);
        QCOMPARE(output.translations.size(), 3);
        const QString translated = output.translatedText();
        QVERIFY2(translated.contains("gato") && translated.contains("negro") && translated.contains("casas"),
                 qPrintable(translated));
        QCOMPARE(output.elements.size(), 3);
        QCOMPARE(output.overflowCount, 0);
        QCOMPARE(stages.detail("ocr.recognition"), QStringLiteral("3 line(s)"));
        QCOMPARE(stages.detail("layout"), QStringLiteral("3 element(s), 0 overflow(s)"));

        for (qsizetype i = 0; i < output.elements.size(); ++i) {
            const AnnotationElement& element = output.elements[i];
            const TranslatedBlock* block = element.kind.blockPayload();
            QVERIFY(block);
            QCOMPARE(block->targetLanguage, QStringLiteral("es"));
            QCOMPARE(block->target, output.translations[i]);
            // Over its own line, covering it, at a font size fitted to the line's height.
            const QRectF box = element.geometry.boundingBox();
            const QRectF line = lineRects[i];
            QVERIFY2(box.contains(output.blocks[i].pixelBox), qPrintable(QString::number(i)));
            QVERIFY(box.intersects(line));
            const double start = TranslatedTextLayout::startingFontSize(output.blocks[i].lineHeight, false);
            QVERIFY2(element.style.fontSize <= start &&
                         element.style.fontSize >= TranslatedTextLayout::minimumFontSize,
                     qPrintable(QString::number(element.style.fontSize)));
            QCOMPARE(element.style.fillColor, (RGBAColor{248 / 255.0, 248 / 255.0, 248 / 255.0, 1}));
            QCOMPARE(element.style.strokeColor, (RGBAColor{8 / 255.0, 8 / 255.0, 8 / 255.0, 1}));
        }

        const AnnotationDocument document(image, 1, std::nullopt, output.elements);
        const QByteArray png = AnnotationRenderer::renderPNG(document);
        QVERIFY(!png.isEmpty());
        const QString path = QDir::temp().filePath(QStringLiteral("brenza-translated-page.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        file.close();
        qInfo("flattened translation: %s", qPrintable(path));

        const QString reread = recognizedText(QImage::fromData(png, "PNG"));
        QVERIFY2(reread.contains("gato") && reread.contains("casas"), qPrintable(reread));
        QVERIFY2(!reread.contains("cat ") && !reread.contains("weather"), qPrintable(reread));
    }
};

QTEST_MAIN(TestTranslationPipelineEndToEnd)
#include "tst_PipelineEndToEnd.moc"
