#include "core/translation/TranslationError.h"
#include "platform/LanguageRecognizer.h"
#include "platform/Platform.h"
#include "platform/fake/FixedLanguageRecognizer.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "support/ScopedBackend.h"
#include "translation/LanguageDetector.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationErrorPresenter.h"

#include <QTest>

using Opt = std::optional<QString>;
using Hypotheses = QList<LanguageRecognizer::Hypothesis>;
Q_DECLARE_METATYPE(Hypotheses)

class TestTranslationErrorsAndDetection : public QObject {
    Q_OBJECT
private slots:
    void messages() {
        using E = TranslationError;
        // The unavailable case reads the environment's reason.
        const auto environment = TranslationEnvironment::unavailable();
        const auto message = [&](const auto& error) {
            return TranslationErrorPresenter::message(error, *environment);
        };
        const QString german = LanguageDisplayName::of("de", LanguageDisplayName::uiLocale());
        const QString english = LanguageDisplayName::of("en", LanguageDisplayName::uiLocale());
        QCOMPARE(message(E::languagePackMissing(std::nullopt, "de")),
                 L("translate.error.packMissing", "?", german));
        QVERIFY(message(E::languagePackMissing(std::nullopt, "de")).contains("?"));
        QCOMPARE(message(E::unsupportedPair(QString("en"), "de")),
                 L("translate.error.unsupportedPair", english, german));
        QVERIFY(message(E::targetUndecided("de")).contains(german));
        QCOMPARE(message(E::network("offline")), L("translate.error.network", "offline"));
        QVERIFY(message(E::network("offline")).contains("offline"));
        QCOMPARE(message(E::provider(L("translate.error.timeout"))), L("translate.error.timeout"));
        QCOMPARE(message(E::unavailable()), L("translate.unavailable.needsOS15"));
        QCOMPARE(message(E::languageUndetermined()), L("translate.error.undetermined"));
        QCOMPARE(message(E::nothingToTranslate()), L("translate.error.noText"));
        QCOMPARE(message(E::missingCredentials()), L("translate.unavailable.needsKey"));
        QCOMPARE(message(E::cancelled()), L("translate.error.cancelled"));
        // Texts fill in the product name.
        QVERIFY(!message(E::missingCredentials()).contains("{appName}"));
        QCOMPARE(message(std::make_exception_ptr(std::runtime_error("No such file"))),
                 QStringLiteral("No such file"));
        QCOMPARE(message(std::make_exception_ptr(E::provider("Bad model"))), QStringLiteral("Bad model"));
        // A failure of no known kind reads "Unknown error"; the log names it.
        QStringList logged;
        TranslationDiagnostics::setEchoForTesting([&logged](const QString& line) { logged.append(line); });
        QCOMPARE(message(std::make_exception_ptr(42)), QStringLiteral("Unknown error"));
        TranslationDiagnostics::setEchoForTesting(nullptr);
        QCOMPARE(logged.filter("an unknown translation failure was shown: int: (no message)").size(), 1);
        for (const char* key :
             {"translate.error.packMissing", "translate.error.unsupportedPair",
              "translate.error.targetUndecided", "translate.error.network", "translate.error.timeout",
              "translate.kind.apple", "translate.error.malformed", "translate.error.quota"})
            QVERIFY2(L(key) != QLatin1String(key), key);
    }

    void detect_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Hypotheses>("hypotheses");
        QTest::addColumn<Opt>("language");
        const QString latin25 = "abcde fghij klmno pqrst uvwxy";
        const QString latin15 = "abcde fghij klmno";
        QTest::newRow("three letters") << "abc" << Hypotheses{{"en", 0.99}} << Opt();
        QTest::newRow("digits only") << "123 456 789" << Hypotheses{{"en", 0.99}} << Opt();
        QTest::newRow("confident") << "Guten Morgen" << Hypotheses{{"de", 0.6}} << Opt("de");
        QTest::newRow("region dropped") << "Guten Morgen" << Hypotheses{{"pt_BR", 0.9}} << Opt("pt");
        QTest::newRow("25 letters at 0.35") << latin25 << Hypotheses{{"fr", 0.35}} << Opt("fr");
        QTest::newRow("15 letters at 0.35") << latin15 << Hypotheses{{"fr", 0.35}} << Opt();
        QTest::newRow("25 letters at 0.25") << latin25 << Hypotheses{{"fr", 0.25}} << Opt();
        QTest::newRow("best of several") << latin25 << Hypotheses{{"it", 0.2}, {"es", 0.45}} << Opt("es");
        QTest::newRow("traditional chinese")
            << QString::fromUtf8("這是一個測試句子") << Hypotheses{{"zh-Hant", 0.4}} << Opt("zh-Hant");
        QTest::newRow("chinese, latin hypothesis")
            << QString::fromUtf8("这是一个测试句子") << Hypotheses{{"en", 0.4}} << Opt("zh-Hans");
        QTest::newRow("no hypothesis, kana")
            << QString::fromUtf8("これはテストです") << Hypotheses{} << Opt("ja");
        QTest::newRow("no hypothesis, latin") << latin25 << Hypotheses{} << Opt();
        QTest::newRow("korean at 0.2")
            << QString::fromUtf8("한국어 문장입니다") << Hypotheses{{"ko", 0.2}} << Opt("ko");
    }
    void detect() {
        QFETCH(QString, text);
        QFETCH(Hypotheses, hypotheses);
        QFETCH(Opt, language);
        const ScopedBackend<LanguageRecognizer, FixedLanguageRecognizer> recognizer(hypotheses);
        QCOMPARE(LanguageDetector::detect(text), language);
    }

    void recognizerSeesAtMost2000Characters() {
        const ScopedBackend<LanguageRecognizer, FixedLanguageRecognizer> recognizer(Hypotheses{{"en", 0.9}});
        LanguageDetector::detect(QString(2500, 'a'));
        QCOMPARE(recognizer->lastText().size(), 2000);
    }

    void scriptGuess_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Opt>("language");
        QTest::newRow("kana a tenth") << QString::fromUtf8("漢字漢字漢字漢字漢の") << Opt("ja");
        QTest::newRow("kana under a tenth")
            << QString::fromUtf8("漢字漢字漢字漢字漢字漢字の") << Opt("zh-Hans");
        QTest::newRow("korean with han") << QString::fromUtf8("한국語") << Opt("ko");
        QTest::newRow("han with some hangul") << QString::fromUtf8("漢字漢字한") << Opt("zh-Hans");
        QTest::newRow("mostly latin") << QString::fromUtf8("Hello world 中文") << Opt();
        QTest::newRow("empty") << QString() << Opt();
    }
    void scriptGuess() {
        QFETCH(QString, text);
        QFETCH(Opt, language);
        QCOMPARE(LanguageDetector::scriptGuess(text), language);
    }

    void cld2Recognizer() {
        Cld2LanguageRecognizer recognizer;
        const auto english = recognizer.hypotheses(
            "The quick brown fox jumps over the lazy dog while the children watch from the garden.", 3);
        QVERIFY(!english.isEmpty());
        QCOMPARE(english.first().language, QStringLiteral("en"));
        QVERIFY(english.first().probability > 0.5 && english.first().probability <= 1.0);
        const auto german = recognizer.hypotheses(
            "Der schnelle braune Fuchs springt über den faulen Hund, während die Kinder im Garten spielen.",
            1);
        QCOMPARE(german.size(), 1);
        QCOMPARE(german.first().language, QStringLiteral("de"));
        QVERIFY(recognizer.hypotheses("xq", 3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTranslationErrorsAndDetection)
#include "tst_ErrorsAndDetection.moc"
