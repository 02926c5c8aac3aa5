#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/linux/FilePreferencesStore.h"
#include "support/FaultInjection.h"
#include "support/ScopedOverrides.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

class TestPreferencesStore : public QObject {
    Q_OBJECT
private slots:
    void typedReadsKeepKindsApart();
    void registrationDomainAnswersButIsNeverStored();
    void fileRoundTripKeepsEveryKind();
    void unreadableFileIsMovedAsideAndStoreStartsEmpty_data();
    void unreadableFileIsMovedAsideAndStoreStartsEmpty();
    void badValueIsSkippedAndOtherKeysKept_data();
    void badValueIsSkippedAndOtherKeysKept();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();
    void writesAreCoalescedIntoOneSave();
    void fileWriteWaitsAndFoldsInLaterChanges();
    void qtTimerWritesWithoutAScheduler();
    void pendingChangesAreWrittenWhenFlushed_data();
    void pendingChangesAreWrittenWhenFlushed();
};

namespace {
// What the file holds now; empty when it is not there.
QVariantMap onDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FilePreferencesStore::decode(file.readAll()).value_or(QVariantMap());
}
} // namespace

void TestPreferencesStore::typedReadsKeepKindsApart() {
    InMemoryPreferencesStore d;
    d.setString("text", "7");
    d.setInteger("int", 7);
    d.setDouble("double", 2.75);
    d.setBool("bool", true);
    // Strings are never parsed as numbers.
    QCOMPARE(d.integerForKey("text"), 0);
    QCOMPARE(d.boolForKey("text"), false);
    QCOMPARE(d.stringForKey("text"), std::optional<QString>("7"));
    // Numbers convert among themselves.
    QCOMPARE(d.integerForKey("double"), 2);
    QCOMPARE(d.doubleForKey("int"), 7.0);
    QCOMPARE(d.integerForKey("bool"), 1);
    QCOMPARE(d.stringForKey("int"), std::nullopt);
    QCOMPARE(d.dataForKey("text"), std::nullopt);
    QCOMPARE(d.integerForKey("missing"), 0);
    d.setDouble("huge", 1e300);
    QCOMPARE(d.integerForKey("huge"), 0);
    d.setDouble("nan", std::nan(""));
    QCOMPARE(d.integerForKey("nan"), 0);
}

void TestPreferencesStore::registrationDomainAnswersButIsNeverStored() {
    InMemoryPreferencesStore d;
    d.registerDefaults({{"flag", true}, {"count", qlonglong(3)}});
    QCOMPARE(d.boolForKey("flag"), true);
    QCOMPARE(d.integerForKey("count"), 3);
    QVERIFY(d.storedKeys().isEmpty());
    d.setInteger("count", 9);
    QCOMPARE(d.integerForKey("count"), 9);
    d.removeObject("count");
    QCOMPARE(d.integerForKey("count"), 3);
}

void TestPreferencesStore::fileRoundTripKeepsEveryKind() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/defaults.json");
    const QVariantMap dict{{"inner", qlonglong(-4)}, {"name", QString("x")}};
    {
        FilePreferencesStore d(path);
        d.setBool("b", true);
        d.setInteger("i", std::numeric_limits<qint64>::max());
        d.setDouble("d", 0.1);
        d.setDouble("inf", INFINITY);
        d.setString("s", QString::fromUtf8("日本語 \"quoted\""));
        d.setData("data", QByteArray("\x00\xff\x10", 3));
        d.setObject("array", QVariantList{true, qlonglong(2), QString("three")});
        d.setObject("dict", dict);
    }
    FilePreferencesStore reloaded(path);
    QCOMPARE(reloaded.storedObjectForKey("b")->typeId(), QMetaType::Bool);
    QCOMPARE(reloaded.integerForKey("i"), std::numeric_limits<qint64>::max());
    QCOMPARE(reloaded.doubleForKey("d"), 0.1);
    QVERIFY(std::isinf(reloaded.doubleForKey("inf")));
    QCOMPARE(*reloaded.stringForKey("s"), QString::fromUtf8("日本語 \"quoted\""));
    QCOMPARE(*reloaded.dataForKey("data"), QByteArray("\x00\xff\x10", 3));
    const QVariantList array = reloaded.objectForKey("array")->toList();
    QCOMPARE(array.size(), 3);
    QCOMPARE(PreferencesStore::kindOf(array.at(0)), PreferencesStore::Kind::Bool);
    QCOMPARE(PreferencesStore::kindOf(array.at(1)), PreferencesStore::Kind::Integer);
    QCOMPARE(reloaded.objectForKey("dict")->toMap(), dict);
}

void TestPreferencesStore::unreadableFileIsMovedAsideAndStoreStartsEmpty_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not json") << QByteArray("{{{ not json");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("wrong format") << QByteArray(R"({"format":"other","values":{}})");
    QTest::newRow("values not an object") << QByteArray(R"({"format":"brenza-defaults","values":[1]})");
    QByteArray random(4096, Qt::Uninitialized);
    quint32 state = 0x9e3779b9;
    for (char& byte : random) {
        state = state * 1664525 + 1013904223;
        byte = char(state >> 24);
    }
    QTest::newRow("random bytes") << random;
}

void TestPreferencesStore::unreadableFileIsMovedAsideAndStoreStartsEmpty() {
    QFETCH(QByteArray, contents);
    ScopedSystemLog log;
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    {
        FilePreferencesStore d(path);
        QVERIFY(d.storedKeys().isEmpty());
        QVERIFY(!d.setAsidePath().isEmpty());
        QFile aside(d.setAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), contents);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith("[Tovra] settings file"));
        d.setInteger("after", 1);
    }
    FilePreferencesStore reloaded(path);
    QCOMPARE(reloaded.integerForKey("after"), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestPreferencesStore::badValueIsSkippedAndOtherKeysKept_data() {
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("untagged number") << QByteArray("5");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("unknown kind") << QByteArray(R"({"colour":"red"})");
    QTest::newRow("two kinds") << QByteArray(R"({"bool":true,"int":"1"})");
    QTest::newRow("no kind") << QByteArray("{}");
    QTest::newRow("bool as text") << QByteArray(R"({"bool":"yes"})");
    QTest::newRow("int as number") << QByteArray(R"({"int":5})");
    QTest::newRow("int not a number") << QByteArray(R"({"int":"12x"})");
    QTest::newRow("int past 64 bits") << QByteArray(R"({"int":"99999999999999999999"})");
    QTest::newRow("double as word") << QByteArray(R"({"double":"big"})");
    QTest::newRow("string as number") << QByteArray(R"({"string":3})");
    QTest::newRow("data not base64") << QByteArray(R"({"data":"@@@"})");
    QTest::newRow("array not a list") << QByteArray(R"({"array":{}})");
    QTest::newRow("array with a bad element") << QByteArray(R"({"array":[{"bool":true},{"int":7}]})");
    QTest::newRow("dict with a bad member") << QByteArray(R"({"dict":{"a":{"string":"x"},"b":{"what":1}}})");
}

void TestPreferencesStore::badValueIsSkippedAndOtherKeysKept() {
    QFETCH(QByteArray, bad);
    ScopedSystemLog log;
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    const QByteArray contents = R"({"format":"brenza-defaults","version":1,"values":{)"
                                R"("before":{"int":"1"},"bad":)" +
                                bad + R"(,"after":{"string":"kept"}}})";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    {
        FilePreferencesStore d(path);
        QCOMPARE(d.storedKeys().size(), 2);
        QCOMPARE(d.integerForKey("before"), 1);
        QCOMPARE(d.stringForKey("after"), std::optional<QString>("kept"));
        QVERIFY(!d.storedObjectForKey("bad"));
        // The file stays where it is; the log names the key and keeps what it held.
        QVERIFY(d.setAsidePath().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"defaults.json"});
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(
            log.lines().first().startsWith(
                "[Tovra] settings file: skipped the value of \"bad\", of an unknown kind or a bad type: "),
            qPrintable(log.lines().first()));
        QVERIFY2(log.lines().first().endsWith(QString::fromUtf8(bad)), qPrintable(log.lines().first()));
        d.setBool("new", true);
    }
    FilePreferencesStore reloaded(path);
    QCOMPARE(reloaded.integerForKey("before"), 1);
    QCOMPARE(reloaded.stringForKey("after"), std::optional<QString>("kept"));
    QCOMPARE(reloaded.boolForKey("new"), true);
    QCOMPARE(reloaded.storedKeys().size(), 3);
}

void TestPreferencesStore::failedSaveKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("full file system") << "full";
}

void TestPreferencesStore::failedSaveKeepsThePreviousFile() {
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString folder = dir.filePath("config");
    const QString path = folder + "/defaults.json";
    ManualScheduler scheduler;
    FilePreferencesStore d(path, &scheduler);
    d.setString("name", "first");
    d.synchronize();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(before.contains("first"));

    ScopedSystemLog log;
    // Long enough that no part of it fits below the cap.
    d.setString("name", QString(4096, 'x'));
    {
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<FileSizeLimit> limit;
        if (fault == "read-only") {
            readOnly.emplace(folder);
            if (!readOnly->isReadOnly())
                QSKIP("the folder could not be made read-only for this user");
        } else {
            limit.emplace(before.size());
        }
        d.synchronize();
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"defaults.json"});
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith("[Tovra] settings file " + path + " could not be written"),
             qPrintable(log.lines().first()));
    // The change was not dropped: the next save, with the fault gone, writes it.
    d.synchronize();
    QCOMPARE(onDisk(path).value("name"), QVariant(QString(4096, 'x')));
}

void TestPreferencesStore::writesAreCoalescedIntoOneSave() {
    InMemoryPreferencesStore d;
    for (int i = 0; i < 50; ++i)
        d.setInteger(QString::number(i), i);
    QCOMPARE(d.saveCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(d.saveCount(), 1);
    d.synchronize();
    QCOMPARE(d.saveCount(), 1);
}

void TestPreferencesStore::fileWriteWaitsAndFoldsInLaterChanges() {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    ManualScheduler scheduler;
    FilePreferencesStore d(path, &scheduler);
    d.setDouble("radius", 6.0);
    scheduler.advance(0.2);
    QVERIFY(!QFile::exists(path));
    // Changes within the wait ride along with the first.
    d.setDouble("radius", 6.1);
    d.setBool("flag", true);
    scheduler.advance(0.06);
    QCOMPARE(onDisk(path), (QVariantMap{{"radius", 6.1}, {"flag", true}}));
    // The next change waits a full period again, counted from itself.
    scheduler.advance(1.0);
    d.setDouble("radius", 7.5);
    scheduler.advance(0.2);
    QCOMPARE(onDisk(path).value("radius"), QVariant(6.1));
    scheduler.advance(0.06);
    QCOMPARE(onDisk(path).value("radius"), QVariant(7.5));
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestPreferencesStore::qtTimerWritesWithoutAScheduler() {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    FilePreferencesStore d(path);
    d.setString("name", "x");
    QTRY_COMPARE_WITH_TIMEOUT(onDisk(path).value("name"), QVariant(QString("x")), 5000);
}

void TestPreferencesStore::pendingChangesAreWrittenWhenFlushed_data() {
    QTest::addColumn<QString>("flush");
    QTest::newRow("synchronize") << "synchronize";
    QTest::newRow("destructor") << "destructor";
    QTest::newRow("application quit") << "quit";
}

void TestPreferencesStore::pendingChangesAreWrittenWhenFlushed() {
    QFETCH(QString, flush);
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    // The clock never moves: only the flush can write.
    ManualScheduler scheduler;
    {
        FilePreferencesStore d(path, &scheduler);
        d.setInteger("delay", 10);
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(path));
        if (flush == "synchronize") {
            d.synchronize();
        } else if (flush == "quit") {
            // A real end of the event loop, as the program's own quit runs it.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        if (flush != "destructor")
            QCOMPARE(onDisk(path).value("delay"), QVariant(qlonglong(10)));
    }
    QCOMPARE(onDisk(path).value("delay"), QVariant(qlonglong(10)));
    // The wait that was begun finds nothing left to write.
    QFile::remove(path);
    scheduler.advance(1.0);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_PreferencesStore.moc"
