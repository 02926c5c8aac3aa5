#include "core/clips/ClipColor.h"
#include "core/clips/ContentHash.h"
#include "platform/ClipboardTypes.h"

#include <QRegularExpression>
#include <QTest>

using OptColor = std::optional<ClipColor>;
Q_DECLARE_METATYPE(OptColor)

class TestClipsColorAndHash : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void clamping();
    void formats();
    void preferredDisplayText();
    void hashVectors();
    void hashSizeBoundary();
    void hashOrders();
};

void TestClipsColorAndHash::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptColor>("color");
    const OptColor none;
    const ClipColor white(255, 255, 255, 1);
    QTest::newRow("#FFF") << "#FFF" << OptColor(white);
    QTest::newRow("#fff blanks") << "  #fff \n" << OptColor(white);
    QTest::newRow("#ffffff") << "#ffffff" << OptColor(white);
    QTest::newRow("#abc") << "#abc" << OptColor(ClipColor(0xaa, 0xbb, 0xcc, 1));
    QTest::newRow("alpha byte") << "#ff000080" << OptColor(ClipColor(255, 0, 0, 128.0 / 255.0));
    QTest::newRow("#ff00") << "#ff00" << none;
    QTest::newRow("#ggg") << "#ggg" << none;
    QTest::newRow("RGB capitals") << "RGB(255,0,0)" << OptColor(ClipColor(255, 0, 0, 1));
    QTest::newRow("two components") << "rgb(255, 0)" << none;
    QTest::newRow("five components") << "rgb(1,2,3,4,5)" << none;
    QTest::newRow("rgba half") << "rgba(255, 0, 0, 0.5)" << OptColor(ClipColor(255, 0, 0, 0.5));
    QTest::newRow("rgba percent alpha") << "rgba(255, 0, 0, 50%)" << OptColor(ClipColor(255, 0, 0, 1));
    QTest::newRow("rgba alpha 2") << "rgba(0, 0, 0, 2)" << OptColor(ClipColor(0, 0, 0, 1));
    QTest::newRow("percent channel") << "rgb(50%, 0, 0)" << OptColor(ClipColor(128, 0, 0, 1));
    QTest::newRow("fraction channel") << "rgb(12.5, 0, 0)" << none;
    QTest::newRow("clamped") << "rgb(300, -5, 128)" << OptColor(ClipColor(255, 0, 128, 1));
    QTest::newRow("words after") << "rgb(1,2,3) is dark" << OptColor(ClipColor(1, 2, 3, 1));
    QTest::newRow("no parentheses") << "rgb 1 2 3" << none;
    QTest::newRow("hsl green") << "hsl(120, 100%, 50%)" << OptColor(ClipColor(0, 255, 0, 1));
    QTest::newRow("hsl grey") << "hsl(0, 0%, 50%)" << OptColor(ClipColor(128, 128, 128, 1));
    QTest::newRow("hsla") << "hsla(120, 100%, 50%, 0.5)" << none;
    QTest::newRow("hue unit") << "hsl(120deg, 100%, 50%)" << none;
    QTest::newRow("huge percent") << "rgb(1e400%, 0, 0)" << none;
    QTest::newRow("huge finite percent") << "rgb(1e300%, 0, 0)" << none;
    QTest::newRow("nan percent") << "rgb(nan%, 0, 0)" << none;
    QTest::newRow("nan alpha") << "rgba(1, 2, 3, nan)" << none;
    QTest::newRow("inf alpha") << "rgba(1, 2, 3, inf)" << none;
    QTest::newRow("nan hue") << "hsl(nan, 10%, 10%)" << none;
    QTest::newRow("huge saturation") << "hsl(10, 1e308%, 60%)" << none;
    QTest::newRow("integer overflow") << "rgb(99999999999999999999, 0, 0)" << none;
    QTest::newRow("word") << "red" << none;
    QTest::newRow("empty") << "  " << none;
}

void TestClipsColorAndHash::parse() {
    QFETCH(QString, text);
    QFETCH(OptColor, color);
    QCOMPARE(ClipColor::parse(text), color);
}

void TestClipsColorAndHash::clamping() {
    const ClipColor color(-1, 256, 7, std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(color.red(), 0);
    QCOMPARE(color.green(), 255);
    QCOMPARE(color.alpha(), 0.0);
    // The hue wraps once only: far outside the range it is not taken modulo 360.
    QVERIFY(ClipColor::parse("hsl(1080, 100%, 50%)") != ClipColor::parse("hsl(0, 100%, 50%)"));
}

void TestClipsColorAndHash::formats() {
    const QList<ClipColor::Format> expected{{"HEX", "#123456"},
                                            {"RGB", "rgb(18, 52, 86)"},
                                            {"HSL", "hsl(210, 65%, 20%)"},
                                            {"CSS VAR", "--accent: #123456;"}};
    QCOMPARE(ClipColor(18, 52, 86, 1).formats(), expected);
    QCOMPARE(ClipColor(255, 0, 0, 1).formats().at(2).value, QString("hsl(0, 100%, 50%)"));
}

void TestClipsColorAndHash::preferredDisplayText() {
    QCOMPARE(ClipColor::preferredDisplayText({"#ff0000", "rgb(255, 0, 0)"}), QString("rgb(255, 0, 0)"));
    QCOMPARE(ClipColor::preferredDisplayText({"#ff0000", "hsl(0, 100%, 50%)"}), QString("hsl(0, 100%, 50%)"));
    QCOMPARE(ClipColor::preferredDisplayText({"red", "blue"}), std::nullopt);
    QCOMPARE(ClipColor::preferredDisplayText({"  #ABC \n"}), QString("#ABC"));
    QCOMPARE(ClipColor::preferredDisplayText({"#111", "#222"}), QString("#111"));
}

void TestClipsColorAndHash::hashVectors() {
    const QString abc = "ef4618f06886dccb6a5beddeafa9756d3728065cbd153165441298b539d0a9e7";
    QCOMPARE(ContentHash::text("abc"), abc);
    QCOMPARE(ContentHash::text("  abc \r\n"), abc);
    QCOMPARE(ContentHash::textData("abc"), abc);
    QCOMPARE(ContentHash::text("a\r\nb"), ContentHash::text("a\rb"));
    QCOMPARE(ContentHash::text("a\nb"), ContentHash::text("a\rb"));
    QCOMPARE(ContentHash::text(QStringLiteral("e\u0301")), ContentHash::text(QStringLiteral("\u00E9")));
    QVERIFY(ContentHash::image("abc") != abc);
    // "file" and a line feed alone.
    QCOMPARE(ContentHash::fileURLs({}),
             QString("8b911a8716b94442f9ca3dff20584048536e4c2f47b8b5bb9096cbd43c3432d5"));
    const QRegularExpression hex("^[0-9a-f]{64}$");
    for (const QString& value :
         {ContentHash::text("x"), ContentHash::textData("\xff"), ContentHash::image("x"),
          ContentHash::fileURLs({"/a"}), ContentHash::representations({})})
        QVERIFY(hex.match(value).hasMatch());
    // A lone invalid byte is hashed as it is, under "text".
    QVERIFY(ContentHash::textData("\xff") != ContentHash::text(QString(QChar(0xFFFD))));
}

void TestClipsColorAndHash::hashSizeBoundary() {
    QString text(16383, 'a');
    text += '\n';
    QCOMPARE(text.toUtf8().size(), 16384);
    QCOMPARE(ContentHash::textData(text.toUtf8()), ContentHash::text(text));
    text.prepend('a');
    QVERIFY(ContentHash::textData(text.toUtf8()) != ContentHash::text(text));
}

void TestClipsColorAndHash::hashOrders() {
    QCOMPARE(ContentHash::fileURLs({"/b", "/a"}), ContentHash::fileURLs({"/a", "/b"}));
    const Representation a{ClipboardTypes::plainText, "1"}, b{ClipboardTypes::html, "2"},
        a2{ClipboardTypes::plainText, "3"};
    QCOMPARE(ContentHash::representations({a, b}), ContentHash::representations({b, a}));
    QVERIFY(ContentHash::representations({a, a2}) != ContentHash::representations({a2, a}));
}

QTEST_GUILESS_MAIN(TestClipsColorAndHash)
#include "tst_clips_ColorAndHash.moc"
