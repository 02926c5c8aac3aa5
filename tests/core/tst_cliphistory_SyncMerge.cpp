#include "core/cliphistory/SyncMergePolicy.h"

#include <QTest>
#include <functional>

using SyncMergePolicy::Resolution;

namespace {

using Edit = std::function<void(SyncItemSnapshot&)>;

SyncItemSnapshot base() {
    SyncItemSnapshot s;
    s.syncUUID = "uuid-1";
    s.kind = "text";
    s.subkind = "code";
    s.sourceBundle = "org.example.editor";
    s.preview = "hello";
    s.plainText = "hello";
    s.contentHash = "h1";
    s.byteSize = 5;
    s.isSnippet = false;
    s.snippetExpansionEnabled = false;
    s.ocrStatus = 0;
    s.createdAt = 100;
    s.updatedAt = 200;
    s.lastUsedAt = 150;
    s.originDevice = "dev-b";
    s.clocks = {200, 200, 200};
    s.reps = {{"public.utf8-plain-text", "hello", true}};
    s.contentComplete = true;
    s.assetState = 0;
    return s;
}

void newContent(SyncItemSnapshot& s) {
    s.contentHash = "h2";
    s.preview = "world";
    s.plainText = "world";
    s.byteSize = 50;
    s.reps = {{"public.utf8-plain-text", "world", true}};
    s.assetKey = QByteArray(32, 'k');
    s.assetState = 3;
    s.assetByteSize = 4096;
    s.thumbPNG = QByteArray();
}

} // namespace

class TestSyncMerge : public QObject {
    Q_OBJECT
private slots:
    // Each row edits the local and the remote copy of the base record and the expected
    // merged record (which starts from the local copy after its edit).
    void merges_data() {
        QTest::addColumn<Edit>("editLocal");
        QTest::addColumn<Edit>("editRemote");
        QTest::addColumn<Edit>("editExpected");
        QTest::addColumn<bool>("localWon");
        QTest::addColumn<bool>("remoteWonContent");
        const Edit none = [](SyncItemSnapshot&) {};

        QTest::newRow("identical copies") << none << none << none << false << false;

        QTest::newRow("remote content later, different") << none << Edit([](SyncItemSnapshot& r) {
            newContent(r);
            r.clocks.content = 300;
        }) << Edit([](SyncItemSnapshot& m) {
            newContent(m);
            m.clocks.content = 300;
        }) << false << true;

        QTest::newRow("remote content later, equal fields") << none << Edit([](SyncItemSnapshot& r) {
            r.clocks.content = 300;
            r.byteSize = 9;
        }) << Edit([](SyncItemSnapshot& m) {
            m.clocks.content = 300;
            m.byteSize = 9;
        }) << false << false;

        QTest::newRow("remote content clock absent, updatedAt later")
            << none << Edit([](SyncItemSnapshot& r) {
                   newContent(r);
                   r.clocks.content.reset();
                   r.updatedAt = 250;
               })
            << Edit([](SyncItemSnapshot& m) {
                   newContent(m);
                   m.clocks.content = 250;
                   m.updatedAt = 250;
               })
            << false << true;

        QTest::newRow("equal stamps, remote key sorts first") << none << Edit([](SyncItemSnapshot& r) {
            newContent(r);
            r.originDevice = "dev-a";
        }) << Edit([](SyncItemSnapshot& m) {
            newContent(m);
            m.originDevice = "dev-a";
        }) << false << true;

        QTest::newRow("equal stamps, local key sorts first")
            << Edit([](SyncItemSnapshot& l) { l.originDevice = "dev-a"; })
            << Edit([](SyncItemSnapshot& r) { newContent(r); }) << none << true << false;

        // "dev" + "z-uuid" sorts after "dev-b" + "uuid-1" although "dev" is a prefix of "dev-b".
        QTest::newRow("prefix device, keys decide") << none << Edit([](SyncItemSnapshot& r) {
            newContent(r);
            r.originDevice = "dev";
            r.syncUUID = "z";
        }) << Edit([](SyncItemSnapshot& m) { m.originDevice = "dev"; }) // the smaller device identifier
                                                    << true << false;

        QTest::newRow("asset 9 kept when content equal")
            << Edit([](SyncItemSnapshot& l) { l.assetState = 9; }) << Edit([](SyncItemSnapshot& r) {
                   r.clocks.content = 300;
                   r.assetState = 4;
               })
            << Edit([](SyncItemSnapshot& m) { m.clocks.content = 300; }) << false << false;

        QTest::newRow("asset 9 replaced when content differs") << Edit([](SyncItemSnapshot& l) {
            l.assetState = 9;
            l.assetByteSize = 7;
        }) << Edit([](SyncItemSnapshot& r) {
            r.clocks.content = 300;
            r.contentHash = "h2";
            r.assetState = 4;
        }) << Edit([](SyncItemSnapshot& m) {
            m.clocks.content = 300;
            m.contentHash = "h2";
            m.assetState = 4; // byte size stays local: the remote has none
        }) << false << true;

        QTest::newRow("local keeps content, larger remote asset state taken")
            << Edit([](SyncItemSnapshot& l) {
                   l.assetState = 2;
                   l.assetKey = "local";
               })
            << Edit([](SyncItemSnapshot& r) {
                   r.assetState = 3;
                   r.assetKey = "remote";
                   r.assetByteSize = 10;
               })
            << Edit([](SyncItemSnapshot& m) {
                   m.assetState = 3;
                   m.assetKey = "remote";
                   m.assetByteSize = 10;
               })
            << false << false;

        QTest::newRow("local key stays when remote has none")
            << Edit([](SyncItemSnapshot& l) {
                   l.assetState = 2;
                   l.assetKey = "local";
               })
            << Edit([](SyncItemSnapshot& r) { r.assetState = 3; })
            << Edit([](SyncItemSnapshot& m) { m.assetState = 3; }) << false << false;

        QTest::newRow("remote asset state 9 never taken this way")
            << Edit([](SyncItemSnapshot& l) { l.assetState = 2; }) << Edit([](SyncItemSnapshot& r) {
                   r.assetState = 9;
                   r.assetKey = "remote";
               })
            << none << false << false;

        QTest::newRow("smaller remote asset state not taken")
            << Edit([](SyncItemSnapshot& l) { l.assetState = 5; })
            << Edit([](SyncItemSnapshot& r) { r.assetState = 3; }) << none << false << false;

        QTest::newRow("local keeps different content")
            << Edit([](SyncItemSnapshot& l) { l.clocks.content = 300; })
            << Edit([](SyncItemSnapshot& r) { r.preview = "other"; }) << none << true << false;

        QTest::newRow("remote metadata later") << none << Edit([](SyncItemSnapshot& r) {
            r.clocks.metadata.reset();
            r.updatedAt = 260;
            r.isSnippet = true;
            r.snippetAbbreviation = "sig";
        }) << Edit([](SyncItemSnapshot& m) {
            m.clocks.metadata = 260;
            m.updatedAt = 260;
            m.isSnippet = true;
            m.snippetAbbreviation = "sig";
        }) << false << false;

        QTest::newRow("local metadata kept") << Edit([](SyncItemSnapshot& l) {
            l.clocks.metadata = 300;
            l.customTitle = "mine";
        }) << none << none << true << false;

        QTest::newRow("remote recognised text beats pending, content lost") << Edit([](SyncItemSnapshot& l) {
            l.clocks.content = 300;
        }) << Edit([](SyncItemSnapshot& r) {
            r.ocrStatus = 1;
            r.ocrText = "found";
        }) << Edit([](SyncItemSnapshot& m) {
            m.ocrStatus = 1;
            m.ocrText = "found";
        }) << false << false;

        QTest::newRow("local recognised text kept over pending")
            << Edit([](SyncItemSnapshot& l) {
                   l.ocrStatus = 1;
                   l.ocrText = "mine";
               })
            << Edit([](SyncItemSnapshot& r) { r.clocks.content = 300; })
            << Edit([](SyncItemSnapshot& m) { m.clocks.content = 300; }) << true << false;

        QTest::newRow("both done, remote content wins: remote text") << Edit([](SyncItemSnapshot& l) {
            l.ocrStatus = 1;
            l.ocrText = "a";
        }) << Edit([](SyncItemSnapshot& r) {
            r.clocks.content = 300;
            r.ocrStatus = 2;
            r.ocrText.reset();
        }) << Edit([](SyncItemSnapshot& m) {
            m.clocks.content = 300;
            m.ocrStatus = 2;
            m.ocrText.reset();
        }) << false << false;

        QTest::newRow("both done, local content wins: local text") << Edit([](SyncItemSnapshot& l) {
            l.ocrStatus = 1;
            l.ocrText = "a";
        }) << Edit([](SyncItemSnapshot& r) {
            r.ocrStatus = 1;
            r.ocrText = "b";
        }) << none << false << false;

        QTest::newRow("both done, different content: local text") << Edit([](SyncItemSnapshot& l) {
            l.ocrStatus = 1;
            l.ocrText = "a";
            l.clocks.content = 300;
        }) << Edit([](SyncItemSnapshot& r) {
            r.contentHash = "h2";
            r.ocrStatus = 1;
            r.ocrText = "b";
        }) << none << true << false;

        QTest::newRow("local used later")
            << Edit([](SyncItemSnapshot& l) { l.lastUsedAt = 500; }) << none << none << true << false;

        QTest::newRow("remote used later, created earlier") << none << Edit([](SyncItemSnapshot& r) {
            r.lastUsedAt = 500;
            r.createdAt = 50;
        }) << Edit([](SyncItemSnapshot& m) {
            m.lastUsedAt = 500;
            m.createdAt = 50;
        }) << false << false;

        QTest::newRow("remote undeletes")
            << Edit([](SyncItemSnapshot& l) { l.deletedAt = 180; })
            << Edit([](SyncItemSnapshot& r) { r.clocks.lifecycle = 300; }) << Edit([](SyncItemSnapshot& m) {
                   m.deletedAt.reset();
                   m.clocks.lifecycle = 300;
               })
            << false << false;

        QTest::newRow("local deletion kept") << Edit([](SyncItemSnapshot& l) {
            l.deletedAt = 180;
            l.clocks.lifecycle = 300;
        }) << none << none << true << false;

        QTest::newRow("remote wins everything, created stays earliest") << Edit([](SyncItemSnapshot& l) {
            l.createdAt = 10;
        }) << Edit([](SyncItemSnapshot& r) {
            newContent(r);
            r.clocks = {300, 300, 300};
            r.updatedAt = 300;
            r.createdAt = 90;
            r.deletedAt = 290;
            r.customTitle = "t";
        }) << Edit([](SyncItemSnapshot& m) {
            newContent(m);
            m.clocks = {300, 300, 300};
            m.updatedAt = 300;
            m.deletedAt = 290;
            m.customTitle = "t";
        }) << false << true;

        QTest::newRow("smaller device identifier kept") << none << Edit([](SyncItemSnapshot& r) {
            r.originDevice = "dev-a";
            r.clocks = {100, 100, 100};
        }) << Edit([](SyncItemSnapshot& m) { m.originDevice = "dev-a"; })
                                                        << false << false;
    }
    void merges() {
        QFETCH(Edit, editLocal);
        QFETCH(Edit, editRemote);
        QFETCH(Edit, editExpected);
        QFETCH(bool, localWon);
        QFETCH(bool, remoteWonContent);
        SyncItemSnapshot local = base();
        editLocal(local);
        SyncItemSnapshot remote = base();
        editRemote(remote);
        SyncItemSnapshot expected = local;
        editExpected(expected);

        const Resolution resolution = SyncMergePolicy::merge(local, remote);
        QCOMPARE(resolution.merged.syncUUID, local.syncUUID);
        QVERIFY2(resolution.merged == expected, "merged record differs from the expected one");
        QCOMPARE(resolution.localWon, localWon);
        QCOMPARE(resolution.remoteWonContent, remoteWonContent);
    }

    void winsIsNeverMutual() {
        SyncItemSnapshot a = base();
        SyncItemSnapshot b = base();
        for (SyncFieldGroup group : allCases<SyncFieldGroup>()) {
            QVERIFY(!SyncMergePolicy::wins(a, b, group));
            QVERIFY(!SyncMergePolicy::wins(b, a, group));
        }
        b.originDevice = "dev-a";
        QVERIFY(SyncMergePolicy::wins(b, a, SyncFieldGroup::metadata));
        QVERIFY(!SyncMergePolicy::wins(a, b, SyncFieldGroup::metadata));
    }

    void textOrderIsCanonical() {
        // A decomposed and a precomposed spelling are one text; scalar order beats UTF-16 order.
        QVERIFY(!SyncMergePolicy::textPrecedes(QStringLiteral("e\u0301"), QStringLiteral("\u00e9")));
        QVERIFY(!SyncMergePolicy::textPrecedes(QStringLiteral("\u00e9"), QStringLiteral("e\u0301")));
        QVERIFY(SyncMergePolicy::textPrecedes(QStringLiteral("\uFF21"), QString::fromUcs4(U"\U0001F600", 1)));
    }

    void dedupWinner() {
        QCOMPARE(SyncMergePolicy::dedupWinner("b", "a"), QStringLiteral("a"));
        QCOMPARE(SyncMergePolicy::dedupWinner("a", "b"), QStringLiteral("a"));
        const QString first = QStringLiteral("same");
        const QString second = QStringLiteral("same");
        QCOMPARE(SyncMergePolicy::dedupWinner(first, second).constData(), first.constData());
    }

    void resolutionEquality() {
        const Resolution a{base(), false, false};
        Resolution b = a;
        QCOMPARE(qHash(a), qHash(b));
        b.localWon = true;
        QVERIFY(a != b);
    }
};

QTEST_GUILESS_MAIN(TestSyncMerge)
#include "tst_cliphistory_SyncMerge.moc"
