#include "pasteboard/OwnPasteboardLedger.h"
#include "pasteboard/UTI.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using Entry = OwnPasteboardLedger::Entry;

class TestOwnPasteboardLedger : public QObject {
    Q_OBJECT
private slots:
    void registerReplacesAndAppends();
    void keepsTheNewest64();
    void forgetRemovesOnlyThatCount();
    void concurrentWritersKeepConsistentEntries();
    void markerTypes();
};

void TestOwnPasteboardLedger::registerReplacesAndAppends() {
    OwnPasteboardLedger ledger;
    QVERIFY(ledger.entries().isEmpty());
    ledger.registerChangeCount(5, OwnPasteboardWrite::transient);
    ledger.registerChangeCount(6, OwnPasteboardWrite::derived);
    // A count registered again moves to the end with its new kind.
    ledger.registerChangeCount(5, OwnPasteboardWrite::alreadyRecorded);
    QCOMPARE(ledger.entries(),
             (QList<Entry>{{6, OwnPasteboardWrite::derived}, {5, OwnPasteboardWrite::alreadyRecorded}}));
}

void TestOwnPasteboardLedger::keepsTheNewest64() {
    OwnPasteboardLedger ledger;
    for (qint64 count = 1; count <= 70; ++count)
        ledger.registerChangeCount(count, OwnPasteboardWrite::transient);
    const QList<Entry> entries = ledger.entries();
    QCOMPARE(entries.size(), 64);
    QCOMPARE(entries.first().changeCount, 7);
    QCOMPARE(entries.last().changeCount, 70);
}

void TestOwnPasteboardLedger::forgetRemovesOnlyThatCount() {
    OwnPasteboardLedger ledger;
    ledger.registerChangeCount(1, OwnPasteboardWrite::transient);
    ledger.registerChangeCount(2, OwnPasteboardWrite::transient);
    ledger.forgetChangeCount(1);
    ledger.forgetChangeCount(99);
    QCOMPARE(ledger.entries(), (QList<Entry>{{2, OwnPasteboardWrite::transient}}));
}

void TestOwnPasteboardLedger::concurrentWritersKeepConsistentEntries() {
    OwnPasteboardLedger ledger;
    QList<QFuture<void>> writers;
    for (int thread = 0; thread < 4; ++thread)
        writers.append(QtConcurrent::run([&ledger, thread] {
            for (qint64 i = 0; i < 500; ++i) {
                ledger.registerChangeCount(i % 80, OwnPasteboardWrite::derived);
                if (i % 7 == thread)
                    ledger.forgetChangeCount(i % 80);
            }
        }));
    for (auto& writer : writers)
        writer.waitForFinished();
    const QList<Entry> entries = ledger.entries();
    QVERIFY(entries.size() <= OwnPasteboardLedger::capacity);
    QSet<qint64> counts;
    for (const Entry& entry : entries)
        counts.insert(entry.changeCount);
    QCOMPARE(counts.size(), entries.size());
}

void TestOwnPasteboardLedger::markerTypes() {
    QCOMPARE(UTI::source, QStringLiteral("org.nspasteboard.source"));
    QCOMPARE(UTI::transient, QStringLiteral("org.nspasteboard.TransientType"));
}

QTEST_GUILESS_MAIN(TestOwnPasteboardLedger)
#include "tst_OwnPasteboardLedger.moc"
