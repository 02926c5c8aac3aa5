#include "core/clips/UTI.h"
#include "pasteboard/GeneralPasteboardSource.h"
#include "pasteboard/OwnPasteboardLedger.h"
#include "pasteboard/PasteboardReader.h"
#include "platform/fake/FakeActiveApplications.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/linux/SystemClock.h"

#include <QtTest>
#include <atomic>

class TestGeneralPasteboardSource : public QObject {
    Q_OBJECT
private slots:
    void snapshotsFollowChanges();
    void sourceMarkerAndFrontmost();
    void concealedContentKeepsOnlyTheMarkers();
    void ledgerLookups();
    void systemClockSchedules();
};

void TestGeneralPasteboardSource::snapshotsFollowChanges() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    GeneralPasteboardSource source(pasteboard, applications);
    QCOMPARE(source.changeCount(), pasteboard.changeCount());
    pasteboard.simulateForeignWrite(
        {PasteboardItem({{UTI::fileURL, "file:///a"}}), PasteboardItem({{UTI::fileURL, "file:///b"}})});
    QCOMPARE(source.changeCount(), pasteboard.changeCount());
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
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
    QCOMPARE(source.snapshot().frontmostBundleID, QString("Firefox"));
    pasteboard.simulateForeignWrite(
        {PasteboardItem({{UTI::plainText, "x"}, {UTI::source, "org.example.Writer\n"}})});
    QCOMPARE(source.snapshot().source, (SourceApp{"org.example.Writer", "Writer"}));
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "x"}, {UTI::source, "not an id!"}})});
    QCOMPARE(source.snapshot().source, (SourceApp{"Firefox", "Firefox Web Browser"}));
}

void TestGeneralPasteboardSource::concealedContentKeepsOnlyTheMarkers() {
    FakePasteboard pasteboard;
    FakeActiveApplications applications;
    GeneralPasteboardSource source(pasteboard, applications);
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "hunter2"}, {UTI::concealed, ""}})});
    QCOMPARE(source.snapshot().representations, (Representations{{UTI::concealed, ""}}));
    QVERIFY(!PasteboardReader{}.makeClip(source.snapshot(), {}, QDateTime::currentDateTimeUtc()));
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
