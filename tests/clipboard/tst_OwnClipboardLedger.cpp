#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using Entry = OwnClipboardLedger::Entry;

class TestOwnClipboardLedger : public QObject {
    Q_OBJECT
private slots:
    void registerReplacesAndAppends();
    void keepsTheNewest64();
    void forgetRemovesOnlyThatCount();
    void concurrentWritersKeepConsistentEntries();
    void markerTypes();
};

void TestOwnClipboardLedger::registerReplacesAndAppends() {
    OwnClipboardLedger ledger;
    QVERIFY(ledger.entries().isEmpty());
    ledger.registerChangeCount(5, OwnClipboardWrite::transient);
    ledger.registerChangeCount(6, OwnClipboardWrite::derived);
    // A count registered again moves to the end with its new kind.
    ledger.registerChangeCount(5, OwnClipboardWrite::alreadyRecorded);
    QCOMPARE(ledger.entries(),
             (QList<Entry>{{6, OwnClipboardWrite::derived}, {5, OwnClipboardWrite::alreadyRecorded}}));
}

void TestOwnClipboardLedger::keepsTheNewest64() {
    OwnClipboardLedger ledger;
    for (qint64 count = 1; count <= 70; ++count)
        ledger.registerChangeCount(count, OwnClipboardWrite::transient);
    const QList<Entry> entries = ledger.entries();
    QCOMPARE(entries.size(), 64);
    QCOMPARE(entries.first().changeCount, 7);
    QCOMPARE(entries.last().changeCount, 70);
}

void TestOwnClipboardLedger::forgetRemovesOnlyThatCount() {
    OwnClipboardLedger ledger;
    ledger.registerChangeCount(1, OwnClipboardWrite::transient);
    ledger.registerChangeCount(2, OwnClipboardWrite::transient);
    ledger.forgetChangeCount(1);
    ledger.forgetChangeCount(99);
    QCOMPARE(ledger.entries(), (QList<Entry>{{2, OwnClipboardWrite::transient}}));
}

void TestOwnClipboardLedger::concurrentWritersKeepConsistentEntries() {
    OwnClipboardLedger ledger;
    QList<QFuture<void>> writers;
    for (int thread = 0; thread < 4; ++thread)
        writers.append(QtConcurrent::run([&ledger, thread] {
            for (qint64 i = 0; i < 500; ++i) {
                ledger.registerChangeCount(i % 80, OwnClipboardWrite::derived);
                if (i % 7 == thread)
                    ledger.forgetChangeCount(i % 80);
            }
        }));
    for (auto& writer : writers)
        writer.waitForFinished();
    const QList<Entry> entries = ledger.entries();
    QVERIFY(entries.size() <= OwnClipboardLedger::capacity);
    QSet<qint64> counts;
    for (const Entry& entry : entries)
        counts.insert(entry.changeCount);
    QCOMPARE(counts.size(), entries.size());
}

void TestOwnClipboardLedger::markerTypes() {
    QCOMPARE(ClipboardTypes::source, QStringLiteral("org.nspasteboard.source"));
    QCOMPARE(ClipboardTypes::transient, QStringLiteral("org.nspasteboard.TransientType"));
}

QTEST_GUILESS_MAIN(TestOwnClipboardLedger)
#include "tst_OwnClipboardLedger.moc"
