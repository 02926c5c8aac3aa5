#include "core/translation/ListMarker.h"
#include "core/translation/TextBlockGrouping.h"
#include "core/translation/TextBlockLayoutText.h"
#include "core/translation/TextBlockRuns.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<ListMarker::Split>)

namespace {

const QSizeF kImage(1000, 1000);

// A recognised line given by its pixel box (top-left origin) in a 1000 x 1000 image.
RecognizedLine line(const QString& text, double x, double y, double w, double h, float confidence = 0.9f) {
    return {text, QRectF(x / 1000, 1 - (y + h) / 1000, w / 1000, h / 1000), confidence};
}

TextBlock block(const QRectF& box, double lineHeight, const QString& text = "x",
                std::optional<QString> marker = std::nullopt, int indent = 0) {
    TextBlock b;
    b.pixelBox = box;
    b.lineHeight = lineHeight;
    b.text = text;
    b.marker = marker;
    b.indentLevel = indent;
    return b;
}

QStringList texts(const QList<TextBlock>& blocks) {
    QStringList result;
    for (const TextBlock& b : blocks)
        result.append(b.text);
    return result;
}

} // namespace

class TestTextGrouping : public QObject {
    Q_OBJECT
private slots:
    void toleranceDefaults();
    void markerSplit_data();
    void markerSplit();
    void markerPrefix();
    void join_data();
    void join();
    void scriptTests();
    void pixelBoxFlipsTheOrigin();
    void droppedLines();
    void paragraphJoining();
    void equalGapsGoToTheEarlierParagraph();
    void raggedAndListParagraphsAreCut();
    void blockLimitKeepsTheLargestInReadingOrder();
    void indentLevels();
    void readingOrderOnOneRow();
    void runs();
    void runBox();
    void layoutText();
};

void TestTextGrouping::toleranceDefaults() {
    const TextBlockGrouping::Tolerances grouping;
    QCOMPARE(grouping.verticalGapRatio, 0.6);
    QCOMPARE(grouping.verticalOverlapRatio, 0.35);
    QCOMPARE(grouping.lineHeightRatioMin, 0.7);
    QCOMPARE(grouping.lineHeightRatioMax, 1.4);
    QCOMPARE(grouping.leftEdgeCharWidths, 1.5);
    QCOMPARE(grouping.horizontalOverlapRatio, 0.5);
    QCOMPARE(grouping.minConfidence, 0.3f);
    QCOMPARE(grouping.maxBlocks, 64);
    QCOMPARE(grouping.lineFullRatio, 0.9);
    QCOMPARE(grouping.raggedRightRatio, 0.5);
    QVERIFY(grouping.listMarkersStartBlocks);
    QVERIFY(grouping == TextBlockGrouping::Tolerances::defaultTolerances());
    const TextBlockRuns::Tolerances runs;
    QCOMPARE(runs.verticalGapRatio, 0.9);
    QCOMPARE(runs.columnOverlapRatio, 0.6);
    QCOMPARE(runs.lineHeightRatio, 1.35);
    QCOMPARE(runs.leftEdgeRatio, 0.75);
}

void TestTextGrouping::markerSplit_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::optional<ListMarker::Split>>("expected");
    using S = ListMarker::Split;
    const std::optional<S> none;
    QTest::newRow("bullet") << "  • Milk" << std::optional<S>(S{"•", "Milk"});
    QTest::newRow("bullet no blank") << "•Milk" << none;
    QTest::newRow("bullet alone") << "• " << none;
    QTest::newRow("dash") << "- item" << std::optional<S>(S{"-", "item"});
    QTest::newRow("negative number") << "-5 degrees" << none;
    QTest::newRow("emphasis") << "*emphasis*" << none;
    QTest::newRow("circled") << "①Step one" << std::optional<S>(S{"①", "Step one"});
    QTest::newRow("circled comma") << "① 、Step" << std::optional<S>(S{"①", "Step"});
    QTest::newRow("circled alone") << "①" << none;
    QTest::newRow("number") << "12. Apples" << std::optional<S>(S{"12.", "Apples"});
    QTest::newRow("number no blank") << "12.Apples" << none;
    QTest::newRow("decimal") << "3.14 is pi" << none;
    QTest::newRow("e.g.") << "e.g. this" << none;
    QTest::newRow("chinese numeral") << "一、总则" << std::optional<S>(S{"一、", "总则"});
    QTest::newRow("fullwidth paren") << "（一）" << none;
    QTest::newRow("roman iv") << "iv) Scope" << std::optional<S>(S{"iv)", "Scope"});
    QTest::newRow("roman vi") << "vi) Scope" << none;
    QTest::newRow("two letters") << "ab. text" << none;
    QTest::newRow("one letter") << "a. text" << std::optional<S>(S{"a.", "text"});
    QTest::newRow("mixed") << "1a) text" << std::optional<S>(S{"1a)", "text"});
    QTest::newRow("five digits") << "12345. x" << none;
    QTest::newRow("four digits") << "1234. x" << std::optional<S>(S{"1234.", "x"});
    QTest::newRow("words") << "Hello world" << none;
    QTest::newRow("space no terminator") << "Hi there" << none;
    QTest::newRow("empty") << "   " << none;
    QTest::newRow("fullwidth close") << "2） 内容" << std::optional<S>(S{"2）", "内容"});
}

void TestTextGrouping::markerSplit() {
    QFETCH(QString, line);
    QFETCH(std::optional<ListMarker::Split>, expected);
    QCOMPARE(ListMarker::split(line), expected);
    QCOMPARE(ListMarker::startsListItem(line), expected.has_value());
}

void TestTextGrouping::markerPrefix() {
    QCOMPARE(ListMarker::prefix("1.", "Apples"), "1. Apples");
    QCOMPARE(ListMarker::prefix("一、", "总则"), "一、总则");
    QCOMPARE(ListMarker::prefix("", "x"), "x");
    QCOMPARE(ListMarker::prefix("注：", "x"), "注：x");
}

void TestTextGrouping::join_data() {
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("joined");
    QTest::newRow("hyphen mended") << QStringList{"inter-", "national"} << "international";
    QTest::newRow("hyphen kept") << QStringList{"Anglo-", "Saxon"} << "Anglo- Saxon";
    QTest::newRow("cjk") << QStringList{"日本語の", "文章です"} << "日本語の文章です";
    QTest::newRow("latin then cjk") << QStringList{"Tokyo", "東京"} << "Tokyo東京";
    QTest::newRow("words") << QStringList{"word ", "\tnext"} << "word next";
    QTest::newRow("blank skipped") << QStringList{"a", " \u00A0 ", "b"} << "a b";
    QTest::newRow("none") << QStringList{} << "";
}

void TestTextGrouping::join() {
    QFETCH(QStringList, parts);
    QFETCH(QString, joined);
    QCOMPARE(TextBlockGrouping::join(parts), joined);
}

void TestTextGrouping::scriptTests() {
    QVERIFY(TextBlockGrouping::isCJK("漢"));
    QVERIFY(TextBlockGrouping::isCJK("한"));
    QVERIFY(TextBlockGrouping::isCJK("カ"));
    QVERIFY(TextBlockGrouping::isCJK(QString::fromUcs4(U"\U00020000", 1)));
    QVERIFY(!TextBlockGrouping::isCJK("a"));
    QVERIFY(!TextBlockGrouping::isCJK(""));
    QVERIFY(!TextBlockGrouping::isPredominantlyCJK("東京 Tokyo")); // 2 CJK of 7 counted
    QVERIFY(TextBlockGrouping::isPredominantlyCJK("東京タワー is"));
    QVERIFY(!TextBlockGrouping::isPredominantlyCJK("Tokyo"));
    QVERIFY(!TextBlockGrouping::isPredominantlyCJK("123 !"));
}

void TestTextGrouping::pixelBoxFlipsTheOrigin() {
    QCOMPARE(TextBlockGrouping::pixelBox(QRectF(0.1, 0.7, 0.5, 0.2), QSizeF(200, 100)),
             QRectF(20, 10, 100, 20));
}

void TestTextGrouping::droppedLines() {
    QCOMPARE(TextBlockGrouping::group({line("a", 0, 0, 100, 20)}, QSizeF(0, 100)).size(), 0);
    const QList<TextBlock> blocks = TextBlockGrouping::group(
        {line("weak", 0, 0, 100, 20, 0.29f), line("kept", 0, 100, 100, 20, 0.3f),
         line(" \t ", 0, 200, 100, 20), RecognizedLine{"flat", QRectF(0.1, 0.1, 0.2, 0), 0.9f},
         RecognizedLine{"nan", QRectF(qQNaN(), 0.5, 0.2, 0.1), 0.9f},
         RecognizedLine{"endless", QRectF(0.1, 0.5, qInf(), 0.1), 0.9f}},
        kImage);
    QCOMPARE(texts(blocks), QStringList{"kept"});
}

void TestTextGrouping::paragraphJoining() {
    // Median height 20: joins below a gap of 12, above an overlap of 7, heights 14...28.
    const QList<TextBlock> blocks = TextBlockGrouping::group(
        {line("first line of a paragraph", 0, 0, 400, 20), line("second line here", 0, 31, 400, 20),
         line("indented but overlapping", 30, 62, 380, 20), line("far below", 0, 200, 400, 20),
         line("too tall", 0, 231, 400, 30), line("overlapping upward", 0, 254, 400, 20)},
        kImage);
    QCOMPARE(texts(blocks),
             QStringList({"first line of a paragraph second line here indented but overlapping", "far below",
                          "too tall", "overlapping upward"}));
    QCOMPARE(blocks.first().lineHeight, 20.0);
    QCOMPARE(blocks.first().pixelBox, QRectF(0, 0, 410, 82));
}

void TestTextGrouping::equalGapsGoToTheEarlierParagraph() {
    // Two paragraphs on one row end at the same height; the line below qualifies for both.
    const QList<TextBlock> blocks = TextBlockGrouping::group(
        {line("left", 0, 0, 300, 20), line("right", 150, 0, 300, 20), line("below", 0, 25, 300, 20)}, kImage);
    QCOMPARE(texts(blocks), QStringList({"left below", "right"}));
}

void TestTextGrouping::raggedAndListParagraphsAreCut() {
    QList<TextBlock> blocks =
        TextBlockGrouping::group({line("short one", 0, 0, 600, 20), line("short two", 0, 25, 600, 20),
                                  line("full width line", 0, 50, 1000, 20)},
                                 kImage);
    QCOMPARE(texts(blocks), QStringList({"short one", "short two", "full width line"}));
    blocks = TextBlockGrouping::group(
        {line("full line", 0, 0, 1000, 20), line("full line", 0, 25, 1000, 20), line("last", 0, 50, 300, 20)},
        kImage);
    QCOMPARE(blocks.size(), 1);
    blocks = TextBlockGrouping::group(
        {line("1. First item", 0, 0, 1000, 20), line("2. Second item", 0, 25, 1000, 20)}, kImage);
    QCOMPARE(texts(blocks), QStringList({"1. First item", "2. Second item"}));
    QCOMPARE(blocks.at(0).marker, QString("1."));
    QCOMPARE(blocks.at(1).marker, QString("2."));
    QCOMPARE(blocks.at(1).translatableText(), "Second item");
}

void TestTextGrouping::blockLimitKeepsTheLargestInReadingOrder() {
    QList<RecognizedLine> lines;
    for (int i = 0; i < 70; ++i) // rows far apart; the first six are the smallest
        lines.append(line(QString("row %1").arg(i), 0, i * 14, i < 6 ? 50 : 100 + i, 8));
    const QList<TextBlock> blocks = TextBlockGrouping::group(lines, kImage);
    QCOMPARE(blocks.size(), 64);
    QCOMPARE(blocks.first().text, "row 6");
    QCOMPARE(blocks.last().text, "row 69");
}

void TestTextGrouping::indentLevels() {
    QList<TextBlock> blocks = {block(QRectF(0, 0, 100, 20), 20), block(QRectF(100, 40, 100, 20), 20),
                               block(QRectF(18, 80, 100, 20), 20), block(QRectF(3, 120, 10, 1), 1)};
    blocks = TextBlockGrouping::withIndentLevels(blocks);
    QCOMPARE(blocks.at(0).indentLevel, 0);
    QCOMPARE(blocks.at(1).indentLevel, 6); // round(100 / 12) = 8, clamped
    QCOMPARE(blocks.at(2).indentLevel, 2); // 18 / 12 = 1.5, halves away from zero
    QCOMPARE(blocks.at(3).indentLevel, 3); // unit 1.0
}

void TestTextGrouping::readingOrderOnOneRow() {
    const QList<TextBlock> blocks = TextBlockGrouping::group(
        {line("right", 600, 0, 300, 20), line("left slightly lower", 0, 8, 300, 20)}, kImage);
    QCOMPARE(texts(blocks), QStringList({"left slightly lower", "right"}));
}

void TestTextGrouping::runs() {
    auto two = [](QRectF a, double ha, QRectF b, double hb) {
        return TextBlockRuns::group({block(a, ha), block(b, hb)});
    };
    using Runs = QList<QList<int>>;
    QCOMPARE(TextBlockRuns::group({}), Runs());
    QCOMPARE(TextBlockRuns::group({block(QRectF(0, 0, 10, 10), 10)}), Runs({{0}}));
    QCOMPARE(two(QRectF(0, 0, 200, 20), 20, QRectF(0, 30, 200, 20), 20), Runs({{0, 1}}));
    QCOMPARE(two(QRectF(0, 0, 200, 20), 20, QRectF(0, 38.1, 200, 20), 20), Runs({{0}, {1}}));
    QCOMPARE(two(QRectF(0, 0, 200, 30), 30, QRectF(0, 35, 200, 20), 20), Runs({{0}, {1}}));
    QCOMPARE(two(QRectF(0, 0, 200, 20), 20, QRectF(16, 25, 200, 20), 20), Runs({{0}, {1}}));
    QCOMPARE(two(QRectF(0, 0, 200, 20), 20, QRectF(15, 25, 200, 20), 20), Runs({{0, 1}}));
    QCOMPARE(TextBlockRuns::group({block(QRectF(0, 0, 200, 20), 20), block(QRectF(0, 25, 200, 20), 0),
                                   block(QRectF(0, 50, 200, 20), 20)}),
             Runs({{0}, {1}, {2}}));
    // Two columns alternating in reading order.
    QCOMPARE(TextBlockRuns::group({block(QRectF(0, 0, 200, 20), 20), block(QRectF(400, 0, 200, 20), 20),
                                   block(QRectF(0, 25, 200, 20), 20)}),
             Runs({{0}, {1}, {2}}));
}

void TestTextGrouping::runBox() {
    const QList<TextBlock> blocks = {block(QRectF(0, 0, 10, 10), 10), block(QRectF(20, 20, 10, 10), 10)};
    QCOMPARE(TextBlockRuns::box({0, 1}, blocks), QRectF(0, 0, 30, 30));
    QVERIFY(TextBlockRuns::box({}, blocks).isNull());
}

void TestTextGrouping::layoutText() {
    const QList<TextBlock> apart = {block(QRectF(0, 0, 100, 20), 20, "one"),
                                    block(QRectF(0, 47, 100, 20), 20, "two")};
    QCOMPARE(TextBlockLayoutText::render(apart), "one\ntwo");
    const QList<TextBlock> further = {block(QRectF(0, 0, 100, 20), 20, "one"),
                                      block(QRectF(0, 47.1, 100, 20), 20, "two")};
    QCOMPARE(TextBlockLayoutText::render(further), "one\n\ntwo");
    const QList<TextBlock> tiny = {block(QRectF(0, 0, 10, 0.5), 0.5, "a"),
                                   block(QRectF(0, 1.9, 10, 0.5), 0.5, "b")};
    QCOMPARE(TextBlockLayoutText::render(tiny), "a\n\nb");
    const TextBlock numbered = block(QRectF(0, 0, 100, 20), 20, "3. Apples", QString("3."), 2);
    QCOMPARE(TextBlockLayoutText::render({numbered}, {"Pommes"}), "    3. Pommes");
    const TextBlock chinese = block(QRectF(0, 0, 100, 20), 20, "一、总则", QString("一、"));
    QCOMPARE(TextBlockLayoutText::render({chinese}), "一、总则");
    const QList<TextBlock> three = {block(QRectF(0, 0, 100, 20), 20, "a"),
                                    block(QRectF(0, 25, 100, 20), 20, "b"),
                                    block(QRectF(0, 50, 100, 20), 20, "• c", QString("•"))};
    QCOMPARE(TextBlockLayoutText::render(three, {"A", "B"}), "A\nB\n• c");
    const TextBlock stale = block(QRectF(0, 0, 100, 20), 20, "no marker here", QString("1."));
    QCOMPARE(TextBlockLayoutText::render({stale}), "1. no marker here");
    QCOMPARE(TextBlockLayoutText::render({}), "");
}

QTEST_GUILESS_MAIN(TestTextGrouping)
#include "tst_TextGrouping.moc"
