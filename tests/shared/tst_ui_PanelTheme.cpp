#include "shared/ui/PanelTheme.h"

#include <QTest>
#include <QWidget>

using ColorOf = QColor (PanelTheme::*)() const;
Q_DECLARE_METATYPE(ColorOf)
Q_DECLARE_METATYPE(AccentColor)
Q_DECLARE_METATYPE(ClipKind)
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {
QString describe(const QColor& c) {
    return QStringLiteral("#%1 @%2")
        .arg(c.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper()
        .arg(c.alphaF(), 0, 'f', 2);
}
} // namespace

class TestPanelTheme : public QObject {
    Q_OBJECT
private slots:
    void neutralColors_data();
    void neutralColors();
    void accentColors_data();
    void accentColors();
    void tileGradients_data();
    void tileGradients();
    void hexIntegerIgnoresHighBits();
    void hexStrings_data();
    void hexStrings();
    void environmentDefaultsAndInheritance();
};

void TestPanelTheme::neutralColors_data() {
    QTest::addColumn<ColorOf>("color");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QString>("light");
    QTest::newRow("background") << &PanelTheme::background << "#161A26 @1.00"
                                << "#FFFFFF @1.00";
    QTest::newRow("backgroundSecondary") << &PanelTheme::backgroundSecondary << "#2B2F3B @1.00"
                                         << "#F3F5F6 @1.00";
    QTest::newRow("card") << &PanelTheme::card << "#2B2F3B @1.00"
                          << "#FFFFFF @1.00";
    QTest::newRow("fgPrimary") << &PanelTheme::fgPrimary << "#FFFFFF @1.00"
                               << "#0A0E19 @1.00";
    QTest::newRow("fgSecondary") << &PanelTheme::fgSecondary << "#9D9FA3 @1.00"
                                 << "#6C6E75 @1.00";
    QTest::newRow("fgTertiary") << &PanelTheme::fgTertiary << "#60626A @1.00"
                                << "#A9ABAE @1.00";
    QTest::newRow("stroke") << &PanelTheme::stroke << "#363B45 @1.00"
                            << "#E6E7E8 @1.00";
    QTest::newRow("line") << &PanelTheme::line << "#464A55 @1.00"
                          << "#DDDDDF @1.00";
    QTest::newRow("tooltipBackground") << &PanelTheme::tooltipBackground << "#3C404B @1.00"
                                       << "#FFFFFF @1.00";
    QTest::newRow("searchHighlightBackground") << &PanelTheme::searchHighlightBackground << "#FFD45C @1.00"
                                               << "#FFE08A @1.00";
    QTest::newRow("searchHighlightForeground") << &PanelTheme::searchHighlightForeground << "#1D1600 @1.00"
                                               << "#241A00 @1.00";
    // Toasts are dark bubbles in both appearances.
    QTest::newRow("toastBackground") << &PanelTheme::toastBackground << "#363A47 @0.90"
                                     << "#232630 @0.70";
    // The three hover fills are one light grey in light mode and differ only in dark mode.
    QTest::newRow("iconHover") << &PanelTheme::iconHover << "#FFFFFF @0.08"
                               << "#F3F5F6 @1.00";
    QTest::newRow("searchBackground") << &PanelTheme::searchBackground << "#FFFFFF @0.06"
                                      << "#F3F5F6 @1.00";
    QTest::newRow("rowHover") << &PanelTheme::rowHover << "#FFFFFF @0.05"
                              << "#F3F5F6 @1.00";
}

void TestPanelTheme::neutralColors() {
    QFETCH(ColorOf, color);
    QFETCH(QString, dark);
    QFETCH(QString, light);
    for (AccentColor accent : allCases<AccentColor>()) {
        QCOMPARE(describe((PanelTheme{true, accent}.*color)()), dark);
        QCOMPARE(describe((PanelTheme{false, accent}.*color)()), light);
    }
}

void TestPanelTheme::accentColors_data() {
    QTest::addColumn<AccentColor>("accent");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("vivid");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<QString>("soft");
    QTest::newRow("graphite") << AccentColor::graphite << "#7C8190 @1.00"
                              << "#1E6DFF @1.00"
                              << "#FFFFFF @1.00"
                              << "#7C8190 @0.20";
    QTest::newRow("amber") << AccentColor::amber << "#F3B63A @1.00"
                           << "#F3B63A @1.00"
                           << "#3D2E00 @1.00"
                           << "#F3B63A @0.20";
    QTest::newRow("indigo") << AccentColor::indigo << "#7A5AE0 @1.00"
                            << "#7A5AE0 @1.00"
                            << "#FFFFFF @1.00"
                            << "#7A5AE0 @0.18";
    QTest::newRow("blue") << AccentColor::blue << "#2A99FE @1.00"
                          << "#2A99FE @1.00"
                          << "#FFFFFF @1.00"
                          << "#2A99FE @0.18";
}

void TestPanelTheme::accentColors() {
    QFETCH(AccentColor, accent);
    QFETCH(QString, base);
    QFETCH(QString, vivid);
    QFETCH(QString, ink);
    QFETCH(QString, soft);
    for (bool dark : {false, true}) {
        const PanelTheme theme{dark, accent};
        QCOMPARE(describe(theme.accent()), base);
        QCOMPARE(describe(theme.vividAccent()), vivid);
        QCOMPARE(describe(theme.accentInk()), ink);
        QCOMPARE(describe(theme.accentSoft()), soft);
        QCOMPARE(describe(theme.accentLine()), base.left(7) + " @0.55");
        QCOMPARE(theme.windowBackgroundColor(), theme.background());
    }
}

void TestPanelTheme::tileGradients_data() {
    QTest::addColumn<ClipKind>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("image") << ClipKind::image << "#FF7EB3 @1.00"
                           << "#C1497F @1.00";
    QTest::newRow("fileURL") << ClipKind::fileURL << "#43C6AC @1.00"
                             << "#2A9D8F @1.00";
    QTest::newRow("color") << ClipKind::color << "#FFB84C @1.00"
                           << "#FF7A45 @1.00";
    QTest::newRow("other") << ClipKind::other << "#7C8190 @1.00"
                           << "#60626A @1.00";
    for (ClipKind kind : {ClipKind::text, ClipKind::richText, ClipKind::html, ClipKind::link})
        QTest::newRow(qPrintable(toRawValue(kind))) << kind << "#5B8DEF @1.00"
                                                    << "#3A63D6 @1.00";
}

void TestPanelTheme::tileGradients() {
    QFETCH(ClipKind, kind);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QLinearGradient gradient = PanelTheme::tileGradient(kind);
    QCOMPARE(gradient.stops().size(), 2);
    QCOMPARE(describe(gradient.stops().first().second), first);
    QCOMPARE(describe(gradient.stops().last().second), second);
    // From the top-leading to the bottom-trailing corner of whatever the tile fills.
    QCOMPARE(gradient.coordinateMode(), QGradient::ObjectMode);
    QCOMPARE(gradient.start(), QPointF(0, 0));
    QCOMPARE(gradient.finalStop(), QPointF(1, 1));
}

void TestPanelTheme::hexIntegerIgnoresHighBits() {
    QCOMPARE(describe(colorFromHex(0xFF123456)), QStringLiteral("#123456 @1.00"));
    QCOMPARE(colorFromHex(0x00FF8000), QColor(255, 128, 0));
}

void TestPanelTheme::hexStrings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QColor>>("expected");
    const std::optional<QColor> teal = QColor(0x2A, 0x9D, 0x8F);
    QTest::newRow("plain") << "#2A9D8F" << teal;
    QTest::newRow("lower case") << "#2a9d8f" << teal;
    QTest::newRow("blanks and line break") << "  #2A9D8F\n" << teal;
    QTest::newRow("no hash") << "2A9D8F" << std::optional<QColor>();
    QTest::newRow("five digits") << "#2A9D8" << std::optional<QColor>();
    QTest::newRow("seven digits") << "#2A9D8F0" << std::optional<QColor>();
    QTest::newRow("short form") << "#FFF" << std::optional<QColor>();
    QTest::newRow("with alpha") << "#2A9D8FFF" << std::optional<QColor>();
    QTest::newRow("letter beyond F") << "#2A9D8G" << std::optional<QColor>();
    QTest::newRow("blank inside") << "#2A 9D8F" << std::optional<QColor>();
    QTest::newRow("empty") << "" << std::optional<QColor>();
    // The standard unsigned parser takes a plus sign, and a minus sign only before zero.
    QTest::newRow("plus and five digits") << "#+12345" << std::optional<QColor>(QColor(0x01, 0x23, 0x45));
    QTest::newRow("minus zero") << "#-00000" << std::optional<QColor>(QColor(0, 0, 0));
    QTest::newRow("minus value") << "#-00001" << std::optional<QColor>();
    QTest::newRow("plus alone") << "#+" << std::optional<QColor>();
}

void TestPanelTheme::hexStrings() {
    QFETCH(QString, text);
    QFETCH(std::optional<QColor>, expected);
    const auto color = colorFromHexString(text);
    QCOMPARE(color.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(color->rgb(), expected->rgb());
        QCOMPARE(color->alpha(), 255);
    }
}

void TestPanelTheme::environmentDefaultsAndInheritance() {
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    // No theme above: light with the graphite accent.
    QCOMPARE(PanelTheme::of(leaf), (PanelTheme{false, AccentColor::graphite}));
    QCOMPARE(PanelTheme::of(nullptr), PanelTheme{});
    PanelTheme::write(&root, {true, AccentColor::indigo});
    QCOMPARE(PanelTheme::of(leaf), (PanelTheme{true, AccentColor::indigo}));
    // A nearer ancestor wins.
    PanelTheme::write(middle, {false, AccentColor::amber});
    QCOMPARE(PanelTheme::of(leaf), (PanelTheme{false, AccentColor::amber}));
    QCOMPARE(PanelTheme::of(&root), (PanelTheme{true, AccentColor::indigo}));
}

QTEST_MAIN(TestPanelTheme)
#include "tst_ui_PanelTheme.moc"
