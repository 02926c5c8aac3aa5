#include "TranslationFakes.h"
#include "shared/build/BuildTarget.h"
#include "translation/TranslationDiagnostics.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace D = TranslationDiagnostics;

class TestTranslationDiagnostics : public QObject {
    Q_OBJECT

    QStringList echoed;

    QString logText() const {
        QFile file(D::logURL());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void init() {
        QFile::remove(D::logURL());
        D::resetForTesting();
        echoed.clear();
        D::setEchoForTesting([this](const QString& line) { echoed.append(line); });
    }
    void cleanup() { D::setEchoForTesting(nullptr); }

    void firstLineCreatesFileWithHeader() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        QVERIFY(D::logURL().endsWith("/Brenza/translation.log"));
        QVERIFY(D::logURL().startsWith(qEnvironmentVariable("XDG_STATE_HOME")));
        D::write("first");
        D::note("second");
        const QStringList lines = logText().split('\n');
        QCOMPARE(lines.value(0), QString());
        QVERIFY2(QRegularExpression(R"(^=== session \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ Brenza .+ \(.+\) ===$)")
                     .match(lines.value(1))
                     .hasMatch(),
                 qPrintable(lines.value(1)));
        QVERIFY(QRegularExpression(R"(^\d\d:\d\d:\d\d\.\d{3} first$)").match(lines.value(2)).hasMatch());
        QVERIFY(lines.value(3).endsWith(" note  second"));
        QCOMPARE(logText().count("=== session"), 1);
        QCOMPARE(echoed, (QStringList{"[Tovra][Translate] first\n", "[Tovra][Translate] note  second\n"}));
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void sizeCap() {
        const QString big(4 * 1024 * 1024 - 100, 'x');
        D::write(big);
        D::write(QString(200, 'y'));
        D::write("short");
        const QString text = logText();
        QVERIFY(text.contains(big));
        QVERIFY(!text.contains(QString(200, 'y')));
        QVERIFY(text.contains(" short\n"));
        QCOMPARE(echoed.size(), 3);
    }

    void runLines() {
        ScopedEnvironment environment;
        environment->providerList = {};
        environment->target = "de";
        const auto run = D::begin("editor", *environment);
        QCOMPARE(run->id(), 1);
        QCOMPARE(D::begin("region", *environment)->id(), 2);
        QVERIFY(
            QRegularExpression(
                R"(run#1 BEGIN editor  provider=on-device \(apertium\) target=de secondary=ask os=\d+\.\d+\.\d+)")
                .match(echoed.first())
                .hasMatch());
        run->stage(QString(26, 'n'), "exact");
        run->stage("short", "detail");
        QVERIFY(echoed.at(2).contains(QString(26, 'n') + " +"));
        QVERIFY(QRegularExpression(R"(run#1 short {21} \+ {0,6}\d+ms  Δ {0,6}\d+ms  detail\n$)")
                    .match(echoed.at(3))
                    .hasMatch());
        run->end("done");
        QVERIFY(echoed.last().endsWith("TOTAL      done \n"));
        QVERIFY(echoed.last().contains("run#1 END" + QString(23, ' ') + " +"));
    }

    void totals() {
        D::global("keychainReads", 2);
        D::global("unchanged", 1);
        D::global("shrinks", 5);
        const auto run = D::begin("settings.test", *TranslationEnvironment::unavailable());
        run->addTime("sample", 0.008);
        run->addTime("fit", 0.0124);
        run->count("blocks", 3);
        run->count("blocks", 1);
        D::global("keychainReads", 1);
        D::global("keychainMs", 12.4);
        D::global("shrinks", -1);
        D::global("fresh", 2.7);
        run->end("cancelled");
        QVERIFY2(echoed.last().endsWith("TOTAL      cancelled [fit=12ms sample=8ms blocks=4 fresh=2 "
                                        "keychainMs=12ms keychainReads=1]\n"),
                 qPrintable(echoed.last()));
    }

    void staticFormsAndMeasure() {
        D::RunPointer none;
        D::stage(none, "x", "y");
        D::addTime(none, "t", 1);
        D::count(none, "c", 1);
        QCOMPARE(D::measure(none, "m", "", [] { return 7; }), 7);
        QVERIFY(echoed.isEmpty());
        const auto run = D::begin("region", *TranslationEnvironment::unavailable());
        QCOMPARE(D::measure(run, "measured", "", [] { return 1; }), 1);
        QVERIFY(QRegularExpression(R"(measured +\+.*  \d+\.\dms\n$)").match(echoed.last()).hasMatch());
        D::measure(run, "given", "the detail", [] {});
        QVERIFY(echoed.last().endsWith("  the detail\n"));
        const qsizetype before = echoed.size();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, D::measure(run, "throws", "", []() -> int {
                                     throw std::runtime_error("no");
                                 }));
        QCOMPARE(echoed.size(), before);
    }
};

QTEST_GUILESS_MAIN(TestTranslationDiagnostics)
#include "tst_Diagnostics.moc"
