#include "pasteboard/OwnPasteboardLedger.h"
#include "pasteboard/UTI.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardRegistry.h"
#include "platform/PasteboardTypeTable.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/linux/QtClipboardPasteboard.h"
#include "shared/services/MarkedPasteboardWriter.h"
#include "shared/services/OwnPasteboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QtTest>

using Markers = QList<OwnPasteboard::Marker>;
using Entry = OwnPasteboardLedger::Entry;
Q_DECLARE_METATYPE(OwnPasteboardWrite)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<OwnPasteboardLedger::Entry>)

namespace {

const QByteArray bundle = BuildInfo::bundleIdentifier().value_or(QString()).toUtf8();

// A writer that is not a pasteboard item and counts how often its data is asked for.
class CountingWriter final : public PasteboardWriting {
public:
    mutable int asked = 0;
    QStringList writableTypes(const Pasteboard&) const override { return {QStringLiteral("public.html")}; }
    PasteboardWritingOptions writingOptions(const QString&, const Pasteboard&) const override {
        return PasteboardWritingOption::promised;
    }
    std::optional<QByteArray> propertyList(const QString& type) const override {
        ++asked;
        return type == u"public.html" ? std::optional<QByteArray>("<b>x</b>") : std::nullopt;
    }
};

QList<Entry> newEntries(const QList<Entry>& before) {
    QList<Entry> after = OwnPasteboardLedger::shared().entries();
    for (const Entry& entry : before)
        after.removeOne(entry);
    return after;
}

} // namespace

class TestServicesPasteboard : public QObject {
    Q_OBJECT
private slots:
    void markers_data();
    void markers();
    void transientStringOnTheGeneralPasteboard();
    void recordedKindsCarryNoTransientMarker_data();
    void recordedKindsCarryNoTransientMarker();
    void otherPasteboardUsesNoLedgerUnlessGiven();
    void emptyFileListClearsAndRegisters();
    void onlyTheFirstFileCarriesMarkers();
    void writersAreWrappedAndAskedLazily();
    void failedWriteKeepsTheLedgerEntry();
    void markedWriterAnswers();
    void relay_data();
    void relay();
    void relayKeepsPresentMarkers();
    void typeTable();
    void clipboardBackendCountsChangesOfHands();
};

void TestServicesPasteboard::markers_data() {
    QTest::addColumn<OwnPasteboardWrite>("kind");
    QTest::addColumn<bool>("stampsSource");
    QTest::addColumn<std::optional<QString>>("bundleID");
    QTest::addColumn<Markers>("expected");
    const Markers both{{UTI::source, "a.b"}, {UTI::transient, {}}};
    QTest::newRow("transient, source")
        << OwnPasteboardWrite::transient << true << std::optional<QString>("a.b") << both;
    QTest::newRow("derived, source") << OwnPasteboardWrite::derived << true << std::optional<QString>("a.b")
                                     << Markers{{UTI::source, "a.b"}};
    QTest::newRow("transient, no stamp") << OwnPasteboardWrite::transient << false
                                         << std::optional<QString>("a.b") << Markers{{UTI::transient, {}}};
    QTest::newRow("transient, no identifier")
        << OwnPasteboardWrite::transient << true << std::optional<QString>() << Markers{{UTI::transient, {}}};
    QTest::newRow("empty identifier") << OwnPasteboardWrite::alreadyRecorded << true
                                      << std::optional<QString>("") << Markers{{UTI::source, {}}};
    QTest::newRow("nothing") << OwnPasteboardWrite::alreadyRecorded << true << std::optional<QString>()
                             << Markers{};
}

void TestServicesPasteboard::markers() {
    QFETCH(OwnPasteboardWrite, kind);
    QFETCH(bool, stampsSource);
    QFETCH(std::optional<QString>, bundleID);
    QFETCH(Markers, expected);
    QCOMPARE(OwnPasteboard::markers(kind, stampsSource, bundleID), expected);
}

void TestServicesPasteboard::transientStringOnTheGeneralPasteboard() {
    QVERIFY(!bundle.isEmpty());
    FakePasteboard pasteboard(Pasteboard::generalName);
    const auto before = OwnPasteboardLedger::shared().entries();
    QVERIFY(OwnPasteboard::writeString(OwnPasteboardWrite::transient, QStringLiteral("héllo"), pasteboard));
    const QList<PasteboardItem> items = pasteboard.items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().types(), (QStringList{UTI::plainText, UTI::source, UTI::transient}));
    QCOMPARE(items.first().string(UTI::plainText), QStringLiteral("héllo"));
    QCOMPARE(items.first().data(UTI::source), bundle);
    QCOMPARE(items.first().data(UTI::transient), QByteArray());
    QCOMPARE(newEntries(before), (QList<Entry>{{pasteboard.changeCount(), OwnPasteboardWrite::transient}}));
}

void TestServicesPasteboard::recordedKindsCarryNoTransientMarker_data() {
    QTest::addColumn<OwnPasteboardWrite>("kind");
    QTest::newRow("alreadyRecorded") << OwnPasteboardWrite::alreadyRecorded;
    QTest::newRow("derived") << OwnPasteboardWrite::derived;
}

void TestServicesPasteboard::recordedKindsCarryNoTransientMarker() {
    QFETCH(OwnPasteboardWrite, kind);
    FakePasteboard pasteboard(QStringLiteral("scratch"));
    OwnPasteboardLedger ledger;
    QVERIFY(OwnPasteboard::writeData(kind, "PNGDATA", UTI::png, pasteboard, &ledger));
    QCOMPARE(pasteboard.types(), (QStringList{UTI::png, UTI::source}));
    QCOMPARE(ledger.entries(), (QList<Entry>{{1, kind}}));
}

void TestServicesPasteboard::otherPasteboardUsesNoLedgerUnlessGiven() {
    FakePasteboard pasteboard(QStringLiteral("find"));
    const auto before = OwnPasteboardLedger::shared().entries();
    QVERIFY(OwnPasteboard::writeString(OwnPasteboardWrite::derived, QStringLiteral("x"), pasteboard));
    QCOMPARE(pasteboard.types(), (QStringList{UTI::plainText, UTI::source}));
    QCOMPARE(OwnPasteboardLedger::shared().entries(), before);
}

void TestServicesPasteboard::emptyFileListClearsAndRegisters() {
    FakePasteboard pasteboard;
    pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "old"}})});
    OwnPasteboardLedger ledger;
    QVERIFY(OwnPasteboard::writeFileURLs(OwnPasteboardWrite::alreadyRecorded, {}, pasteboard, &ledger));
    QVERIFY(pasteboard.items().isEmpty());
    QCOMPARE(ledger.entries(), (QList<Entry>{{2, OwnPasteboardWrite::alreadyRecorded}}));
}

void TestServicesPasteboard::onlyTheFirstFileCarriesMarkers() {
    FakePasteboard pasteboard;
    OwnPasteboardLedger ledger;
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b.png"), QUrl::fromLocalFile("/tmp/c.txt"),
                           QUrl::fromLocalFile("/tmp/d")};
    QVERIFY(OwnPasteboard::writeFileURLs(OwnPasteboardWrite::transient, urls, pasteboard, &ledger));
    const QList<PasteboardItem> items = pasteboard.items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].types(), (QStringList{UTI::fileURL, UTI::source, UTI::transient}));
    QCOMPARE(items[0].data(UTI::fileURL), QByteArray("file:///tmp/a%20b.png"));
    QCOMPARE(items[1].types(), QStringList{UTI::fileURL});
    QCOMPARE(items[2].types(), QStringList{UTI::fileURL});
}

void TestServicesPasteboard::writersAreWrappedAndAskedLazily() {
    FakePasteboard pasteboard;
    auto writer = std::make_shared<CountingWriter>();
    QVERIFY(OwnPasteboard::writeObjects(OwnPasteboardWrite::derived, {writer}, pasteboard, nullptr, false));
    // No source stamp and not transient: nothing to mark, the writer goes on unwrapped.
    QCOMPARE(pasteboard.writtenObjects().first(), writer);
    QVERIFY(OwnPasteboard::writeObjects(OwnPasteboardWrite::transient, {writer}, pasteboard));
    auto marked = std::dynamic_pointer_cast<MarkedPasteboardWriter>(pasteboard.writtenObjects().first());
    QVERIFY(marked);
    QCOMPARE(marked->inner(), writer);
    QCOMPARE(writer->asked, 0);
    QCOMPARE(pasteboard.types(), (QStringList{QStringLiteral("public.html"), UTI::source, UTI::transient}));
    QVERIFY(writer->asked > 0);
}

void TestServicesPasteboard::failedWriteKeepsTheLedgerEntry() {
    FakePasteboard pasteboard;
    OwnPasteboardLedger ledger;
    pasteboard.failNextWrite = true;
    QVERIFY(
        !OwnPasteboard::writeString(OwnPasteboardWrite::transient, QStringLiteral("x"), pasteboard, &ledger));
    QCOMPARE(ledger.entries(), (QList<Entry>{{1, OwnPasteboardWrite::transient}}));
    QVERIFY(pasteboard.items().isEmpty());
}

void TestServicesPasteboard::markedWriterAnswers() {
    FakePasteboard pasteboard;
    auto inner = std::make_shared<CountingWriter>();
    const MarkedPasteboardWriter writer(
        inner, {{UTI::source, "first"}, {UTI::transient, {}}, {UTI::source, "second"}});
    QCOMPARE(writer.writableTypes(pasteboard),
             (QStringList{QStringLiteral("public.html"), UTI::source, UTI::transient, UTI::source}));
    QCOMPARE(writer.propertyList(UTI::source), QByteArray("first"));
    QCOMPARE(writer.propertyList(UTI::transient), QByteArray());
    QCOMPARE(writer.propertyList(QStringLiteral("public.html")), QByteArray("<b>x</b>"));
    QCOMPARE(writer.propertyList(QStringLiteral("public.rtf")), std::nullopt);
    QCOMPARE(writer.writingOptions(UTI::source, pasteboard), PasteboardWritingOptions());
    QCOMPARE(writer.writingOptions(QStringLiteral("public.html"), pasteboard),
             PasteboardWritingOptions(PasteboardWritingOption::promised));
}

// Actions: 0 does nothing and says so, 1 says it acted but writes nothing, 2 writes
// once, 3 changes the pasteboard twice.
void TestServicesPasteboard::relay_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<OwnPasteboardWrite>("kind");
    QTest::addColumn<std::optional<QString>>("bundleID");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("wrote");
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QStringList>("types");
    const auto id = std::optional<QString>("app.test");
    const auto t = OwnPasteboardWrite::transient;
    const QStringList text{UTI::plainText};
    QTest::newRow("not handled") << 0 << t << id << false << false << QList<Entry>{} << QStringList{};
    QTest::newRow("handled, nothing written")
        << 1 << t << id << true << false << QList<Entry>{} << QStringList{};
    QTest::newRow("one write") << 2 << t << id << true << true << QList<Entry>{{1, t}}
                               << QStringList{UTI::plainText, UTI::source, UTI::transient};
    QTest::newRow("two changes") << 3 << t << id << true << true << QList<Entry>{{2, t}}
                                 << QStringList{UTI::plainText, UTI::source, UTI::transient};
    QTest::newRow("no identifier, derived")
        << 2 << OwnPasteboardWrite::derived << std::optional<QString>() << true << true
        << QList<Entry>{{1, OwnPasteboardWrite::derived}} << text;
}

void TestServicesPasteboard::relay() {
    QFETCH(int, action);
    QFETCH(OwnPasteboardWrite, kind);
    QFETCH(std::optional<QString>, bundleID);
    FakePasteboard pasteboard;
    OwnPasteboardLedger ledger;
    std::optional<QList<Entry>> duringAction;
    const auto result = OwnPasteboard::relay(kind, pasteboard, &ledger, bundleID, [&] {
        duringAction = ledger.entries();
        for (int i = 1; i < action; ++i)
            pasteboard.simulateForeignWrite({PasteboardItem({{UTI::plainText, "copied"}})});
        return action > 0;
    });
    QTEST(result.handled, "handled");
    QTEST(result.wrote, "wrote");
    // The expected count is known before the action runs.
    QCOMPARE(*duringAction, (QList<Entry>{{1, kind}}));
    QTEST(ledger.entries(), "entries");
    QTEST(pasteboard.types(), "types");
    if (bundleID && action >= 2)
        QCOMPARE(pasteboard.items().first().data(UTI::source), bundleID->toUtf8());
}

void TestServicesPasteboard::relayKeepsPresentMarkers() {
    FakePasteboard pasteboard;
    OwnPasteboardLedger ledger;
    const auto result = OwnPasteboard::relay(
        OwnPasteboardWrite::transient, pasteboard, &ledger, QStringLiteral("app.mine"), [&] {
            pasteboard.simulateForeignWrite(
                {PasteboardItem({{UTI::plainText, "t"}, {UTI::source, "other.app"}})});
            return true;
        });
    QCOMPARE(result, (OwnPasteboard::Relay{true, true}));
    QCOMPARE(pasteboard.types(), (QStringList{UTI::plainText, UTI::source, UTI::transient}));
    QCOMPARE(pasteboard.items().first().data(UTI::source), QByteArray("other.app"));
}

void TestServicesPasteboard::typeTable() {
    using namespace PasteboardTypeTable;
    const QList<std::pair<QString, QString>> rows{{pngType, "image/png"},
                                                  {plainTextType, "text/plain;charset=utf-8"},
                                                  {fileURLType, "text/uri-list"},
                                                  {htmlType, "text/html"},
                                                  {rtfType, "text/rtf"},
                                                  {pdfType, "application/pdf"},
                                                  {colorType, "application/x-color"},
                                                  {UTI::source, UTI::source}};
    for (const auto& [type, mime] : rows) {
        QCOMPARE(mimeType(type), mime);
        QCOMPARE(pasteboardType(mime), type);
    }
    QCOMPARE(pasteboardType(QStringLiteral("text/plain")), plainTextType);
    QCOMPARE(offeredMimeTypes(plainTextType), (QStringList{"text/plain;charset=utf-8", "text/plain"}));
    QVERIFY(!isDataFormat(QStringLiteral("TARGETS")));
    QVERIFY(isDataFormat(UTI::transient));
}

// The toolkit clipboard of the offscreen platform lives in this process; the same
// counting rules hold on X11 (tested against a real server in x11/).
void TestServicesPasteboard::clipboardBackendCountsChangesOfHands() {
    QtClipboardPasteboard pasteboard(QGuiApplication::clipboard());
    QSignalSpy changes(&pasteboard, &Pasteboard::changed);
    OwnPasteboardLedger ledger;
    QVERIFY(OwnPasteboard::writeString(OwnPasteboardWrite::transient, QStringLiteral("ours"), pasteboard,
                                       &ledger));
    QCOMPARE(pasteboard.changeCount(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(pasteboard.types(), (QStringList{UTI::plainText, UTI::source, UTI::transient}));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->formats().contains(QStringLiteral("text/plain")));
    QCOMPARE(mime->text(), QStringLiteral("ours"));
    QCOMPARE(mime->data(UTI::source), bundle);

    // Any other writer, even in this process, is a change of hands.
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    QCOMPARE(pasteboard.changeCount(), 2);
    QCOMPARE(pasteboard.items().first().string(UTI::plainText), QStringLiteral("theirs"));
    QVERIFY(!pasteboard.writeObjects({std::make_shared<PasteboardItem>()}));

    // Adding markers to someone else's content takes it over: one more change.
    const auto result =
        OwnPasteboard::relay(OwnPasteboardWrite::transient, pasteboard, &ledger, QStringLiteral("app.x"), [] {
            QGuiApplication::clipboard()->setText(QStringLiteral("relayed"));
            return true;
        });
    QCOMPARE(result, (OwnPasteboard::Relay{true, true}));
    QCOMPARE(pasteboard.changeCount(), 4);
    QCOMPARE(ledger.entries().last(), (Entry{4, OwnPasteboardWrite::transient}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("relayed"));
    QCOMPARE(pasteboard.types(), (QStringList{UTI::plainText, UTI::source, UTI::transient}));
}

QTEST_MAIN(TestServicesPasteboard)
#include "tst_services_pasteboard.moc"
