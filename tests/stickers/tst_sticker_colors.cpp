// Colour stickers: the colour value and its three text forms, the strict parser of pasted
// colour text (forms, labels, limits, numbers outside every range), the grid's cell under
// a point, and the colour view offscreen over a fake platform and a manual clock: a click
// copies the swatch's code and shows "Copied" for 1.1 seconds, the checkerboard shows
// through translucent colours only, the reveal hides the grid and keeps the layer.
#include "StickerViewsTestSupport.h"
#include "platform/ClipboardTypes.h"
#include "shared/localization/Localization.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerColorView.h"
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/model/StickerColorParser.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"

#include <QColor>
#include <QSet>
#include <QTest>
#include <clocale>
#include <limits>

using namespace StickerViews;

namespace {

QList<int> bytes(const StickerColor& color) {
    const auto b = [](double c) { return int(std::lround(c * 255)); };
    return {b(color.red), b(color.green), b(color.blue), b(color.alpha)};
}

QString copiedText(FakePlatform& platform) {
    const QList<ClipboardItem> items = platform.clipboard->items();
    return items.isEmpty() ? QString() : items.first().string(ClipboardTypes::plainText).value_or(QString());
}

} // namespace

class TestStickerColors : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void forms_data();
    void forms();
    void valueInvariants();
    void parse_data();
    void parse();
    void labelsAndLimits();
    void payloadTitleAndText();
    void numbersReadInTheCLocale();
    void gridIndex_data();
    void gridIndex();
    void clickCopiesTheCode();
    void swatchPixels();
    void revealHidesTheGrid();

private:
    std::optional<FakePlatform> platform_;
};

void TestStickerColors::forms_data() {
    QTest::addColumn<StickerColor>("color");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");
    QTest::newRow("opaque orange") << StickerColor(1, 128 / 255.0, 0) << "#FF8000"
                                   << "rgb(255, 128, 0)"
                                   << "hsl(30, 100%, 50%)";
    QTest::newRow("half alpha") << StickerColor(1, 128 / 255.0, 0, 0.5) << "#FF800080"
                                << "rgba(255, 128, 0, 0.5)"
                                << "hsla(30, 100%, 50%, 0.5)";
    QTest::newRow("a quarter") << StickerColor(1, 0.5, 0, 0.25) << "#FF800040"
                               << "rgba(255, 128, 0, 0.25)"
                               << "hsla(30, 100%, 50%, 0.25)";
    // 0.998 × 255 rounds to 254: not opaque, yet its two decimals read 1.
    QTest::newRow("almost opaque") << StickerColor(0, 0, 1, 0.998) << "#0000FFFE"
                                   << "rgba(0, 0, 255, 1)"
                                   << "hsla(240, 100%, 50%, 1)";
    QTest::newRow("a third") << StickerColor(0, 0, 0, 0.333) << "#00000055"
                             << "rgba(0, 0, 0, 0.33)"
                             << "hsla(0, 0%, 0%, 0.33)";
    // Halves round as the C library rounds the exact value: 0.125 and 0.625 down, 0.375 up.
    QTest::newRow("an eighth") << StickerColor(1, 0, 0.5, 0.125) << "#FF008020"
                               << "rgba(255, 0, 128, 0.12)"
                               << "hsla(330, 100%, 50%, 0.12)";
    QTest::newRow("five eighths") << StickerColor(0, 0, 0, 0.625) << "#0000009F"
                                  << "rgba(0, 0, 0, 0.62)"
                                  << "hsla(0, 0%, 0%, 0.62)";
    QTest::newRow("three eighths") << StickerColor(0, 0, 0, 0.375) << "#00000060"
                                   << "rgba(0, 0, 0, 0.38)"
                                   << "hsla(0, 0%, 0%, 0.38)";
    QTest::newRow("clear") << StickerColor(1, 1, 1, 0) << "#FFFFFF00"
                           << "rgba(255, 255, 255, 0)"
                           << "hsla(0, 0%, 100%, 0)";
    // A red a little towards blue: the hue rounds up to 360, not round to 0.
    QTest::newRow("hue 359.52") << StickerColor(1, 0, 0.008) << "#FF0002"
                                << "rgb(255, 0, 2)"
                                << "hsl(360, 100%, 50%)";
    QTest::newRow("grey") << StickerColor(0.5, 0.5, 0.5) << "#808080"
                          << "rgb(128, 128, 128)"
                          << "hsl(0, 0%, 50%)";
}

void TestStickerColors::forms() {
    QFETCH(StickerColor, color);
    QFETCH(QString, hex);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);
    QCOMPARE(color.hex(), hex);
    QCOMPARE(color.rgb(), rgb);
    QCOMPARE(color.hsl(), hsl);
    QCOMPARE(color.string(StickerColor::Format::hex), hex);
    QCOMPARE(color.string(StickerColor::Format::rgb), rgb);
    QCOMPARE(color.string(StickerColor::Format::hsl), hsl);
}

void TestStickerColors::valueInvariants() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Clipped, never rejected: what is not finite becomes 0.
    QCOMPARE(StickerColor(inf, -inf, nan, 7), StickerColor(0, 0, 0, 1));
    QCOMPARE(StickerColor(-0.0, 2, 0.5, -1), StickerColor(0, 1, 0.5, 0));
    QCOMPARE(StickerColor(inf, nan, -3, nan).hex(), QStringLiteral("#00000000"));
    // Names lose horizontal space (tabs, no-break spaces) but not line breaks.
    QCOMPARE(StickerColor(0, 0, 0, 1, QString("\t\u00a0Ink ")).name, std::optional<QString>("Ink"));
    QCOMPARE(StickerColor(0, 0, 0, 1, QString(" \t")).name, std::nullopt);
    QCOMPARE(StickerColor(0, 0, 0, 1, QString("\nInk")).name, std::optional<QString>("\nInk"));
    QCOMPARE(StickerColor(0, 0, 0).named(QString(" Ink ")).name, std::optional<QString>("Ink"));

    using HSL = StickerColor::HSL;
    QCOMPARE(StickerColor(0, 0, 1).hslComponents(), (HSL{240, 1, 0.5}));
    QCOMPARE(StickerColor(0.5, 0.5, 0.5).hslComponents(), (HSL{0, 0, 0.5}));

    QVERIFY(StickerColor(1, 1, 1).prefersDarkLabel());
    QVERIFY(StickerColor(0, 0, 0.2, 0).prefersDarkLabel());
    QVERIFY(!StickerColor(0, 0, 0).prefersDarkLabel());
    QVERIFY(!StickerColor(0, 0, 1).prefersDarkLabel());
    QVERIFY(StickerColor(1, 0.9, 0).prefersDarkLabel());
    QVERIFY(!StickerColor(0, 0, 0.5).prefersDarkLabel());
    QCOMPARE(StickerColor(1, 1, 1).luminance(), 1.0);

    // Equal values hash alike, -0 included; a name tells colours apart.
    QCOMPARE(qHash(StickerColor(0.2, 0.4, 0.6)), qHash(StickerColor(0.2, 0.4, 0.6)));
    QCOMPARE(qHash(StickerColor(-0.0, 0, 0)), qHash(StickerColor(0, 0, 0)));
    QSet<StickerColor> set{StickerColor(0, 0, 0), StickerColor(0, 0, 0, 1, QString("Ink")),
                           StickerColor(0, 0, 0)};
    QCOMPARE(set.size(), qsizetype(2));

    const std::optional<StickerColor> fromQt =
        StickerColor::fromQColor(QColor(255, 0, 0, 128), QString(" Red"));
    QVERIFY(fromQt);
    QCOMPARE(bytes(*fromQt), (QList<int>{255, 0, 0, 128}));
    QCOMPARE(fromQt->name, std::optional<QString>("Red"));
    QCOMPARE(StickerColor::fromQColor(QColor()), std::nullopt);
    QCOMPARE(StickerColor::fromRawValue("rgb"), std::optional(StickerColor::Format::rgb));
    QCOMPARE(StickerColor::fromRawValue("RGB"), std::nullopt);
    QCOMPARE(StickerColor::toRawValue(StickerColor::Format::hsl), QStringLiteral("hsl"));
}

void TestStickerColors::parse_data() {
    QTest::addColumn<QString>("text");
    // Each colour as "R G B A" bytes and its name after a "|"; empty when the text is rejected.
    QTest::addColumn<QStringList>("colors");
    QTest::newRow("short red") << "#F00" << QStringList{"255 0 0 255"};
    QTest::newRow("short with alpha") << "#f008" << QStringList{"255 0 0 136"};
    QTest::newRow("six") << "#123456" << QStringList{"18 52 86 255"};
    QTest::newRow("eight, opaque") << "#ff0000ff" << QStringList{"255 0 0 255"};
    QTest::newRow("three digits only") << "#123" << QStringList{};
    QTest::newRow("four digits only") << "#2024" << QStringList{};
    QTest::newRow("five") << "#12345" << QStringList{};
    QTest::newRow("full-width digits") << "#ｆｆｆ" << QStringList{};
    QTest::newRow("units after the code") << "#ff0000px" << QStringList{};
    QTest::newRow("comment after the code") << "#ff0000 // red" << QStringList{};
    QTest::newRow("rgb slash percent") << "rgb(255 0 0 / 50%)" << QStringList{"255 0 0 128"};
    QTest::newRow("rgb four commas") << "rgb(255, 0, 0, 0.5)" << QStringList{"255 0 0 128"};
    QTest::newRow("rgba all percent") << "rgba(100%, 0%, 0%, 50%)" << QStringList{"255 0 0 128"};
    QTest::newRow("capitals") << "RGB(1,2,3)" << QStringList{"1 2 3 255"};
    QTest::newRow("space before the parenthesis") << "rgb (1,2,3)" << QStringList{};
    QTest::newRow("two parts") << "rgb(1, 2)" << QStringList{};
    QTest::newRow("five parts") << "rgba(1, 2, 3, 4, 5)" << QStringList{};
    QTest::newRow("no closing parenthesis") << "rgb(1, 2, 3" << QStringList{};
    QTest::newRow("out of range, clipped") << "rgb(300, -20, 150%)" << QStringList{"255 0 255 255"};
    QTest::newRow("hsl deg") << "hsl(120deg 100% 25%)" << QStringList{"0 128 0 255"};
    QTest::newRow("hsl negative hue") << "hsl(-240, 100%, 25%)" << QStringList{"0 128 0 255"};
    QTest::newRow("hsla") << "hsla(240, 100%, 50%, 0.25)" << QStringList{"0 0 255 64"};
    QTest::newRow("hsl saturation without percent") << "hsl(120, 100, 25%)" << QStringList{};
    QTest::newRow("function then code") << "rgb(0,0,0)#fff" << QStringList{"0 0 0 255", "255 255 255 255"};
    QTest::newRow("named") << "Primary: #3366FF" << QStringList{"51 102 255 255|Primary"};
    QTest::newRow("css custom property")
        << "--brand-500: #3366ff;" << QStringList{"51 102 255 255|brand-500"};
    QTest::newRow("json-like") << "  \"accent\": \"#fff\"," << QStringList{"255 255 255 255|accent"};
    QTest::newRow("equals sign") << "ink = rgb(0, 0, 0)" << QStringList{"0 0 0 255|ink"};
    QTest::newRow("label with two colours")
        << "Brand: #fff #0a0" << QStringList{"255 255 255 255", "0 170 0 255"};
    QTest::newRow("three on a line") << "#fff, #00000f; #888a88"
                                     << QStringList{"255 255 255 255", "0 0 15 255", "136 138 136 255"};
    // Short codes of digits alone read as numbers, greys such as #000 included.
    QTest::newRow("short grey of digits") << "#fff #000" << QStringList{};
    QTest::newRow("parenthesis before the colon") << "Primary (brand): #fff" << QStringList{};
    QTest::newRow("dollar label") << "$primary: #fff" << QStringList{};
    QTest::newRow("empty label") << "\"\": #fff" << QStringList{};
    QTest::newRow("label without colour") << "Primary:" << QStringList{};
    QTest::newRow("blank lines and every break")
        << "\n  \t\n#fff\r\n\u2028#000000\u0085\v\f#888888\u2029"
        << QStringList{"255 255 255 255", "0 0 0 255", "136 136 136 255"};
    QTest::newRow("only blank lines") << " \n\t\n" << QStringList{};
    QTest::newRow("prose") << "The colour is red." << QStringList{};
    QTest::newRow("one bad line of two") << "#fff\nnot a colour" << QStringList{};
}

void TestStickerColors::parse() {
    QFETCH(QString, text);
    QFETCH(QStringList, colors);
    const QList<StickerColor> parsed = StickerColorParser::parse(text);
    QStringList read;
    for (const StickerColor& color : parsed) {
        QStringList parts;
        for (int b : bytes(color))
            parts << QString::number(b);
        read << parts.join(u' ') + (color.name ? u'|' + *color.name : QString());
    }
    QCOMPARE(read, colors);
    QCOMPARE(StickerColorParser::payloadFrom(text).has_value(), !colors.isEmpty());
}

void TestStickerColors::labelsAndLimits() {
    const QString forty(40, u'a');
    QCOMPARE(StickerColorParser::parse(forty + ": #fff").value(0).name, std::optional(forty));
    QVERIFY(StickerColorParser::parse(forty + "a: #fff").isEmpty());
    // Letters and digits of any script, "-", "_", "." and spaces.
    QCOMPARE(StickerColorParser::parse("Grün 2_a.b: #fff").value(0).name,
             std::optional<QString>("Grün 2_a.b"));
    QCOMPARE(StickerColorParser::parse("Cielo ٣: #fff").value(0).name, std::optional<QString>("Cielo ٣"));

    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("c%1: #%2").arg(i).arg(0x100000 + i, 6, 16);
    lines << "#fff #0a0"
          << "#1a1, #2b2";
    QCOMPARE(StickerColorParser::parse(lines.join(u'\n')).size(), qsizetype(24));
    lines << "#333";
    QVERIFY(StickerColorParser::parse(lines.join(u'\n')).isEmpty());
    QCOMPARE(StickerColorParser::maxColors, 24);
}

void TestStickerColors::payloadTitleAndText() {
    const std::optional<StickerColorPayload> five =
        StickerColorParser::payloadFrom("#f00 #0f0\n#00f #fff\n#000000");
    QVERIFY(five);
    QCOMPARE(five->title(), QStringLiteral("#FF0000 #00FF00 #0000FF #FFFFFF \u2026"));
    const std::optional<StickerColorPayload> named =
        StickerColorParser::payloadFrom("Accent: #ff8000\nrgba(0, 0, 255, 0.5)");
    QVERIFY(named);
    QCOMPARE(named->title(), QStringLiteral("#FF8000 #0000FF80"));
    QCOMPARE(named->text(StickerColor::Format::hex), QStringLiteral("Accent: #FF8000\n#0000FF80"));
    QCOMPARE(named->text(StickerColor::Format::rgb),
             QStringLiteral("Accent: rgb(255, 128, 0)\nrgba(0, 0, 255, 0.5)"));
    QCOMPARE(named->text(StickerColor::Format::hsl),
             QStringLiteral("Accent: hsl(30, 100%, 50%)\nhsla(240, 100%, 50%, 0.5)"));
}

void TestStickerColors::numbersReadInTheCLocale() {
    using StickerColorParser::number;
    QCOMPARE(number(u"50%", 1, 255), std::optional(0.5));
    QCOMPARE(number(u"51", 1, 255), std::optional(0.2));
    QCOMPARE(number(u"+2.55e2", 1, 255), std::optional(1.0));
    QCOMPARE(number(u".5", 1, 1), std::optional(0.5));
    QCOMPARE(number(u"1,5", 1, 1), std::nullopt);
    QCOMPARE(number(u"12px", 1, 1), std::nullopt);
    QCOMPARE(number(u"%", 1, 1), std::nullopt);
    QCOMPARE(number(u"", 1, 1), std::nullopt);
    // A comma-decimal locale changes nothing.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        QCOMPARE(number(u"0.5", 1, 1), std::optional(0.5));
        QCOMPARE(number(u"0,5", 1, 1), std::nullopt);
    }
    std::setlocale(LC_NUMERIC, before.c_str());
    QCOMPARE(StickerColor::decimal(0.5), QStringLiteral("0.5"));
    QCOMPARE(StickerColor::decimal(1), QStringLiteral("1"));
    QCOMPARE(StickerColor::decimal(0), QStringLiteral("0"));

    // Numbers past every range, and those that are not finite, clip and never fail.
    const struct {
        const char* text;
        QList<int> bytes;
    } rows[] = {
        // Not finite: 0.
        {"rgb(1e999, -1e999, 0)", {0, 0, 0, 255}},
        {"rgb(inf, nan, 1e308%)", {0, 0, 255, 255}},
        {"rgb(1e300, 2, 3)", {255, 2, 3, 255}},
        {"rgba(0, 0, 0, 1e400)", {0, 0, 0, 0}},
        // A hue that is not finite lands in the last sextant with a NaN part.
        {"hsl(1e999, 100%, 50%)", {255, 0, 0, 255}},
        {"hsl(nan, 100%, 50%)", {255, 0, 0, 255}},
        {"hsl(0, 1e999%, 50%)", {0, 0, 0, 255}},
        {"hsl(120, 100%, 1e999%)", {0, 0, 0, 255}},
    };
    for (const auto& row : rows) {
        const QList<StickerColor> parsed = StickerColorParser::parse(QString::fromLatin1(row.text));
        QVERIFY2(parsed.size() == 1, row.text);
        QVERIFY2(bytes(parsed.first()) == row.bytes, row.text);
        QVERIFY(!parsed.first().hex().isEmpty());
        QVERIFY(!parsed.first().hsl().isEmpty());
    }
}

void TestStickerColors::gridIndex_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index"); // -1: none
    const QSizeF sixByTwo(624, 296);
    QTest::newRow("top-left cell") << QPointF(10, 290) << sixByTwo << 12 << 0;
    QTest::newRow("bottom row, third column") << QPointF(260, 10) << sixByTwo << 12 << 8;
    QTest::newRow("bottom row, third column, seven colours") << QPointF(260, 10) << sixByTwo << 7 << -1;
    QTest::newRow("bottom row, first column, seven colours") << QPointF(50, 10) << sixByTwo << 7 << 6;
    QTest::newRow("right of the grid") << QPointF(624, 100) << sixByTwo << 12 << -1;
    QTest::newRow("above the grid") << QPointF(10, 450) << sixByTwo << 12 << -1;
    QTest::newRow("below the grid") << QPointF(10, -150) << sixByTwo << 12 << -1;
    QTest::newRow("zero size") << QPointF(0, 0) << QSizeF(0, 100) << 3 << -1;
    QTest::newRow("no colours") << QPointF(5, 5) << sixByTwo << 0 << -1;
    QTest::newRow("single") << QPointF(110, 90) << QSizeF(220, 180) << 1 << 0;
}

void TestStickerColors::gridIndex() {
    QFETCH(QPointF, point);
    QFETCH(QSizeF, size);
    QFETCH(int, count);
    QFETCH(int, index);
    QCOMPARE(StickerColorMetrics::index(point, size, count).value_or(-1), index);
}

namespace {

struct ColorSticker {
    FakePlatform& platform;
    FakeStickerWindow window;
    StickerSessionController session;
    int rightClicks = 0;
    std::unique_ptr<StickerContentView> view;

    ColorSticker(FakePlatform& platform, const StickerColorPayload& payload, QSizeF size)
        : platform(platform), session(size, 1, *platform.scheduler, *platform.screens) {
        window.current = QRectF(300, 300, size.width(), size.height());
        session.setWindow(&window);
        session.minimumResizeSize = QSizeF(72, 72);
        StickerContentCallbacks callbacks;
        callbacks.onRightClick = [this](const QPoint&) { ++rightClicks; };
        view =
            StickerContentViews::make(payload, session, callbacks,
                                      StickerContentContext{*platform.scheduler, *platform.screens,
                                                            *platform.applicationIcons, *platform.clipboard});
        view->resize(size.toSize());
    }
    StickerColorView* colors() const { return static_cast<StickerColorView*>(view.get()); }
    void show() {
        view->move(300, 440);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QImage grab() const { return view->grab().toImage(); }
};

} // namespace

void TestStickerColors::clickCopiesTheCode() {
    ColorSticker sticker(*platform_, colors(7), QSizeF(624, 296));
    sticker.show();
    StickerColorView* view = sticker.colors();
    QWindow* window = view->windowHandle();
    // Top-left swatch (y down here): the first colour's code, never its name.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 60));
    QCOMPARE(copiedText(*platform_), QStringLiteral("#FAD11A"));
    QCOMPARE(view->copiedIndex(), std::optional(0));
    // A translucent colour copies its alpha digits too.
    platform_->scheduler->advance(0.5);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(260, 60));
    QCOMPARE(copiedText(*platform_), QStringLiteral("#E64D5966"));
    QCOMPARE(view->copiedIndex(), std::optional(2));
    // The label stays 1.1 s after the last click, however long the first one has been up.
    platform_->scheduler->advance(1.0);
    QCOMPARE(view->copiedIndex(), std::optional(2));
    platform_->scheduler->advance(0.11);
    QCOMPARE(view->copiedIndex(), std::nullopt);

    // An empty cell copies nothing and changes nothing; a right click asks for the menu.
    const qint64 count = platform_->clipboard->changeCount();
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(50, 60));
    QCOMPARE(sticker.rightClicks, 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 250));
    QCOMPARE(platform_->clipboard->changeCount(), count);
    QCOMPARE(view->copiedIndex(), std::nullopt);

    // An edge drag of the layer resizes the sticker freely through the session.
    StickerCardInputLayer* layer = view->interactionLayer();
    QCOMPARE(layer->edgeAt(layer->layerPoint(QPointF(621, 150))), std::optional(StickerResizeEdge::right));
    layer->onResizeEdge(sticker.window.current, StickerResizeEdge::right, QPointF(920, 450),
                        QPointF(970, 400));
    QCOMPARE(sticker.window.current, QRectF(300, 300, 674, 296));
    QVERIFY(!layer->onDoubleClick && !layer->onClick);
    QCOMPARE(layer->reservedBottom(), 0.0);
}

void TestStickerColors::swatchPixels() {
    // A translucent colour shows the checkerboard through it: its grey and white squares
    // tint differently; an opaque colour is one flat fill there.
    ColorSticker sticker(*platform_, colors(3), QSizeF(312, 148));
    const QImage grid = sticker.grab();
    const QColor translucentA = grid.pixelColor(208 + 4, 20);
    const QColor translucentB = grid.pixelColor(208 + 12, 20);
    QVERIFY(translucentA != translucentB);
    QCOMPARE(grid.pixelColor(110 + 12, 20), grid.pixelColor(110 + 20, 20));
    // The top-left square of the checkerboard is the grey one.
    QVERIFY(translucentA.red() < translucentB.red());

    // The copied label takes the code's place.
    sticker.colors()->copyAt(QPointF(50, 100), QSizeF(312, 148));
    QCOMPARE(sticker.colors()->copiedIndex(), std::optional(0));
    QVERIFY(sticker.grab() != grid);
    QCOMPARE(L("toast.copied"), QStringLiteral("Copied"));
}

void TestStickerColors::revealHidesTheGrid() {
    ColorSticker sticker(*platform_, colors(2), QSizeF(208, 148));
    StickerColorView* view = sticker.colors();
    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(view->isContentHidden());
    QImage outline(view->size(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    view->render(&outline, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(outline.pixel(104, 74)), 0);
    QVERIFY(qAlpha(outline.pixel(104, 0)) > 100);
    // The layer still takes the pointer over the invisible grid.
    QVERIFY(view->interactionLayer()->isVisible() || !view->isVisible());
    QVERIFY(!view->interactionLayer()->isHidden());
    sticker.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(!view->isContentHidden());
}

QTEST_MAIN(TestStickerColors)
#include "tst_sticker_colors.moc"
