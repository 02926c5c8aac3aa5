#include "core/clips/UTI.h"
#include "pasteboard/GeneralPasteboardSource.h"
#include "pasteboard/OwnPasteboardLedger.h"
#include "pasteboard/PasteboardReader.h"
#include "platform/fake/FakeActiveApplications.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/linux/SystemClock.h"
#include "support/MainLoopWatch.h"

#include <QtTest>
#include <atomic>

class TestGeneralPasteboardSource : public QObject {
    Q_OBJECT
private slots:
    void snapshotsFollowChanges();
    void sourceMarkerAndFrontmost();
    void concealedContentKeepsOnlyTheMarkers();
    void stalledOwnerLeavesTheMainThreadFree();
    void ledgerLookups();
    void systemClockSchedules();
};

void TestGeneralPasteboardSource::snapshotsFollowChanges() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    GeneralPasteboardSource source(pasteboard, applications);
    QCOMPARE(source.changeCount(), pasteboard.changeCount());
    const qint64 before = source.changeCount();
    pasteboard.simulateForeignWrite(
        {PasteboardItem({{UTI::fileURL, "file:///a"}}), PasteboardItem({{UTI::fileURL, "file:///b"}})});
    // The change counts once its content has arrived, through the event loop.
    QCOMPARE(source.changeCount(), before);
    QTRY_COMPARE(source.changeCount(), pasteboard.changeCount());
    const RawPasteboard raw = source.snapshot();
    QCOMPARE(raw.changeCount, pasteboard.changeCount());
    QCOMPARE(raw.representations,
             (Representations{{UTI::fileURL, "file:///a"}, {UTI::fileURL, "file:///b"}}));
    QCOMPARE(raw.source, std::nullopt);
    QCOMPARE(raw.frontmostBundleID, std::nullopt);
}

void TestGeneralPasteboardSource::sourceMarkerAndFrontmost() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    applications.setFrontmost(ApplicationIdentity{"Firefox", "Firefox Web Browser"});
    applications.setName("org.example.Writer", "Writer");
    GeneralPasteboardSource source(pasteboard, applications);
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "x"}})});
    QTRY_COMPARE(source.changeCount(), pasteboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
    QCOMPARE(source.snapshot().frontmostBundleID, QString("Firefox"));
    pasteboard.simulateForeignWrite(
        {PasteboardItem({{UTI::plainText, "x"}, {UTI::source, "org.example.Writer\n"}})});
    QTRY_COMPARE(source.changeCount(), pasteboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"org.example.Writer", "Writer"}));
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "x"}, {UTI::source, "not an id!"}})});
    QTRY_COMPARE(source.changeCount(), pasteboard.changeCount());
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
}

void TestGeneralPasteboardSource::concealedContentKeepsOnlyTheMarkers() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    GeneralPasteboardSource source(pasteboard, applications);
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "hunter2"}, {UTI::concealed, ""}})});
    QTRY_COMPARE(source.changeCount(), pasteboard.changeCount());
    QCOMPARE(source.snapshot().representations, (Representations{{UTI::concealed, ""}}));
    QVERIFY(!PasteboardReader{}.makeClip(source.snapshot(), {}, QDateTime::currentDateTimeUtc()));
}

void TestGeneralPasteboardSource::stalledOwnerLeavesTheMainThreadFree() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    applications.setFrontmost(ApplicationIdentity{"Editor", "Editor"});
    GeneralPasteboardSource source(pasteboard, applications);
    QList<qint64> published;
    source.onSnapshot = [&](const RawPasteboard& raw) { published.append(raw.changeCount); };
    // The look at construction arrives through the event loop too.
    QTRY_COMPARE(published, QList<qint64>{pasteboard.changeCount()});
    published.clear();

    pasteboard.holdReads(); // the owner does not answer
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "slow"}})});
    const qint64 slow = pasteboard.changeCount();
    applications.setFrontmost(ApplicationIdentity{"Terminal", "Terminal"});
    MainLoopWatch watch;
    QTest::qWait(200);
    QVERIFY2(watch.longestGapMilliseconds() <= 50, qPrintable(watch.describe()));
    QCOMPARE(pasteboard.heldReads(), 1);
    QVERIFY(source.changeCount() < slow);
    QVERIFY(published.isEmpty());

    pasteboard.releaseReads();
    QTRY_COMPARE(source.changeCount(), slow);
    QCOMPARE(published, QList<qint64>{slow});
    const RawPasteboard raw = source.snapshot();
    QCOMPARE(raw.representations, (Representations{{UTI::plainText, "slow"}}));
    // Attributed to the application in front when the copy happened.
    QCOMPARE(raw.frontmostBundleID, QString("Editor"));
}

void TestGeneralPasteboardSource::ledgerLookups() {
    OwnPasteboardLedger ledger;
    QCOMPARE(ledger.kindForChangeCount(1), std::nullopt);
    ledger.registerChangeCount(7, OwnPasteboardWrite::transient);
    ledger.registerChangeCount(7, OwnPasteboardWrite::derived);
    QCOMPARE(ledger.kindForChangeCount(7), OwnPasteboardWrite::derived);
    for (qint64 count = 100; count < 163; ++count)
        ledger.registerChangeCount(count, OwnPasteboardWrite::alreadyRecorded);
    QCOMPARE(ledger.kindForChangeCount(7), OwnPasteboardWrite::derived);
    ledger.registerChangeCount(163, OwnPasteboardWrite::alreadyRecorded);
    QCOMPARE(ledger.kindForChangeCount(7), std::nullopt);
    ledger.forgetChangeCount(163);
    QCOMPARE(ledger.kindForChangeCount(163), std::nullopt);
    QCOMPARE(ledger.kindForChangeCount(100), OwnPasteboardWrite::alreadyRecorded);
}

void TestGeneralPasteboardSource::systemClockSchedules() {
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

QTEST_GUILESS_MAIN(TestGeneralPasteboardSource)
#include "tst_GeneralPasteboardSource.moc"
