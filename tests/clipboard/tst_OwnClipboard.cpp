#include "clipboard/MarkedClipboardWriter.h"
#include "clipboard/OwnClipboard.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/linux/QtClipboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using Markers = QList<OwnClipboard::Marker>;
using Entry = OwnClipboardLedger::Entry;
Q_DECLARE_METATYPE(OwnClipboardWrite)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<OwnClipboardLedger::Entry>)

namespace {

const QByteArray bundle = BuildInfo::applicationID().value_or(QString()).toUtf8();

// A writer that is not a clipboard item and counts how often its data is asked for.
class CountingWriter final : public ClipboardWriting {
public:
    mutable int asked = 0;
    QStringList writableTypes(const Clipboard&) const override { return {QStringLiteral("public.html")}; }
    ClipboardWritingOptions writingOptions(const QString&, const Clipboard&) const override {
        return ClipboardWritingOption::promised;
    }
    std::optional<QByteArray> propertyList(const QString& type) const override {
        ++asked;
        return type == u"public.html" ? std::optional<QByteArray>("<b>x</b>") : std::nullopt;
    }
};

QList<Entry> newEntries(const QList<Entry>& before) {
    QList<Entry> after = OwnClipboardLedger::shared().entries();
    for (const Entry& entry : before)
        after.removeOne(entry);
    return after;
}

} // namespace

class TestOwnClipboard : public QObject {
    Q_OBJECT
private slots:
    void markers_data();
    void markers();
    void transientStringOnTheGeneralClipboard();
    void recordedKindsCarryNoTransientMarker_data();
    void recordedKindsCarryNoTransientMarker();
    void otherClipboardUsesNoLedgerUnlessGiven();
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

void TestOwnClipboard::markers_data() {
    QTest::addColumn<OwnClipboardWrite>("kind");
    QTest::addColumn<bool>("stampsSource");
    QTest::addColumn<std::optional<QString>>("applicationID");
    QTest::addColumn<Markers>("expected");
    const Markers both{{ClipboardTypes::source, "a.b"}, {ClipboardTypes::transient, {}}};
    QTest::newRow("transient, source")
        << OwnClipboardWrite::transient << true << std::optional<QString>("a.b") << both;
    QTest::newRow("derived, source") << OwnClipboardWrite::derived << true << std::optional<QString>("a.b")
                                     << Markers{{ClipboardTypes::source, "a.b"}};
    QTest::newRow("transient, no stamp")
        << OwnClipboardWrite::transient << false << std::optional<QString>("a.b")
        << Markers{{ClipboardTypes::transient, {}}};
    QTest::newRow("transient, no identifier")
        << OwnClipboardWrite::transient << true << std::optional<QString>()
        << Markers{{ClipboardTypes::transient, {}}};
    QTest::newRow("empty identifier") << OwnClipboardWrite::alreadyRecorded << true
                                      << std::optional<QString>("") << Markers{{ClipboardTypes::source, {}}};
    QTest::newRow("nothing") << OwnClipboardWrite::alreadyRecorded << true << std::optional<QString>()
                             << Markers{};
}

void TestOwnClipboard::markers() {
    QFETCH(OwnClipboardWrite, kind);
    QFETCH(bool, stampsSource);
    QFETCH(std::optional<QString>, applicationID);
    QFETCH(Markers, expected);
    QCOMPARE(OwnClipboard::markers(kind, stampsSource, applicationID), expected);
}

void TestOwnClipboard::transientStringOnTheGeneralClipboard() {
    QVERIFY(!bundle.isEmpty());
    FakeClipboard clipboard(Clipboard::generalName);
    const auto before = OwnClipboardLedger::shared().entries();
    QVERIFY(OwnClipboard::writeString(OwnClipboardWrite::transient, QStringLiteral("héllo"), clipboard));
    const QList<ClipboardItem> items = clipboard.items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().types(),
             (QStringList{ClipboardTypes::plainText, ClipboardTypes::source, ClipboardTypes::transient}));
    QCOMPARE(items.first().string(ClipboardTypes::plainText), QStringLiteral("héllo"));
    QCOMPARE(items.first().data(ClipboardTypes::source), bundle);
    QCOMPARE(items.first().data(ClipboardTypes::transient), QByteArray());
    QCOMPARE(newEntries(before), (QList<Entry>{{clipboard.changeCount(), OwnClipboardWrite::transient}}));
}

void TestOwnClipboard::recordedKindsCarryNoTransientMarker_data() {
    QTest::addColumn<OwnClipboardWrite>("kind");
    QTest::newRow("alreadyRecorded") << OwnClipboardWrite::alreadyRecorded;
    QTest::newRow("derived") << OwnClipboardWrite::derived;
}

void TestOwnClipboard::recordedKindsCarryNoTransientMarker() {
    QFETCH(OwnClipboardWrite, kind);
    FakeClipboard clipboard(QStringLiteral("scratch"));
    OwnClipboardLedger ledger;
    QVERIFY(OwnClipboard::writeData(kind, "PNGDATA", ClipboardTypes::png, clipboard, &ledger));
    QCOMPARE(clipboard.types(), (QStringList{ClipboardTypes::png, ClipboardTypes::source}));
    QCOMPARE(ledger.entries(), (QList<Entry>{{1, kind}}));
}

void TestOwnClipboard::otherClipboardUsesNoLedgerUnlessGiven() {
    FakeClipboard clipboard(QStringLiteral("find"));
    const auto before = OwnClipboardLedger::shared().entries();
    QVERIFY(OwnClipboard::writeString(OwnClipboardWrite::derived, QStringLiteral("x"), clipboard));
    QCOMPARE(clipboard.types(), (QStringList{ClipboardTypes::plainText, ClipboardTypes::source}));
    QCOMPARE(OwnClipboardLedger::shared().entries(), before);
}

void TestOwnClipboard::emptyFileListClearsAndRegisters() {
    FakeClipboard clipboard;
    clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "old"}})});
    OwnClipboardLedger ledger;
    QVERIFY(OwnClipboard::writeFileURLs(OwnClipboardWrite::alreadyRecorded, {}, clipboard, &ledger));
    QVERIFY(clipboard.items().isEmpty());
    QCOMPARE(ledger.entries(), (QList<Entry>{{2, OwnClipboardWrite::alreadyRecorded}}));
}

void TestOwnClipboard::onlyTheFirstFileCarriesMarkers() {
    FakeClipboard clipboard;
    OwnClipboardLedger ledger;
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b.png"), QUrl::fromLocalFile("/tmp/c.txt"),
                           QUrl::fromLocalFile("/tmp/d")};
    QVERIFY(OwnClipboard::writeFileURLs(OwnClipboardWrite::transient, urls, clipboard, &ledger));
    const QList<ClipboardItem> items = clipboard.items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].types(),
             (QStringList{ClipboardTypes::fileURL, ClipboardTypes::source, ClipboardTypes::transient}));
    QCOMPARE(items[0].data(ClipboardTypes::fileURL), QByteArray("file:///tmp/a%20b.png"));
    QCOMPARE(items[1].types(), QStringList{ClipboardTypes::fileURL});
    QCOMPARE(items[2].types(), QStringList{ClipboardTypes::fileURL});
}

void TestOwnClipboard::writersAreWrappedAndAskedLazily() {
    FakeClipboard clipboard;
    auto writer = std::make_shared<CountingWriter>();
    QVERIFY(OwnClipboard::writeObjects(OwnClipboardWrite::derived, {writer}, clipboard, nullptr, false));
    // No source stamp and not transient: nothing to mark, the writer goes on unwrapped.
    QCOMPARE(clipboard.writtenObjects().first(), writer);
    QVERIFY(OwnClipboard::writeObjects(OwnClipboardWrite::transient, {writer}, clipboard));
    auto marked = std::dynamic_pointer_cast<MarkedClipboardWriter>(clipboard.writtenObjects().first());
    QVERIFY(marked);
    QCOMPARE(marked->inner(), writer);
    QCOMPARE(writer->asked, 0);
    QCOMPARE(clipboard.types(),
             (QStringList{QStringLiteral("public.html"), ClipboardTypes::source, ClipboardTypes::transient}));
    QVERIFY(writer->asked > 0);
}

void TestOwnClipboard::failedWriteKeepsTheLedgerEntry() {
    FakeClipboard clipboard;
    OwnClipboardLedger ledger;
    clipboard.failNextWrite = true;
    QVERIFY(
        !OwnClipboard::writeString(OwnClipboardWrite::transient, QStringLiteral("x"), clipboard, &ledger));
    QCOMPARE(ledger.entries(), (QList<Entry>{{1, OwnClipboardWrite::transient}}));
    QVERIFY(clipboard.items().isEmpty());
}

void TestOwnClipboard::markedWriterAnswers() {
    FakeClipboard clipboard;
    auto inner = std::make_shared<CountingWriter>();
    const MarkedClipboardWriter writer(inner, {{ClipboardTypes::source, "first"},
                                               {ClipboardTypes::transient, {}},
                                               {ClipboardTypes::source, "second"}});
    QCOMPARE(writer.writableTypes(clipboard),
             (QStringList{QStringLiteral("public.html"), ClipboardTypes::source, ClipboardTypes::transient,
                          ClipboardTypes::source}));
    QCOMPARE(writer.propertyList(ClipboardTypes::source), QByteArray("first"));
    QCOMPARE(writer.propertyList(ClipboardTypes::transient), QByteArray());
    QCOMPARE(writer.propertyList(QStringLiteral("public.html")), QByteArray("<b>x</b>"));
    QCOMPARE(writer.propertyList(QStringLiteral("public.rtf")), std::nullopt);
    QCOMPARE(writer.writingOptions(ClipboardTypes::source, clipboard), ClipboardWritingOptions());
    QCOMPARE(writer.writingOptions(QStringLiteral("public.html"), clipboard),
             ClipboardWritingOptions(ClipboardWritingOption::promised));
}

// Actions: 0 does nothing and says so, 1 says it acted but writes nothing, 2 writes
// once, 3 changes the clipboard twice.
void TestOwnClipboard::relay_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<OwnClipboardWrite>("kind");
    QTest::addColumn<std::optional<QString>>("applicationID");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("wrote");
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QStringList>("types");
    const auto id = std::optional<QString>("app.test");
    const auto t = OwnClipboardWrite::transient;
    const QStringList text{ClipboardTypes::plainText};
    QTest::newRow("not handled") << 0 << t << id << false << false << QList<Entry>{} << QStringList{};
    QTest::newRow("handled, nothing written")
        << 1 << t << id << true << false << QList<Entry>{} << QStringList{};
    QTest::newRow("one write") << 2 << t << id << true << true << QList<Entry>{{1, t}}
                               << QStringList{ClipboardTypes::plainText, ClipboardTypes::source,
                                              ClipboardTypes::transient};
    QTest::newRow("two changes") << 3 << t << id << true << true << QList<Entry>{{2, t}}
                                 << QStringList{ClipboardTypes::plainText, ClipboardTypes::source,
                                                ClipboardTypes::transient};
    QTest::newRow("no identifier, derived")
        << 2 << OwnClipboardWrite::derived << std::optional<QString>() << true << true
        << QList<Entry>{{1, OwnClipboardWrite::derived}} << text;
}

void TestOwnClipboard::relay() {
    QFETCH(int, action);
    QFETCH(OwnClipboardWrite, kind);
    QFETCH(std::optional<QString>, applicationID);
    FakeClipboard clipboard;
    OwnClipboardLedger ledger;
    std::optional<QList<Entry>> duringAction;
    const auto result = OwnClipboard::relay(kind, clipboard, &ledger, applicationID, [&] {
        duringAction = ledger.entries();
        for (int i = 1; i < action; ++i)
            clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "copied"}})});
        return action > 0;
    });
    QTEST(result.handled, "handled");
    QTEST(result.wrote, "wrote");
    // The expected count is known before the action runs.
    QCOMPARE(*duringAction, (QList<Entry>{{1, kind}}));
    QTEST(ledger.entries(), "entries");
    QTEST(clipboard.types(), "types");
    if (applicationID && action >= 2)
        QCOMPARE(clipboard.items().first().data(ClipboardTypes::source), applicationID->toUtf8());
}

void TestOwnClipboard::relayKeepsPresentMarkers() {
    FakeClipboard clipboard;
    OwnClipboardLedger ledger;
    const auto result = OwnClipboard::relay(
        OwnClipboardWrite::transient, clipboard, &ledger, QStringLiteral("app.mine"), [&] {
            clipboard.simulateForeignWrite(
                {ClipboardItem({{ClipboardTypes::plainText, "t"}, {ClipboardTypes::source, "other.app"}})});
            return true;
        });
    QCOMPARE(result, (OwnClipboard::Relay{true, true}));
    QCOMPARE(clipboard.types(),
             (QStringList{ClipboardTypes::plainText, ClipboardTypes::source, ClipboardTypes::transient}));
    QCOMPARE(clipboard.items().first().data(ClipboardTypes::source), QByteArray("other.app"));
}

void TestOwnClipboard::typeTable() {
    using namespace ClipboardTypes;
    const QList<std::pair<QString, QString>> rows{{png, "image/png"},
                                                  {plainText, "text/plain;charset=utf-8"},
                                                  {fileURL, "text/uri-list"},
                                                  {html, "text/html"},
                                                  {rtf, "text/rtf"},
                                                  {pdf, "application/pdf"},
                                                  {color, "application/x-color"},
                                                  {ClipboardTypes::source, ClipboardTypes::source}};
    for (const auto& [type, mime] : rows) {
        QCOMPARE(mimeType(type), mime);
        QCOMPARE(typeForMimeType(mime), type);
    }
    QCOMPARE(typeForMimeType(QStringLiteral("text/plain")), plainText);
    QCOMPARE(offeredMimeTypes(plainText), (QStringList{"text/plain;charset=utf-8", "text/plain"}));
    QVERIFY(!isDataFormat(QStringLiteral("TARGETS")));
    QVERIFY(isDataFormat(ClipboardTypes::transient));
}

// The toolkit clipboard of the offscreen platform lives in this process; the same
// counting rules hold on X11 (tested against a real server in x11/).
void TestOwnClipboard::clipboardBackendCountsChangesOfHands() {
    QtClipboard clipboard(QGuiApplication::clipboard());
    QSignalSpy changes(&clipboard, &Clipboard::changed);
    OwnClipboardLedger ledger;
    QVERIFY(
        OwnClipboard::writeString(OwnClipboardWrite::transient, QStringLiteral("ours"), clipboard, &ledger));
    QCOMPARE(clipboard.changeCount(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(clipboard.types(),
             (QStringList{ClipboardTypes::plainText, ClipboardTypes::source, ClipboardTypes::transient}));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->formats().contains(QStringLiteral("text/plain")));
    QCOMPARE(mime->text(), QStringLiteral("ours"));
    QCOMPARE(mime->data(ClipboardTypes::source), bundle);

    // Any other writer, even in this process, is a change of hands.
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    QCOMPARE(clipboard.changeCount(), 2);
    QCOMPARE(clipboard.items().first().string(ClipboardTypes::plainText), QStringLiteral("theirs"));
    QVERIFY(!clipboard.writeObjects({std::make_shared<ClipboardItem>()}));

    // Adding markers to someone else's content takes it over: one more change.
    const auto result =
        OwnClipboard::relay(OwnClipboardWrite::transient, clipboard, &ledger, QStringLiteral("app.x"), [] {
            QGuiApplication::clipboard()->setText(QStringLiteral("relayed"));
            return true;
        });
    QCOMPARE(result, (OwnClipboard::Relay{true, true}));
    QCOMPARE(clipboard.changeCount(), 4);
    QCOMPARE(ledger.entries().last(), (Entry{4, OwnClipboardWrite::transient}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("relayed"));
    QCOMPARE(clipboard.types(),
             (QStringList{ClipboardTypes::plainText, ClipboardTypes::source, ClipboardTypes::transient}));
}

QTEST_MAIN(TestOwnClipboard)
#include "tst_OwnClipboard.moc"
