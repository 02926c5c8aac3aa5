#include "core/clips/PlainTextDecoding.h"
#include "core/clips/TextShaping.h"
#include "platform/ClipboardTypes.h"

#include <QTest>

using OptText = std::optional<QString>;

class TestClipsPlainText : public QObject {
    Q_OBJECT
private slots:
    void utf16_data();
    void utf16();
    void textFromRepresentations();
    void utf8DataFromRepresentations();
    void strictUtf8();
    void decodePrefix_data();
    void decodePrefix();
    void truncateToByteLimit();
    void previewMake_data();
    void previewMake();
    void normalize();
    void titles_data();
    void titles();
    void names();
};

void TestClipsPlainText::utf16_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OptText>("text");
    QTest::newRow("little-endian mark") << QByteArray("\xFF\xFE\x41\x00", 4) << OptText("A");
    QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF\x00\x41", 4) << OptText("A");
    QTest::newRow("no mark odd length") << QByteArray("\x41\x00\x42", 3) << OptText("A");
    QTest::newRow("lone byte") << QByteArray("\x41", 1) << OptText("");
    QTest::newRow("empty") << QByteArray() << OptText("");
    QTest::newRow("surrogate pair") << QByteArray("\x3D\xD8\x00\xDE", 4)
                                    << OptText(QString::fromUcs4(U"\U0001F600"));
    QTest::newRow("lone surrogate") << QByteArray("\x3D\xD8\x41\x00", 4) << OptText();
}

void TestClipsPlainText::utf16() {
    QFETCH(QByteArray, bytes);
    QFETCH(OptText, text);
    QCOMPARE(PlainTextDecoding::decodeUTF16(bytes), text);
    QCOMPARE(PlainTextDecoding::decode(bytes, ClipboardTypes::utf16PlainText), text);
}

void TestClipsPlainText::textFromRepresentations() {
    QCOMPARE(PlainTextDecoding::text({{ClipboardTypes::plainText, ""}, {ClipboardTypes::text, "generic"}}),
             OptText("generic"));
    // Only the first representation of a type is looked at.
    QCOMPARE(PlainTextDecoding::text({{ClipboardTypes::plainText, "\xff"},
                                      {ClipboardTypes::plainText, "second"},
                                      {ClipboardTypes::text, "third"}}),
             OptText("third"));
    QCOMPARE(PlainTextDecoding::text({{ClipboardTypes::utf16PlainText, QByteArray("h\0i\0", 4)}}),
             OptText("hi"));
    QCOMPARE(PlainTextDecoding::text({{ClipboardTypes::html, "<b>x</b>"}}), OptText());
}

void TestClipsPlainText::utf8DataFromRepresentations() {
    QCOMPARE(PlainTextDecoding::utf8Data({{ClipboardTypes::plainText, "\xff"}}), QByteArray("\xff"));
    QCOMPARE(
        PlainTextDecoding::utf8Data({{ClipboardTypes::utf16PlainText, QByteArray("\xFF\xFE\xE9\x00", 4)}}),
        QByteArray("\xC3\xA9"));
    QCOMPARE(PlainTextDecoding::utf8Data({{ClipboardTypes::utf16PlainText, QByteArray("\x3D\xD8", 2)}}),
             std::nullopt);
}

void TestClipsPlainText::strictUtf8() {
    QCOMPARE(PlainTextDecoding::decodeUTF8("caf\xC3\xA9"), OptText(QStringLiteral("caf\u00E9")));
    QCOMPARE(PlainTextDecoding::decodeUTF8("\xC0\xAF"), OptText());     // overlong
    QCOMPARE(PlainTextDecoding::decodeUTF8("\xED\xA0\x80"), OptText()); // encoded surrogate
    QCOMPARE(PlainTextDecoding::decodeUTF8("a\xff"
                                           "b"),
             OptText());
}

void TestClipsPlainText::decodePrefix_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("uti");
    QTest::addColumn<OptText>("text");
    QTest::newRow("cut two-byte") << QByteArray("ab\xC3") << ClipboardTypes::plainText << OptText("ab");
    QTest::newRow("cut four-byte after three")
        << QByteArray("a\xF0\x9F\x98") << ClipboardTypes::plainText << OptText("a");
    QTest::newRow("invalid in the middle") << QByteArray("a\xff"
                                                         "bcdef")
                                           << ClipboardTypes::plainText << OptText();
    QTest::newRow("only a cut character") << QByteArray("\xE2\x82") << ClipboardTypes::text << OptText("");
    QTest::newRow("utf16 odd") << QByteArray("a\0b", 3) << ClipboardTypes::utf16PlainText << OptText("a");
}

void TestClipsPlainText::decodePrefix() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, uti);
    QFETCH(OptText, text);
    QCOMPARE(PlainTextDecoding::decodePrefix(bytes, uti), text);
}

void TestClipsPlainText::truncateToByteLimit() {
    const QString text = QStringLiteral("a\u00E9b");
    QCOMPARE(StoragePolicy::truncateToByteLimit(text, 2), QString("a"));
    QCOMPARE(StoragePolicy::truncateToByteLimit(text, 3), QStringLiteral("a\u00E9"));
    QCOMPARE(StoragePolicy::truncateToByteLimit(text, 10), text);
    // A family emoji is one character of several scalars: never split.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QCOMPARE(StoragePolicy::truncateToByteLimit("x" + family, 12), QString("x"));
    QCOMPARE(StoragePolicy::truncateToByteLimit(family, 0), QString());
}

void TestClipsPlainText::previewMake_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<qint64>("count");
    QTest::newRow("whole") << qint64(10) << qint64(20) << "0123456789" << false << qint64(10);
    QTest::newRow("part of more") << qint64(50) << qint64(20) << "0123456789" << true << qint64(50);
    QTest::newRow("cut") << qint64(10) << qint64(4) << "0123" << true << qint64(10);
    QTest::newRow("total zero") << qint64(0) << qint64(20) << "0123456789" << false << qint64(10);
}

void TestClipsPlainText::previewMake() {
    QFETCH(qint64, total);
    QFETCH(qint64, limit);
    QFETCH(QString, shown);
    QFETCH(bool, truncated);
    QFETCH(qint64, count);
    QCOMPARE(PlainTextPreview::make("0123456789", total, limit), (PlainTextPreview{shown, truncated, count}));
}

void TestClipsPlainText::normalize() {
    QCOMPARE(TextNormalizer::normalize(" a\r\nb\rc \n"), QString("a\nb\nc"));
    QCOMPARE(TextNormalizer::normalize(QStringLiteral("e\u0301")), QStringLiteral("\u00E9"));
}

void TestClipsPlainText::titles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString sep = TitleHeuristic::lineBreakSymbol();
    QTest::newRow("blank runs") << "  a \t  b  "
                                << "a b";
    QTest::newRow("empty line between") << "one\n\ntwo"
                                        << "one" + sep + "two";
    QTest::newRow("long single line") << QString(500, 'x') << QString(500, 'x');
    QTest::newRow("only breaks") << " \n\r\n \t\n"
                                 << "";
    QTest::newRow("three long lines")
        << QString(100, 'a') + "\n" + QString(100, 'b') + "\n" + QString(100, 'c')
        << QString(100, 'a') + sep + QString(97, 'b');
    QTest::newRow("unicode line separator") << QStringLiteral("a\u2028b") << "a" + sep + "b";
}

void TestClipsPlainText::titles() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(TitleHeuristic::title(text), title);
}

void TestClipsPlainText::names() {
    QCOMPARE(TitleHeuristic::name("\n\n  first  line \nsecond"), QString("first line"));
    QCOMPARE(TitleHeuristic::name(" \n "), QString());
    QCOMPARE(TitleHeuristic::lineBreakSymbol().toUtf8().size(), 8);
}

QTEST_GUILESS_MAIN(TestClipsPlainText)
#include "tst_clips_PlainText.moc"
