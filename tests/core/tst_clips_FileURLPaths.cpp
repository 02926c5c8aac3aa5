#include "core/clips/ClipboardWritePlanner.h"
#include "core/clips/FileURLPathDecoder.h"
#include "platform/ClipboardTypes.h"

#include <QTest>

namespace {

QByteArray plist(const QStringList& strings) {
    return ClipboardWritePlanner::filenamesPboardRepresentation(strings)->data;
}

// A binary property list holding an array of ASCII strings.
QByteArray binaryPlist(const QList<QByteArray>& strings) {
    QByteArray data("bplist00");
    QList<quint8> offsets;
    offsets.append(quint8(data.size()));
    data.append(char(0xA0 | strings.size()));
    for (int i = 0; i < strings.size(); ++i)
        data.append(char(i + 1));
    for (const QByteArray& string : strings) {
        offsets.append(quint8(data.size()));
        data.append(char(0x50 | string.size()));
        data.append(string);
    }
    const int tableOffset = data.size();
    for (quint8 offset : offsets)
        data.append(char(offset));
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(offsets.size());
    trailer[23] = 0;
    trailer[31] = char(tableOffset);
    return data + trailer;
}

} // namespace

class TestClipsFileURLPaths : public QObject {
    Q_OBJECT
private slots:
    void filesystemPath_data();
    void filesystemPath();
    void paths_data();
    void paths();
    void binaryPropertyList();
};

void TestClipsFileURLPaths::filesystemPath_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<std::optional<QString>>("path");
    using P = std::optional<QString>;
    QTest::newRow("file url") << "file:///tmp/a%20b.png" << P("/tmp/a b.png");
    QTest::newRow("escaped percent decoded once") << "file:///tmp/a%2541.png" << P("/tmp/a%41.png");
    QTest::newRow("traversal stays literal") << "file:///tmp/..%252F..%252Fx" << P("/tmp/..%2F..%2Fx");
    QTest::newRow("slash before scheme") << "/file:///tmp/x" << P("/tmp/x");
    QTest::newRow("scheme in capitals") << "FILE:///tmp/x" << P();
    QTest::newRow("scheme alone") << "file://" << P();
    QTest::newRow("nul trimmed") << QString("file:///tmp/x") + QChar(0) << P("/tmp/x");
    QTest::newRow("blanks trimmed") << "  /tmp/x \n" << P("/tmp/x");
    QTest::newRow("plain path decoded once") << "/tmp/a%2541" << P("/tmp/a%41");
    QTest::newRow("plain path bad escape") << "/tmp/100%" << P("/tmp/100%");
    QTest::newRow("plain path escaped nul") << "/tmp/a%00b" << P();
    QTest::newRow("url escaped nul") << "file:///tmp/a%00b" << P();
    QTest::newRow("relative") << "tmp/x" << P();
    QTest::newRow("home") << "~/x" << P();
    QTest::newRow("web link") << "https://a.example/x" << P();
    QTest::newRow("empty") << "" << P();
    QTest::newRow("invalid url") << "file:///tmp/%zz" << P();
}

void TestClipsFileURLPaths::filesystemPath() {
    QFETCH(QString, reference);
    QFETCH(std::optional<QString>, path);
    QCOMPARE(FileURLPathDecoder::filesystemPath(reference), path);
}

void TestClipsFileURLPaths::paths_data() {
    QTest::addColumn<Representations>("representations");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("file url with escaped blank")
        << Representations{{ClipboardTypes::fileURL, "file:///tmp/a%20b.png"}} << QStringList{"/tmp/a b.png"};
    QTest::newRow("file url decoding to nothing ends the search")
        << Representations{{ClipboardTypes::fileURL, "garbage"},
                           {ClipboardTypes::filenamesPboardType, plist({"/tmp/x"})}}
        << QStringList{};
    QTest::newRow("filenames list deduplicated")
        << Representations{{ClipboardTypes::filenamesPboardType, plist({"/tmp/x", "/tmp/x"})}}
        << QStringList{"/tmp/x"};
    QTest::newRow("filenames list empty and relative")
        << Representations{{ClipboardTypes::filenamesPboardType, plist({"", "rel"})}} << QStringList{};
    QTest::newRow("url list web link")
        << Representations{{ClipboardTypes::legacyURLPboardType, plist({"https://a.example", ""})}}
        << QStringList{};
    QTest::newRow("url list file url")
        << Representations{{ClipboardTypes::legacyURLPboardType, plist({"file:///tmp/y", ""})}}
        << QStringList{"/tmp/y"};
    QTest::newRow("trailing nul") << Representations{{ClipboardTypes::fileURL,
                                                      QByteArray("file:///tmp/z\0", 14)}}
                                  << QStringList{"/tmp/z"};
    QTest::newRow("two nul-separated urls")
        << Representations{{ClipboardTypes::furlPboardType, QByteArray("file:///a\0file:///b\0", 20)}}
        << QStringList{"/a", "/b"};
    QTest::newRow("not utf8") << Representations{{ClipboardTypes::fileURL, "\xff\xfe\x80"}} << QStringList{};
    QTest::newRow("uri-list lines as items") << Representations{{ClipboardTypes::fileURL, "file:///a"},
                                                                {ClipboardTypes::fileURL, "file:///b"},
                                                                {ClipboardTypes::fileURL, "file:///a"}}
                                             << QStringList{"/a", "/b"};
    QTest::newRow("dynamic type") << Representations{{"dyn.ah62xyz", plist({"/d1"})},
                                                     {"dyn.ah62abc", QByteArray("x file:///d2\0", 13)}}
                                  << QStringList{"/d1", "/d2"};
    QTest::newRow("file url name with literal escape")
        << Representations{{ClipboardTypes::fileURL, "file:///tmp/a%2541.png"}}
        << QStringList{"/tmp/a%41.png"};
}

void TestClipsFileURLPaths::paths() {
    QFETCH(Representations, representations);
    QFETCH(QStringList, paths);
    QCOMPARE(FileURLPathDecoder::paths(representations), paths);
}

void TestClipsFileURLPaths::binaryPropertyList() {
    QCOMPARE(FileURLPathDecoder::propertyListStrings(binaryPlist({"/a", "/b c"})),
             (QStringList{"/a", "/b c"}));
    QCOMPARE(FileURLPathDecoder::paths({{ClipboardTypes::filenamesPboardType, binaryPlist({"/a"})}}),
             QStringList{"/a"});
    QByteArray broken = binaryPlist({"/a"});
    broken[broken.size() - 1] = char(0x7f);
    QCOMPARE(FileURLPathDecoder::propertyListStrings(broken), std::nullopt);
    QCOMPARE(FileURLPathDecoder::propertyListStrings("<plist><dict/></plist>"), std::nullopt);
}

QTEST_GUILESS_MAIN(TestClipsFileURLPaths)
#include "tst_clips_FileURLPaths.moc"
