// The remembered recent colours and the bridge to the colour panel.
#include "editor/session/AnnotationColorPanel.h"
#include "editor/session/RecentAnnotationColors.h"
#include "platform/PreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/ui/ColorPanelDialog.h"
#include "support/FakeColorPanelDialog.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(RGBAColor)

namespace {
constexpr RGBAColor red{1, 0, 0, 1};
constexpr RGBAColor green{0, 1, 0, 1};
constexpr RGBAColor blue{0, 0, 1, 1};
constexpr RGBAColor grey{0.5, 0.5, 0.5, 1};

QVariantList triple(double r, double g, double b) {
    return {r, g, b};
}

// Private defaults and a manual clock for one test.
struct ColorsFixture {
    ScopedPreferencesStore defaults;
    ScopedBackend<Scheduler, ManualScheduler> clock;

    // Notes each colour and lets the commit delay pass after it.
    void settle(RecentAnnotationColors& list, const QList<RGBAColor>& colors) {
        for (const auto& color : colors) {
            list.noteUse(color);
            clock->advance(RecentAnnotationColors::commitDelaySeconds);
        }
    }
};
} // namespace

class TestEditorColors : public QObject {
    Q_OBJECT
private slots:
    void onlyTheLastOfARunIsCommitted();
    void commitMergesNearColours_data();
    void commitMergesNearColours();
    void listKeepsTheFourNewestAndStoresTriples();
    void load_data();
    void load();
    void pendingCommitDiesWithItsList();

    void panelPresetsAtFullOpacityAndReportsNothing();
    void panelReportsOnlyToTheLatestCallback();
    void panelReportsOpaqueSRGB();
    void qtPanelIsAFloatingChooserWithoutAlpha();
};

void TestEditorColors::onlyTheLastOfARunIsCommitted() {
    ColorsFixture f;
    RecentAnnotationColors list;
    QSignalSpy changed(&list, &RecentAnnotationColors::colorsChanged);
    list.noteUse(red);
    f.clock->advance(0.3);
    list.noteUse(blue);
    f.clock->advance(0.79);
    QVERIFY(list.colors().isEmpty());
    QVERIFY(list.hasPendingCommit());
    f.clock->advance(0.01);
    QCOMPARE(list.colors(), QList<RGBAColor>{blue});
    QCOMPARE(changed.count(), 1);
    QVERIFY(!list.hasPendingCommit());
    f.clock->advance(5);
    QCOMPARE(list.colors(), QList<RGBAColor>{blue});
}

void TestEditorColors::commitMergesNearColours_data() {
    QTest::addColumn<RGBAColor>("noted");
    QTest::addColumn<QList<RGBAColor>>("expected");
    // Listed: grey, blue, red (newest first).
    const RGBAColor nearBlue{0.015, 0.01, 0.985, 0.3};
    QTest::newRow("near a listed colour replaces it at the front")
        << nearBlue << QList<RGBAColor>{nearBlue, grey, red};
    const RGBAColor justApart{0.5, 0.5, 0.525, 1};
    QTest::newRow("0.025 apart is another colour")
        << justApart << QList<RGBAColor>{justApart, grey, blue, red};
    QTest::newRow("the newest again stays single") << grey << QList<RGBAColor>{grey, blue, red};
}

void TestEditorColors::commitMergesNearColours() {
    QFETCH(RGBAColor, noted);
    QFETCH(QList<RGBAColor>, expected);
    ColorsFixture f;
    RecentAnnotationColors list;
    f.settle(list, {red, blue, grey});
    f.settle(list, {noted});
    QCOMPARE(list.colors(), expected);
}

void TestEditorColors::listKeepsTheFourNewestAndStoresTriples() {
    ColorsFixture f;
    RecentAnnotationColors list;
    const RGBAColor translucent{0.2, 0.4, 0.6, 0.5};
    f.settle(list, {red, green, blue, grey, translucent});
    QCOMPARE(list.colors(), (QList<RGBAColor>{translucent, grey, blue, green}));

    const auto stored = f.defaults->storedObjectForKey(QStringLiteral("annotationRecentColors"));
    QVERIFY(stored);
    QCOMPARE(PreferencesStore::kindOf(*stored), PreferencesStore::Kind::Array);
    // Alpha is not stored; it reads back as 1.
    QCOMPARE(stored->toList(),
             (QVariantList{triple(0.2, 0.4, 0.6), triple(0.5, 0.5, 0.5), triple(0, 0, 1), triple(0, 1, 0)}));
    RecentAnnotationColors reloaded;
    QCOMPARE(reloaded.colors(), (QList<RGBAColor>{{0.2, 0.4, 0.6, 1}, grey, blue, green}));
}

void TestEditorColors::load_data() {
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QList<RGBAColor>>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("nothing stored") << QVariant() << QList<RGBAColor>{};
    QTest::newRow("short and long triples")
        << QVariant(QVariantList{triple(1, 0, 0), QVariantList{0, 1}, QVariantList{0, 0, 1, 0.5}})
        << QList<RGBAColor>{red, blue};
    QTest::newRow("a string among the entries")
        << QVariant(QVariantList{triple(1, 0, 0), QStringLiteral("blue")}) << QList<RGBAColor>{};
    QTest::newRow("a string inside a triple")
        << QVariant(QVariantList{triple(1, 0, 0), QVariantList{0, QStringLiteral("1"), 0}})
        << QList<RGBAColor>{};
    QTest::newRow("not an array") << QVariant(QStringLiteral("1,0,0")) << QList<RGBAColor>{};
    QTest::newRow("integers read as numbers")
        << QVariant(QVariantList{QVariant(QVariantList{qint64(0), 1, 0})}) << QList<RGBAColor>{green};
    QTest::newRow("out of range is clamped")
        << QVariant(QVariantList{triple(1.5, -0.25, 0.5), triple(-3, 2, 1e300)})
        << QList<RGBAColor>{{1, 0, 0.5, 1}, {0, 1, 1, 1}};
    QTest::newRow("non-finite triples are skipped")
        << QVariant(QVariantList{triple(nan, 0, 0), triple(0, 0, 1), triple(0, inf, 0), triple(0, 0, -inf)})
        << QList<RGBAColor>{blue};
    QTest::newRow("more than four are all read")
        << QVariant(QVariantList{triple(1, 0, 0), triple(0, 1, 0), triple(0, 0, 1), triple(1, 0, 0),
                                 triple(0, 1, 0)})
        << QList<RGBAColor>{red, green, blue, red, green};
}

void TestEditorColors::load() {
    QFETCH(QVariant, stored);
    QFETCH(QList<RGBAColor>, expected);
    ColorsFixture f;
    if (stored.isValid())
        f.defaults->setObject(QStringLiteral("annotationRecentColors"), stored);
    QCOMPARE(RecentAnnotationColors::load(), expected);
    QCOMPARE(RecentAnnotationColors().colors(), expected);
}

void TestEditorColors::pendingCommitDiesWithItsList() {
    ColorsFixture f;
    {
        RecentAnnotationColors list;
        list.noteUse(red);
    }
    f.clock->advance(1);
    QVERIFY(!f.defaults->storedObjectForKey(QStringLiteral("annotationRecentColors")));
    QCOMPARE(f.clock->pendingCount(), 0);
}

void TestEditorColors::panelPresetsAtFullOpacityAndReportsNothing() {
    auto fake = std::make_shared<FakeColorPanelDialog>();
    AnnotationColorPanel panel(fake);
    int reports = 0;
    panel.present(RGBAColor{0.2, 0.4, 0.6, 0.4}, [&](const RGBAColor&) { ++reports; });
    QVERIFY(fake->shown);
    QCOMPARE(fake->presentations.size(), 1);
    const QColor preset = *fake->presentations.first();
    QCOMPARE(preset.alphaF(), 1.0f);
    QVERIFY(std::abs(preset.redF() - 0.2f) < 1e-3 && std::abs(preset.blueF() - 0.6f) < 1e-3);
    // Without a colour the panel keeps the one it shows.
    panel.present(std::nullopt, [&](const RGBAColor&) { ++reports; });
    QCOMPARE(fake->presentations.last(), std::optional<QColor>());
    QCOMPARE(reports, 0);
}

void TestEditorColors::panelReportsOnlyToTheLatestCallback() {
    auto fake = std::make_shared<FakeColorPanelDialog>();
    AnnotationColorPanel panel(fake);
    QList<RGBAColor> first, second;
    panel.present(red, [&](const RGBAColor& c) { first << c; });
    fake->pick(Qt::green);
    panel.present(std::nullopt, [&](const RGBAColor& c) { second << c; });
    fake->pick(Qt::blue);
    fake->pick(Qt::white);
    QCOMPARE(first, QList<RGBAColor>{green});
    QCOMPARE(second, (QList<RGBAColor>{blue, {1, 1, 1, 1}}));
}

void TestEditorColors::panelReportsOpaqueSRGB() {
    auto fake = std::make_shared<FakeColorPanelDialog>();
    AnnotationColorPanel panel(fake);
    QList<RGBAColor> seen;
    panel.present(std::nullopt, [&](const RGBAColor& c) { seen << c; });
    fake->pick(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.3f));
    fake->pick(QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    fake->pick(QColor());
    QCOMPARE(seen.size(), 2);
    QVERIFY(std::abs(seen[0].red - 0.25) < 1e-3 && std::abs(seen[0].green - 0.5) < 1e-3 &&
            std::abs(seen[0].blue - 0.75) < 1e-3);
    QCOMPARE(seen[0].alpha, 1.0);
    QCOMPARE(seen[1], red);
}

void TestEditorColors::qtPanelIsAFloatingChooserWithoutAlpha() {
    AnnotationColorPanel panel(ColorPanelDialog::system());
    QList<RGBAColor> seen;
    panel.present(RGBAColor{0, 0.5, 1, 0.4}, [&](const RGBAColor& c) { seen << c; });
    QColorDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QColorDialog*>(widget); found && found->isVisible())
            dialog = found;
    QVERIFY(dialog);
    QVERIFY(dialog->testOption(QColorDialog::NoButtons));
    QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog->currentColor().alpha(), 255);
    QCOMPARE(dialog->currentColor().blue(), 255);
    QVERIFY(seen.isEmpty());
    // The user moving through the chooser reports every colour.
    dialog->setCurrentColor(QColor(255, 0, 0));
    dialog->setCurrentColor(QColor(0, 0, 255));
    QCOMPARE(seen, (QList<RGBAColor>{red, blue}));
}

QTEST_MAIN(TestEditorColors)
#include "tst_editor_colors.moc"
