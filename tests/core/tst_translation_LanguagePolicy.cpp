#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "core/translation/WordLookup.h"

#include <QTest>

using Opt = std::optional<QString>;
namespace P = TranslationLanguagePolicy;

class TestTranslationLanguagePolicy : public QObject {
    Q_OBJECT
private slots:
    void components_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Opt>("script");
        QTest::addColumn<Opt>("region");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("zh_hant_tw") << "zh_hant_tw"
                                    << "zh" << Opt("Hant") << Opt("TW") << "zh-Hant";
        QTest::newRow("es-419") << "es-419"
                                << "es" << Opt() << Opt("419") << "es";
        QTest::newRow("sr-RS-Latn") << "sr-RS-Latn"
                                    << "sr" << Opt("Latn") << Opt("RS") << "sr-Latn";
        QTest::newRow("empty") << ""
                               << "" << Opt() << Opt() << "";
        QTest::newRow("separators only") << "_-_"
                                         << "_-_" << Opt() << Opt() << "_-_";
        QTest::newRow("en-US-POSIX") << "en-US-POSIX"
                                     << "en" << Opt() << Opt("US") << "en";
        QTest::newRow("doubled separator") << "en--us"
                                           << "en" << Opt() << Opt("US") << "en";
        QTest::newRow("HANT upper") << "ZH-HANT"
                                    << "zh" << Opt("Hant") << Opt() << "zh-Hant";
        QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                    << "zh" << Opt("Hans") << Opt("CN") << "zh-Hans";
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt" << Opt() << Opt("BR") << "pt";
        QTest::newRow("EN-us") << "EN-us"
                               << "en" << Opt() << Opt("US") << "en";
    }
    void components() {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(Opt, script);
        QFETCH(Opt, region);
        QFETCH(QString, normalized);
        QCOMPARE(P::components(code), (P::Components{language, script, region}));
        QCOMPARE(P::normalized(code), normalized);
    }

    void sameLanguage_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("zh / zh-Hant") << "zh"
                                      << "zh-Hant" << true;
        QTest::newRow("zh-Hans / zh-Hant") << "zh-Hans"
                                           << "zh-Hant" << false;
        QTest::newRow("zh-TW / zh-Hans") << "zh-TW"
                                         << "zh-Hans" << true;
        QTest::newRow("en-US / en-GB") << "en-US"
                                       << "en-GB" << true;
        QTest::newRow("en / de") << "en"
                                 << "de" << false;
    }
    void sameLanguage() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(P::isSameLanguage(a, b), same);
        QCOMPARE(P::isSameLanguage(b, a), same);
    }

    void identityAndResolve() {
        QVERIFY(!P::isIdentity(std::nullopt, "en"));
        QVERIFY(!P::isIdentity(QString(), "en"));
        QVERIFY(P::isIdentity(QString("en-GB"), "en"));
        QCOMPARE(P::resolve(QString("en-US"), "en", QString("zh-Hans")),
                 (TranslationLanguagePair{QString("en-US"), "zh-Hans"}));
        QCOMPARE(P::resolve(QString("en-US"), "en", QString("en-GB")),
                 (TranslationLanguagePair{QString("en-US"), "en"}));
        QCOMPARE(P::resolve(std::nullopt, "en", QString("de")),
                 (TranslationLanguagePair{std::nullopt, "en"}));
        QCOMPARE(P::resolve(QString("fr"), "en", QString("de")),
                 (TranslationLanguagePair{QString("fr"), "en"}));
        QCOMPARE(P::resolveExplicitTarget(QString("fr"), "fr-CA"),
                 (TranslationLanguagePair{std::nullopt, "fr-CA"}));
        QCOMPARE(P::resolveExplicitTarget(QString("de"), "fr"),
                 (TranslationLanguagePair{QString("de"), "fr"}));
    }

    void offeredLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<Opt>("match");
        const QStringList chinese{"zh-Hans", "zh-Hant"};
        QTest::newRow("zh-HK") << "zh-HK" << chinese << Opt("zh-Hant");
        QTest::newRow("zh-CN") << "zh-CN" << chinese << Opt("zh-Hans");
        QTest::newRow("zh") << "zh" << chinese << Opt("zh-Hans");
        QTest::newRow("zh, only Hant") << "zh" << QStringList{"zh-Hant"} << Opt("zh-Hant");
        QTest::newRow("de-AT") << "de-AT" << QStringList{"en", "de"} << Opt("de");
        QTest::newRow("exact keeps list form") << "pt_BR" << QStringList{"en", "pt-PT"} << Opt("pt-PT");
        QTest::newRow("empty list") << "en" << QStringList{} << Opt();
    }
    void offeredLanguage() {
        QFETCH(QString, code);
        QFETCH(QStringList, offered);
        QFETCH(Opt, match);
        QCOMPARE(P::offeredLanguage(code, offered), match);
    }

    void defaultsAndPromotion() {
        QCOMPARE(P::defaultTarget({"xx"}, {"en"}, "zh"), QStringLiteral("zh-Hans"));
        QCOMPARE(P::defaultTarget({"xx"}, {"en"}, "ja"), QStringLiteral("ja"));
        QCOMPARE(P::defaultTarget({"xx", "de-CH"}, {"en", "de"}, "ja"), QStringLiteral("de"));
        QCOMPARE(P::defaultSecondary("en", {"en-GB"}, {"en", "fr"}), Opt());
        QCOMPARE(P::defaultSecondary("fr", {"xx"}, {"en", "fr"}), Opt("en"));
        QCOMPARE(P::defaultSecondary("fr", {"fr-CA", "ja"}, {"en", "ja"}), Opt("ja"));
        QCOMPARE(P::promotingTarget("ja_JP", "en", QString("ja")), (P::TargetChoice{"ja", QString("en")}));
        QCOMPARE(P::promotingTarget("ja_JP", "en", QString("de")), (P::TargetChoice{"ja", QString("de")}));
        QCOMPARE(P::promotingTarget("ja_JP", "en", std::nullopt), (P::TargetChoice{"ja", std::nullopt}));
    }

    void pairEqualityAndInitialValue() {
        const TranslationLanguagePair fresh;
        QVERIFY(!fresh.source);
        QVERIFY(fresh.target.isEmpty());
        const TranslationLanguagePair withSource{QString("en"), "de"};
        const TranslationLanguagePair withoutSource{std::nullopt, "de"};
        QVERIFY(withSource != withoutSource);
        QCOMPARE(qHash(withSource), qHash(TranslationLanguagePair{QString("en"), "de"}));
    }

    void word_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Opt>("word");
        QTest::newRow("spaces only") << "   " << Opt();
        QTest::newRow("punctuation only") << "…“”" << Opt();
        QTest::newRow("curly quote and comma") << QString::fromUtf8("“hello,") << Opt("hello");
        QTest::newRow("two words") << "hello world" << Opt();
        QTest::newRow("two lines") << "hello\nworld" << Opt();
        QTest::newRow("rock'n'roll") << "rock'n'roll" << Opt("rock'n'roll");
        QTest::newRow("right single quote") << QString::fromUtf8("it’s") << Opt(QString::fromUtf8("it’s"));
        QTest::newRow("e-mail") << "e-mail" << Opt("e-mail");
        QTest::newRow("-ish") << "-ish" << Opt();
        QTest::newRow("well-") << "well-" << Opt();
        QTest::newRow("co--op") << "co--op" << Opt();
        QTest::newRow("apostrophes trimmed") << "'tis'" << Opt("tis");
        QTest::newRow("mp3") << "mp3" << Opt();
        QTest::newRow("U.S.") << "U.S." << Opt();
        QTest::newRow("32 letters") << QString(32, 'a') << Opt(QString(32, 'a'));
        QTest::newRow("33 letters") << QString(33, 'a') << Opt();
        QTest::newRow("one ideograph") << QString::fromUtf8("字") << Opt(QString::fromUtf8("字"));
        QTest::newRow("four ideographs")
            << QString::fromUtf8("翻译工具") << Opt(QString::fromUtf8("翻译工具"));
        QTest::newRow("five ideographs") << QString::fromUtf8("翻译工具栏") << Opt();
        QTest::newRow("ideographs with kana")
            << QString::fromUtf8("食べ物を食べる") << Opt(QString::fromUtf8("食べ物を食べる"));
        QTest::newRow("emoji") << QString::fromUtf8("😀") << Opt();
        QTest::newRow("keeps case") << " Berlin. " << Opt("Berlin");
        QTest::newRow("accented letters") << QString::fromUtf8("Café") << Opt(QString::fromUtf8("Café"));
    }
    void word() {
        QFETCH(QString, text);
        QFETCH(Opt, word);
        QCOMPARE(WordLookup::word(text), word);
        QCOMPARE(WordLookup::isSingleWord(text), word.has_value());
    }

    void speechLanguage() {
        QCOMPARE(SpeechLanguage::resolve(QString("zh-Hans-CN"), "x"), QStringLiteral("zh-Hans"));
        QCOMPARE(SpeechLanguage::resolve(QString("en-US"), "x"), QStringLiteral("en"));
        QCOMPARE(SpeechLanguage::resolve(std::nullopt, "Haus"), QStringLiteral("en"));
        QCOMPARE(SpeechLanguage::resolve(QString(), QString::fromUtf8("дом")), QStringLiteral("ru"));
        QCOMPARE(SpeechLanguage::resolve(std::nullopt, "123"), QStringLiteral("en"));
    }

    void scriptGuess_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Opt>("language");
        QTest::newRow("digits and punctuation") << "12, 34!" << Opt();
        QTest::newRow("white space") << " \n\t" << Opt();
        QTest::newRow("one kana among kanji") << QString::fromUtf8("漢字漢字の") << Opt("ja");
        QTest::newRow("hangul") << QString::fromUtf8("한국어") << Opt("ko");
        QTest::newRow("cyrillic") << QString::fromUtf8("Привет") << Opt("ru");
        QTest::newRow("arabic") << QString::fromUtf8("مرحبا") << Opt("ar");
        QTest::newRow("thai") << QString::fromUtf8("สวัสดี") << Opt("th");
        QTest::newRow("devanagari") << QString::fromUtf8("नमस्ते") << Opt("hi");
        QTest::newRow("latin with two han") << QString::fromUtf8("Hello world 中文") << Opt("zh-Hans");
        QTest::newRow("greek") << QString::fromUtf8("Καλημέρα") << Opt("en");
    }
    void scriptGuess() {
        QFETCH(QString, text);
        QFETCH(Opt, language);
        QCOMPARE(ScriptLanguage::guess(text), language);
    }
};

QTEST_GUILESS_MAIN(TestTranslationLanguagePolicy)
#include "tst_translation_LanguagePolicy.moc"
