#include "core/clips/ClipClassification.h"
#include "core/clips/Representation.h"
#include "platform/ClipboardTypes.h"

#include <QJsonObject>
#include <QTest>

using OptText = std::optional<QString>;
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(ClipKind)
Q_DECLARE_METATYPE(ClipSubkind)

class TestClipsClassification : public QObject {
    Q_OBJECT
private slots:
    void imageTypes_data();
    void imageTypes();
    void extensionClasses();
    void markerSets();
    void representationValue();
    void classify_data();
    void classify();
    void textTests_data();
    void textTests();
    void detect_data();
    void detect();
    void linkURL();
    void rawValues();
};

void TestClipsClassification::imageTypes_data() {
    QTest::addColumn<QString>("uti");
    QTest::addColumn<bool>("image");
    QTest::newRow("png") << "public.png" << true;
    QTest::newRow("gif") << "com.compuserve.gif" << true;
    QTest::newRow("generic") << "public.image" << true;
    QTest::newRow("svg") << "public.svg-image" << true;
    QTest::newRow("part of a word") << "public.camera-raw-imagery" << true;
    QTest::newRow("other vendor") << "com.vendor.image" << false;
    QTest::newRow("capitals") << "PUBLIC.PNG" << false;
    QTest::newRow("text") << "public.utf8-plain-text" << false;
}

void TestClipsClassification::imageTypes() {
    QFETCH(QString, uti);
    QFETCH(bool, image);
    QCOMPARE(ClipboardTypes::isImage(uti), image);
}

void TestClipsClassification::extensionClasses() {
    QVERIFY(ClipboardTypes::isImageFileExtension("PNG"));
    QVERIFY(ClipboardTypes::isImageFileExtension("pNg"));
    QVERIFY(!ClipboardTypes::isImageFileExtension(".png"));
    QVERIFY(!ClipboardTypes::isImageFileExtension(" png"));
    QVERIFY(!ClipboardTypes::isImageFileExtension(""));
    QVERIFY(ClipboardTypes::isPlainTextFileExtension("md") && ClipboardTypes::isDocumentFileExtension("md"));
    QVERIFY(ClipboardTypes::isDocumentFileExtension("rtf") &&
            !ClipboardTypes::isPlainTextFileExtension("rtf"));
    QVERIFY(ClipboardTypes::isImageFileExtension("gif") && !ClipboardTypes::isVideoFileExtension("gif"));
    QVERIFY(ClipboardTypes::isAudioFileExtension("opus") && ClipboardTypes::isArchiveFileExtension("7z"));
    QCOMPARE(ClipboardTypes::imageFileExtensions().size(), 13);
    QCOMPARE(ClipboardTypes::videoFileExtensions().size(), 8);
    QCOMPARE(ClipboardTypes::audioFileExtensions().size(), 11);
    QCOMPARE(ClipboardTypes::archiveFileExtensions().size(), 10);
    QCOMPARE(ClipboardTypes::plainTextFileExtensions().size(), 10);
    QCOMPARE(ClipboardTypes::documentFileExtensions().size(), 15);
}

void TestClipsClassification::markerSets() {
    QCOMPARE(ClipboardTypes::doNotRecordMarkers().size(), 7);
    QVERIFY(ClipboardTypes::doNotRecordMarkers().contains(ClipboardTypes::legacyDoNotRecordMarkers()));
    QVERIFY(ClipboardTypes::doNotRecordMarkers().contains(ClipboardTypes::concealed));
    bool endsInTransient = false;
    for (const QString& marker : ClipboardTypes::legacyDoNotRecordMarkers())
        endsInTransient = endsInTransient || marker.endsWith(".TransientPasteboardType");
    QVERIFY(endsInTransient);
    QCOMPARE(ClipboardTypes::metadataMarkers(), QSet<QString>{ClipboardTypes::source});
}

void TestClipsClassification::representationValue() {
    const Representation a{ClipboardTypes::plainText, "abc"};
    QCOMPARE(a, (Representation{ClipboardTypes::plainText, "abc"}));
    QCOMPARE(qHash(a), qHash(Representation{ClipboardTypes::plainText, "abc"}));
    QVERIFY(a != (Representation{ClipboardTypes::text, "abc"}));
    QCOMPARE((Representation{ClipboardTypes::png, {}}).byteSize(), 0);
    QCOMPARE(Representation::fromJson(a.toJson()), a);
    QString error;
    QVERIFY(!Representation::fromJson(QJsonObject{{"uti", "x"}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!Representation::fromJson(QJsonObject{{"uti", 1}, {"data", ""}}));
}

void TestClipsClassification::classify_data() {
    QTest::addColumn<QStringList>("utis");
    QTest::addColumn<OptText>("text");
    QTest::addColumn<ClipKind>("kind");
    const QString hex = "#a1b2c3";
    QTest::newRow("image wins over file")
        << QStringList{ClipboardTypes::fileURL, ClipboardTypes::tiff} << OptText() << ClipKind::image;
    QTest::newRow("file over rtf") << QStringList{ClipboardTypes::rtf, ClipboardTypes::filenamesPboardType}
                                   << OptText() << ClipKind::fileURL;
    QTest::newRow("rtf over html") << QStringList{ClipboardTypes::html, ClipboardTypes::rtf} << OptText("x")
                                   << ClipKind::richText;
    QTest::newRow("html over colour text")
        << QStringList{ClipboardTypes::html, ClipboardTypes::plainText} << OptText(hex) << ClipKind::html;
    QTest::newRow("colour text") << QStringList{ClipboardTypes::plainText} << OptText(hex) << ClipKind::color;
    QTest::newRow("colour text over url type")
        << QStringList{ClipboardTypes::url, ClipboardTypes::plainText} << OptText(hex) << ClipKind::color;
    QTest::newRow("colour type") << QStringList{ClipboardTypes::color, ClipboardTypes::plainText}
                                 << OptText("hi") << ClipKind::color;
    QTest::newRow("url type without text") << QStringList{ClipboardTypes::url} << OptText() << ClipKind::link;
    QTest::newRow("url type with text")
        << QStringList{ClipboardTypes::url, ClipboardTypes::plainText} << OptText("hi") << ClipKind::link;
    QTest::newRow("nothing") << QStringList{} << OptText() << ClipKind::other;
    QTest::newRow("link-looking text alone")
        << QStringList{} << OptText("https://a.example/x") << ClipKind::link;
    QTest::newRow("plain text") << QStringList{ClipboardTypes::plainText} << OptText("hello")
                                << ClipKind::text;
    QTest::newRow("utf16 text") << QStringList{ClipboardTypes::utf16PlainText} << OptText() << ClipKind::text;
    QTest::newRow("unknown type") << QStringList{"com.example.x"} << OptText("hello") << ClipKind::other;
}

void TestClipsClassification::classify() {
    QFETCH(QStringList, utis);
    QFETCH(OptText, text);
    QFETCH(ClipKind, kind);
    QCOMPARE(ClipKinds::classify(utis, text), kind);
}

void TestClipsClassification::textTests_data() {
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    QTest::newRow("hex3 caps blanks") << "color"
                                      << "  #ABC \n"
                                      << true;
    QTest::newRow("hex4") << "color"
                          << "#abcd" << false;
    QTest::newRow("hex5") << "color"
                          << "#abcde" << false;
    QTest::newRow("hex8") << "color"
                          << "#abcdef12" << true;
    QTest::newRow("hex bad digit") << "color"
                                   << "#abg" << false;
    QTest::newRow("rgb prefix only") << "color"
                                     << "rgb(anything" << true;
    QTest::newRow("hsla") << "color"
                          << "hsla(1,2%,3%,1)" << false;
    QTest::newRow("url space") << "url"
                               << "https://a.example/x y" << false;
    QTest::newRow("url two lines") << "url"
                                   << "https://a.example\nmore" << false;
    QTest::newRow("url capitals") << "url"
                                  << "HTTPS://a.example" << false;
    QTest::newRow("mailto") << "url"
                            << "mailto:someone" << true;
    QTest::newRow("url tab inside") << "url"
                                    << "https://a\tb" << true;
    QTest::newRow("email") << "email"
                           << "me@mail.example" << true;
    QTest::newRow("email no local") << "email"
                                    << "@mail.example" << false;
    QTest::newRow("email no dot") << "email"
                                  << "me@mail" << false;
    QTest::newRow("email ending dot") << "email"
                                      << "me@mail." << false;
    QTest::newRow("email space") << "email"
                                 << "me @mail.example" << false;
    QTest::newRow("email double at") << "email"
                                     << "me@@mail.example" << true;
    QTest::newRow("code let and semicolon") << "code"
                                            << "let x = 1;" << true;
    QTest::newRow("code braces") << "code"
                                 << "{}" << true;
    QTest::newRow("code one marker") << "code"
                                     << "a; b; c;" << false;
}

void TestClipsClassification::textTests() {
    QFETCH(QString, test);
    QFETCH(QString, text);
    QFETCH(bool, result);
    if (test == "color")
        QCOMPARE(ClipSubkinds::looksLikeColor(text), result);
    else if (test == "url")
        QCOMPARE(ClipSubkinds::looksLikeURL(text), result);
    else if (test == "email")
        QCOMPARE(ClipSubkinds::looksLikeEmail(text), result);
    else
        QCOMPARE(ClipSubkinds::looksLikeCode(text), result);
}

void TestClipsClassification::detect_data() {
    QTest::addColumn<ClipKind>("kind");
    QTest::addColumn<OptText>("text");
    QTest::addColumn<ClipSubkind>("subkind");
    QTest::newRow("colour kind") << ClipKind::color << OptText("#fff") << ClipSubkind::none;
    QTest::newRow("colour text") << ClipKind::text << OptText("#fff") << ClipSubkind::color;
    QTest::newRow("no text") << ClipKind::text << OptText() << ClipSubkind::none;
    QTest::newRow("blanks") << ClipKind::text << OptText("  \n ") << ClipSubkind::none;
    QTest::newRow("link") << ClipKind::text << OptText(" https://a.example ") << ClipSubkind::link;
    QTest::newRow("email") << ClipKind::text << OptText("me@mail.example") << ClipSubkind::email;
    QTest::newRow("table") << ClipKind::text << OptText("a\tb\nc\td") << ClipSubkind::table;
    QTest::newRow("table with empty line") << ClipKind::text << OptText("a\tb\n\nc\td") << ClipSubkind::table;
    QTest::newRow("one tab line") << ClipKind::text << OptText("a\tb") << ClipSubkind::none;
    QTest::newRow("second line no tab") << ClipKind::text << OptText("a\tb\ncd") << ClipSubkind::none;
    QTest::newRow("code") << ClipKind::text << OptText("func f() {}") << ClipSubkind::code;
    QTest::newRow("plain") << ClipKind::text << OptText("hello") << ClipSubkind::none;
}

void TestClipsClassification::detect() {
    QFETCH(ClipKind, kind);
    QFETCH(OptText, text);
    QFETCH(ClipSubkind, subkind);
    QCOMPARE(ClipSubkinds::detect(kind, text), subkind);
}

void TestClipsClassification::linkURL() {
    QCOMPARE(ClipSubkinds::linkURL(QString("  https://a.example/p?q=1 \n")), QUrl("https://a.example/p?q=1"));
    QCOMPARE(ClipSubkinds::linkURL(QString("a.example")), std::nullopt);
    QCOMPARE(ClipSubkinds::linkURL(std::nullopt), std::nullopt);
    QVERIFY(isVideoFile(ClipSubkind::recording));
    QVERIFY(!isAudioFile(ClipSubkind::recording));
}

void TestClipsClassification::rawValues() {
    QCOMPARE(fromRawValue<ClipKind>("fileURL"), ClipKind::fileURL);
    QCOMPARE(fromRawValue<ClipKind>("FileURL"), std::nullopt);
    QCOMPARE(fromRawValue<ClipSubkind>("imagefile"), std::nullopt);
    QCOMPARE(allCases<ClipKind>().size(), 8);
    QCOMPARE(allCases<ClipSubkind>().size(), 13);
}

QTEST_GUILESS_MAIN(TestClipsClassification)
#include "tst_clips_Classification.moc"
