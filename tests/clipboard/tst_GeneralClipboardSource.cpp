#include "clipboard/ClipboardReader.h"
#include "clipboard/GeneralClipboardSource.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeActiveApplications.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/linux/SystemClock.h"
#include "support/MainLoopWatch.h"

#include <QTest>
#include <atomic>

class TestGeneralClipboardSource : public QObject {
    Q_OBJECT
private slots:
    void snapshotsFollowChanges();
    void sourceMarkerAndActiveApp();
    void concealedContentKeepsOnlyTheMarkers();
    void stalledOwnerLeavesTheMainThreadFree();
    void ledgerLookups();
    void systemClockSchedules();
};

void TestGeneralClipboardSource::snapshotsFollowChanges() {
    FakeClipboard clipboard;
    FakeActiveApplications applications;
    GeneralClipboardSource source(clipboard, applications);
    QCOMPARE(source.changeCount(), clipboard.changeCount());
    const qint64 before = source.changeCount();
    clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::fileURL, "file:///a"}}),
                                    ClipboardItem({{ClipboardTypes::fileURL, "file:///b"}})});
    // The change counts once its content has arrived, through the event loop.
    QCOMPARE(source.changeCount(), before);
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    const RawClipboard raw = source.snapshot();
    QCOMPARE(raw.changeCount, clipboard.changeCount());
    QCOMPARE(raw.representations, (Representations{{ClipboardTypes::fileURL, "file:///a"},
                                                   {ClipboardTypes::fileURL, "file:///b"}}));
    QCOMPARE(raw.source, std::nullopt);
    QCOMPARE(raw.activeApplicationID, std::nullopt);
}

void TestGeneralClipboardSource::sourceMarkerAndActiveApp() {
    FakeClipboard clipboard;
    FakeActiveApplications applications;
    applications.setActiveApp(ApplicationIdentity{"Firefox", "Firefox Web Browser"});
    applications.setName("org.example.Writer", "Writer");
    GeneralClipboardSource source(clipboard, applications);
    clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "x"}})});
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
    QCOMPARE(source.snapshot().activeApplicationID, QString("Firefox"));
    clipboard.simulateForeignWrite({ClipboardItem(
        {{ClipboardTypes::plainText, "x"}, {ClipboardTypes::source, "org.example.Writer\n"}})});
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"org.example.Writer", "Writer"}));
    clipboard.simulateForeignWrite(
        {ClipboardItem({{ClipboardTypes::plainText, "x"}, {ClipboardTypes::source, "not an id!"}})});
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
}

void TestGeneralClipboardSource::concealedContentKeepsOnlyTheMarkers() {
    FakeClipboard clipboard;
    FakeActiveApplications applications;
    GeneralClipboardSource source(clipboard, applications);
    clipboard.simulateForeignWrite(
        {ClipboardItem({{ClipboardTypes::plainText, "hunter2"}, {ClipboardTypes::concealed, ""}})});
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    QCOMPARE(source.snapshot().representations, (Representations{{ClipboardTypes::concealed, ""}}));
    QVERIFY(!ClipboardReader{}.makeClip(source.snapshot(), {}, QDateTime::currentDateTimeUtc()));
}

void TestGeneralClipboardSource::stalledOwnerLeavesTheMainThreadFree() {
    FakeClipboard clipboard;
    FakeActiveApplications applications;
    applications.setActiveApp(ApplicationIdentity{"Editor", "Editor"});
    GeneralClipboardSource source(clipboard, applications);
    QList<qint64> published;
    source.onSnapshot = [&](const RawClipboard& raw) { published.append(raw.changeCount); };
    // The look at construction arrives through the event loop too.
    QTRY_COMPARE(published, QList<qint64>{clipboard.changeCount()});
    published.clear();

    clipboard.holdReads(); // the owner does not answer
    clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "slow"}})});
    const qint64 slow = clipboard.changeCount();
    applications.setActiveApp(ApplicationIdentity{"Terminal", "Terminal"});
    // The owner says nothing for half a second: a wait for it on the main thread would hold
    // the loop all that time, where a busy machine only delays a firing here and there.
    MainLoopWatch watch;
    QTest::qWait(500);
    QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    QCOMPARE(clipboard.heldReads(), 1);
    QVERIFY(source.changeCount() < slow);
    QVERIFY(published.isEmpty());

    clipboard.releaseReads();
    QTRY_COMPARE(source.changeCount(), slow);
    QCOMPARE(published, QList<qint64>{slow});
    const RawClipboard raw = source.snapshot();
    QCOMPARE(raw.representations, (Representations{{ClipboardTypes::plainText, "slow"}}));
    // Attributed to the application in front when the copy happened.
    QCOMPARE(raw.activeApplicationID, QString("Editor"));
}

void TestGeneralClipboardSource::ledgerLookups() {
    OwnClipboardLedger ledger;
    QCOMPARE(ledger.kindForChangeCount(1), std::nullopt);
    ledger.registerChangeCount(7, OwnClipboardWrite::transient);
    ledger.registerChangeCount(7, OwnClipboardWrite::derived);
    QCOMPARE(ledger.kindForChangeCount(7), OwnClipboardWrite::derived);
    for (qint64 count = 100; count < 163; ++count)
        ledger.registerChangeCount(count, OwnClipboardWrite::alreadyRecorded);
    QCOMPARE(ledger.kindForChangeCount(7), OwnClipboardWrite::derived);
    ledger.registerChangeCount(163, OwnClipboardWrite::alreadyRecorded);
    QCOMPARE(ledger.kindForChangeCount(7), std::nullopt);
    ledger.forgetChangeCount(163);
    QCOMPARE(ledger.kindForChangeCount(163), std::nullopt);
    QCOMPARE(ledger.kindForChangeCount(100), OwnClipboardWrite::alreadyRecorded);
}

void TestGeneralClipboardSource::systemClockSchedules() {
    SystemClock clock;
    std::atomic<int> ran = 0;
    clock.schedule(0.05, [&] { ++ran; }).cancel();
    clock.schedule(0.01, [&] { ran += 10; });
    const double start = clock.uptime();
    QTRY_COMPARE(ran.load(), 10);
    QTest::qWait(100);
    QCOMPARE(ran.load(), 10);
    QVERIFY(clock.uptime() - start >= 0.01);
}

QTEST_GUILESS_MAIN(TestGeneralClipboardSource)
#include "tst_GeneralClipboardSource.moc"
