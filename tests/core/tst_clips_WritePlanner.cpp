#include "core/clips/FileURLPathDecoder.h"
#include "core/clips/PasteboardWritePlanner.h"
#include "core/clips/UTI.h"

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
    return *PasteboardWritePlanner::filenamesPboardRepresentation(paths);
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
    const Representations input{{UTI::fileURL, "file:///a"}, {UTI::plainText, "a"}};
    QCOMPARE(PasteboardWritePlanner::itemGroups(input), QList<Representations>{input});
}

void TestClipsWritePlanner::severalFileURLs() {
    const Representations input{
        {UTI::fileURL, "file:///a"}, {UTI::plainText, "t"}, {UTI::fileURL, "file:///b"}, {UTI::png, "png"}};
    const auto groups = PasteboardWritePlanner::itemGroups(input);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(typesOf(groups[0]), (QStringList{UTI::fileURL, UTI::filenamesPboardType}));
    QCOMPARE(listedPaths(groups[0][1]), (QStringList{"/a", "/b"}));
    QCOMPARE(groups[1], (Representations{{UTI::fileURL, "file:///b"}}));
}

void TestClipsWritePlanner::legacyTwinsFollowTheirFile() {
    const Representations input{{UTI::fileURL, "file:///a"},
                                {UTI::fileURL, "file:///b"},
                                {UTI::furlPboardType, "file:///b"},
                                {UTI::furlPboardType, "file:///a"}};
    const auto groups = PasteboardWritePlanner::itemGroups(input);
    QCOMPARE(groups[0].mid(0, 2),
             (Representations{{UTI::fileURL, "file:///a"}, {UTI::furlPboardType, "file:///a"}}));
    QCOMPARE(groups[1], (Representations{{UTI::fileURL, "file:///b"}, {UTI::furlPboardType, "file:///b"}}));
}

void TestClipsWritePlanner::existingListGoesToTheFirstGroup() {
    const Representation list = plist({"/a", "/b"});
    const auto groups =
        PasteboardWritePlanner::itemGroups({{UTI::fileURL, "file:///a"}, {UTI::fileURL, "file:///b"}, list});
    QCOMPARE(groups[0], (Representations{{UTI::fileURL, "file:///a"}, list}));
    QCOMPARE(groups[1].size(), 1);
}

void TestClipsWritePlanner::synthesizedFromFilenames() {
    const Representation list = plist({"/x", "/y z", "/w"});
    const auto groups = PasteboardWritePlanner::itemGroups({list, {UTI::plainText, "t"}});
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0], (Representations{{UTI::fileURL, "file:///x"}, list}));
    QCOMPARE(groups[1], (Representations{{UTI::fileURL, "file:///y%20z"}}));
}

void TestClipsWritePlanner::synthesizedSingleFile() {
    const Representation list = plist({"/x"});
    QCOMPARE(PasteboardWritePlanner::itemGroups({list}),
             (QList<Representations>{{{UTI::fileURL, "file:///x"}, list}}));
    const Representation flavour{UTI::furlPboardType, "file:///y"};
    const auto groups = PasteboardWritePlanner::itemGroups({flavour});
    QCOMPARE(typesOf(groups.value(0)),
             (QStringList{UTI::fileURL, UTI::filenamesPboardType, UTI::furlPboardType}));
    QCOMPARE(listedPaths(groups[0][1]), QStringList{"/y"});
}

void TestClipsWritePlanner::emptyAndFolders() {
    QCOMPARE(PasteboardWritePlanner::itemGroups({}), QList<Representations>{Representations{}});
    QCOMPARE(PasteboardWritePlanner::filenamesPboardRepresentation({}), std::nullopt);
    QTemporaryDir dir;
    QVERIFY(PasteboardWritePlanner::fileURLRepresentation(dir.path()).data.endsWith('/'));
}

QTEST_GUILESS_MAIN(TestClipsWritePlanner)
#include "tst_clips_WritePlanner.moc"
