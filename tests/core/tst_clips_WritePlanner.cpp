#include "core/clips/ClipboardWritePlanner.h"
#include "core/clips/FileURLPathDecoder.h"
#include "platform/ClipboardTypes.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList typesOf(const Representations& group) {
    QStringList types;
    for (const Representation& representation : group)
        types.append(representation.uti);
    return types;
}

QStringList listedPaths(const Representation& list) {
    return FileURLPathDecoder::propertyListStrings(list.data).value_or(QStringList{"<unreadable>"});
}

Representation plist(const QStringList& paths) {
    return *ClipboardWritePlanner::filenamesPboardRepresentation(paths);
}

} // namespace

class TestClipsWritePlanner : public QObject {
    Q_OBJECT
private slots:
    void singleFileURLKeepsEverything();
    void severalFileURLs();
    void legacyTwinsFollowTheirFile();
    void existingListGoesToTheFirstGroup();
    void synthesizedFromFilenames();
    void synthesizedSingleFile();
    void emptyAndFolders();
};

void TestClipsWritePlanner::singleFileURLKeepsEverything() {
    const Representations input{{ClipboardTypes::fileURL, "file:///a"}, {ClipboardTypes::plainText, "a"}};
    QCOMPARE(ClipboardWritePlanner::itemGroups(input), QList<Representations>{input});
}

void TestClipsWritePlanner::severalFileURLs() {
    const Representations input{{ClipboardTypes::fileURL, "file:///a"},
                                {ClipboardTypes::plainText, "t"},
                                {ClipboardTypes::fileURL, "file:///b"},
                                {ClipboardTypes::png, "png"}};
    const auto groups = ClipboardWritePlanner::itemGroups(input);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(typesOf(groups[0]), (QStringList{ClipboardTypes::fileURL, ClipboardTypes::filenamesPboardType}));
    QCOMPARE(listedPaths(groups[0][1]), (QStringList{"/a", "/b"}));
    QCOMPARE(groups[1], (Representations{{ClipboardTypes::fileURL, "file:///b"}}));
}

void TestClipsWritePlanner::legacyTwinsFollowTheirFile() {
    const Representations input{{ClipboardTypes::fileURL, "file:///a"},
                                {ClipboardTypes::fileURL, "file:///b"},
                                {ClipboardTypes::furlPboardType, "file:///b"},
                                {ClipboardTypes::furlPboardType, "file:///a"}};
    const auto groups = ClipboardWritePlanner::itemGroups(input);
    QCOMPARE(groups[0].mid(0, 2), (Representations{{ClipboardTypes::fileURL, "file:///a"},
                                                   {ClipboardTypes::furlPboardType, "file:///a"}}));
    QCOMPARE(groups[1], (Representations{{ClipboardTypes::fileURL, "file:///b"},
                                         {ClipboardTypes::furlPboardType, "file:///b"}}));
}

void TestClipsWritePlanner::existingListGoesToTheFirstGroup() {
    const Representation list = plist({"/a", "/b"});
    const auto groups = ClipboardWritePlanner::itemGroups(
        {{ClipboardTypes::fileURL, "file:///a"}, {ClipboardTypes::fileURL, "file:///b"}, list});
    QCOMPARE(groups[0], (Representations{{ClipboardTypes::fileURL, "file:///a"}, list}));
    QCOMPARE(groups[1].size(), 1);
}

void TestClipsWritePlanner::synthesizedFromFilenames() {
    const Representation list = plist({"/x", "/y z", "/w"});
    const auto groups = ClipboardWritePlanner::itemGroups({list, {ClipboardTypes::plainText, "t"}});
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0], (Representations{{ClipboardTypes::fileURL, "file:///x"}, list}));
    QCOMPARE(groups[1], (Representations{{ClipboardTypes::fileURL, "file:///y%20z"}}));
}

void TestClipsWritePlanner::synthesizedSingleFile() {
    const Representation list = plist({"/x"});
    QCOMPARE(ClipboardWritePlanner::itemGroups({list}),
             (QList<Representations>{{{ClipboardTypes::fileURL, "file:///x"}, list}}));
    const Representation flavour{ClipboardTypes::furlPboardType, "file:///y"};
    const auto groups = ClipboardWritePlanner::itemGroups({flavour});
    QCOMPARE(typesOf(groups.value(0)),
             (QStringList{ClipboardTypes::fileURL, ClipboardTypes::filenamesPboardType,
                          ClipboardTypes::furlPboardType}));
    QCOMPARE(listedPaths(groups[0][1]), QStringList{"/y"});
}

void TestClipsWritePlanner::emptyAndFolders() {
    QCOMPARE(ClipboardWritePlanner::itemGroups({}), QList<Representations>{Representations{}});
    QCOMPARE(ClipboardWritePlanner::filenamesPboardRepresentation({}), std::nullopt);
    QTemporaryDir dir;
    QVERIFY(ClipboardWritePlanner::fileURLRepresentation(dir.path()).data.endsWith('/'));
}

QTEST_GUILESS_MAIN(TestClipsWritePlanner)
#include "tst_clips_WritePlanner.moc"
