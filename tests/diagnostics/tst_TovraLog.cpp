#include "diagnostics/TovraLog.h"
#include "support/ScopedOverrides.h"

#include <QTest>

using Facts = TovraLog::RunningAppFacts;
Q_DECLARE_METATYPE(std::optional<TovraLog::RunningAppFacts>)

class TestTovraLog : public QObject {
    Q_OBJECT
private slots:
    void areaPrefixesKeepFormatCharacters();
    void runningAppDescription_data();
    void runningAppDescription();
};

void TestTovraLog::areaPrefixesKeepFormatCharacters() {
    ScopedSystemLog log;
    TovraLog::paste(QStringLiteral("100% %s %n %@"));
    TovraLog::key(QStringLiteral("%1 %2"));
    TovraLog::app(QStringLiteral("{appName} %d"));
    QCOMPARE(log.lines(), (QStringList{"[Tovra][Paste] 100% %s %n %@", "[Tovra][Key] %1 %2",
                                       "[Tovra][App] {appName} %d"}));
}

void TestTovraLog::runningAppDescription_data() {
    QTest::addColumn<std::optional<Facts>>("app");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << std::optional<Facts>() << "nil";
    QTest::newRow("full") << std::optional(Facts{"Brenza", "app.tovra.brenza", 4242, true, false})
                          << "Brenza (app.tovra.brenza) pid=4242 active=true terminated=false";
    QTest::newRow("no identifier") << std::optional(Facts{"xterm", std::nullopt, 7, false, true})
                                   << "xterm (?) pid=7 active=false terminated=true";
    QTest::newRow("no name") << std::optional(Facts{std::nullopt, "org.example", 1, false, false})
                             << "? (org.example) pid=1 active=false terminated=false";
}

void TestTovraLog::runningAppDescription() {
    QFETCH(std::optional<Facts>, app);
    QFETCH(QString, expected);
    QCOMPARE(TovraLog::runningAppDescription(app), expected);
}

QTEST_GUILESS_MAIN(TestTovraLog)
#include "tst_TovraLog.moc"
