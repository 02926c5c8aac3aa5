// The toolbar's read-outs and status lines.
#include "editor/toolbar/ToolbarTexts.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"

#include <QTest>
#include <limits>

using OCRState = AnnotationEditorController::OCRState;
using TranslateState = AnnotationEditorController::TranslateState;
Q_DECLARE_METATYPE(TranslateState)

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

class TestToolbarTexts : public QObject {
    Q_OBJECT
private slots:
    void readouts_data();
    void readouts();
    void roundedWhole();
    void ocrStatus();
    void translateStatus_data();
    void translateStatus();
    void captions();
};

void TestToolbarTexts::readouts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("opacity"); // the dial's value text; empty for none
    QTest::newRow("cut, not rounded") << 2.9 << "2"
                                      << "290%"
                                      << "";
    QTest::newRow("just below a whole") << 39.99 << "39"
                                        << "3999%"
                                        << "";
    QTest::newRow("negative cut toward zero") << -2.9 << "-2"
                                              << "-290%"
                                              << "-290%";
    QTest::newRow("half percent away from zero") << 0.125 << "0"
                                                 << "13%"
                                                 << "13%";
    QTest::newRow("one percent") << 0.01 << "0"
                                 << "1%"
                                 << "1%";
    QTest::newRow("veil maximum") << 0.95 << "0"
                                  << "95%"
                                  << "95%";
    QTest::newRow("magnifier tenths") << 2.3 << "2"
                                      << "230%"
                                      << "";
    QTest::newRow("rounds up to 100") << 0.996 << "0"
                                      << "100%"
                                      << "";
    QTest::newRow("rounds to 99") << 0.994 << "0"
                                  << "99%"
                                  << "99%";
    QTest::newRow("not a number") << notANumber << ""
                                  << ""
                                  << "";
    QTest::newRow("infinite") << inf << ""
                              << ""
                              << "";
    QTest::newRow("negative infinite") << -inf << ""
                                       << ""
                                       << "";
    QTest::newRow("beyond whole numbers") << 1e300 << ""
                                          << ""
                                          << "";
}

void TestToolbarTexts::readouts() {
    QFETCH(double, value);
    QFETCH(QString, whole);
    QFETCH(QString, percent);
    QFETCH(QString, opacity);
    QCOMPARE(ToolbarTexts::cutReadout(value), whole);
    QCOMPARE(ToolbarTexts::percentReadout(value), percent);
    QCOMPARE(ToolbarTexts::opacityValueText(value).value_or(QString()), opacity);
}

void TestToolbarTexts::roundedWhole() {
    QCOMPARE(ToolbarTexts::roundedWhole(12.5), std::optional<long long>(13));
    QCOMPARE(ToolbarTexts::roundedWhole(12.4), std::optional<long long>(12));
    QCOMPARE(ToolbarTexts::roundedWhole(-12.5), std::optional<long long>(-13));
    QCOMPARE(ToolbarTexts::roundedWhole(std::nullopt), std::nullopt);
    QCOMPARE(ToolbarTexts::roundedWhole(notANumber), std::nullopt);
}

void TestToolbarTexts::ocrStatus() {
    using Case = OCRState::Case;
    QCOMPARE(ToolbarTexts::ocrStatusText({Case::idle, false}), L(QStringLiteral("annotation.ocr.running")));
    QCOMPARE(ToolbarTexts::ocrStatusText({Case::running, false}),
             L(QStringLiteral("annotation.ocr.running")));
    QCOMPARE(ToolbarTexts::ocrStatusText({Case::ready, true}), L(QStringLiteral("annotation.ocr.hint")));
    QCOMPARE(ToolbarTexts::ocrStatusText({Case::ready, false}), L(QStringLiteral("annotation.ocr.none")));
}

void TestToolbarTexts::translateStatus_data() {
    using Case = TranslateState::Case;
    QTest::addColumn<TranslateState>("state");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<QString>("expected");
    auto make = [](Case c) {
        TranslateState state;
        state.state = c;
        return state;
    };
    const auto running = make(Case::running);
    QTest::newRow("idle") << TranslateState{} << 0 << L(QStringLiteral("annotation.translate.idle"));
    QTest::newRow("running at 0 s") << running << 0 << L(QStringLiteral("annotation.translate.running"));
    QTest::newRow("running at 1 s") << running << 1 << L(QStringLiteral("annotation.translate.running"));
    QTest::newRow("running at 2 s") << running << 2
                                    << L(QStringLiteral("annotation.translate.running.elapsed"), 2);
    auto ready = make(Case::ready);
    ready.count = 4;
    ready.pairLabel = QStringLiteral("German → English");
    ready.engine = QStringLiteral("Apertium");
    const QString readyText =
        L(QStringLiteral("annotation.translate.ready"), 4, ready.pairLabel, ready.engine);
    QTest::newRow("ready") << ready << 0 << readyText;
    auto overflow = ready;
    overflow.overflow = 3;
    QTest::newRow("ready with overflow")
        << overflow << 0
        << readyText + QStringLiteral(" · ") + L(QStringLiteral("annotation.translate.overflow"), 3);
    auto pack = make(Case::needsLanguagePack);
    pack.target = QStringLiteral("de");
    QTest::newRow("pack, unknown source")
        << pack << 0
        << L(QStringLiteral("translate.error.packMissing"), QStringLiteral("?"),
             LanguageDisplayName::of(QStringLiteral("de")));
    auto failed = make(Case::failed);
    failed.message = QStringLiteral("The service said no.");
    QTest::newRow("failed, verbatim") << failed << 0 << failed.message;
}

void TestToolbarTexts::translateStatus() {
    QFETCH(TranslateState, state);
    QFETCH(int, elapsed);
    QFETCH(QString, expected);
    QCOMPARE(ToolbarTexts::translateStatusText(state, elapsed), expected);
}

void TestToolbarTexts::captions() {
    QCOMPARE(ToolbarTexts::captioned(QStringLiteral("Save"), QStringLiteral("Ctrl+S")),
             QStringLiteral("Save (Ctrl+S)"));
    QCOMPARE(ToolbarTexts::captioned(QStringLiteral("Fill"), std::nullopt), QStringLiteral("Fill"));
    QCOMPARE(ToolbarTexts::keyHint(ToolbarTexts::Keys::s, ToolbarTexts::Keys::command),
             QStringLiteral("Ctrl+S"));
    QCOMPARE(ToolbarTexts::keyHint(ToolbarTexts::Keys::escape), QStringLiteral("Esc"));
    QCOMPARE(ToolbarTexts::keyHint(ToolbarTexts::Keys::returnKey), QStringLiteral("Return"));
}

QTEST_MAIN(TestToolbarTexts)
#include "tst_toolbar_texts.moc"
