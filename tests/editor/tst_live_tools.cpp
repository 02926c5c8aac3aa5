// The live tools' keys and tables, and the toolbar model's notices.
#include "editor/live/LiveAnnotationTool.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "shared/localization/Localization.h"

#include <QTest>

using namespace LiveAnnotationTools;
Q_DECLARE_METATYPE(std::optional<LiveAnnotationTool>)

class TestLiveTools : public QObject {
    Q_OBJECT
private slots:
    void toolForKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("presentation");
        QTest::addColumn<std::optional<LiveAnnotationTool>>("expected");
        QTest::newRow("q while recording") << "q" << false << std::optional(LiveAnnotationTool::laser);
        QTest::newRow("upper case never") << "Q" << false << std::optional<LiveAnnotationTool>();
        QTest::newRow("line not offered while recording")
            << "l" << false << std::optional<LiveAnnotationTool>();
        QTest::newRow("line in presentation") << "l" << true << std::optional(LiveAnnotationTool::line);
        QTest::newRow("ellipse in presentation") << "o" << true << std::optional(LiveAnnotationTool::ellipse);
        QTest::newRow("step is n") << "n" << true << std::optional(LiveAnnotationTool::step);
        QTest::newRow("no tool") << "z" << true << std::optional<LiveAnnotationTool>();
    }
    void toolForKey() {
        QFETCH(QString, key);
        QFETCH(bool, presentation);
        QFETCH(std::optional<LiveAnnotationTool>, expected);
        QCOMPARE(
            LiveAnnotationTools::toolForKey(key.at(0), presentation ? presentationTools() : recordingTools()),
            expected);
        QCOMPARE(LiveAnnotationTools::toolForKey(key.at(0), {}), std::optional<LiveAnnotationTool>());
    }

    void tablesHoldTogether() {
        QCOMPARE(allCases().size(), 10);
        QCOMPARE(presentationTools(), allCases());
        QSet<QChar> keys;
        for (LiveAnnotationTool tool : allCases()) {
            keys.insert(shortcutKey(tool));
            const bool acts = tool == LiveAnnotationTool::laser || tool == LiveAnnotationTool::eraser;
            QCOMPARE(createsElement(tool), !acts);
            QCOMPARE(engineTool(tool).has_value(), !acts);
            // Every title has a text of its own.
            QVERIFY2(L(titleKey(tool)) != titleKey(tool), qPrintable(titleKey(tool)));
        }
        QCOMPARE(keys.size(), 10);
        QCOMPARE(defaultLineWidth(LiveAnnotationTool::highlighter), 8.0);
        QCOMPARE(defaultLineWidth(LiveAnnotationTool::arrow), 6.0);
        QCOMPARE(defaultLineWidth(LiveAnnotationTool::eraser), 4.0);
        QCOMPARE(engineTool(LiveAnnotationTool::pen), std::optional(AnnotationTool::freehand));
        QCOMPARE(engineTool(LiveAnnotationTool::step), std::optional(AnnotationTool::stepBadge));
    }

    void modelNotifiesEveryWrite() {
        LiveAnnotationToolbarModel model;
        QCOMPARE(model.tool(), LiveAnnotationTool::pen);
        QCOMPARE(model.color(), RGBAColor::Palette::red);
        QCOMPARE(model.backdrop(), LiveAnnotationBackdrop::none);
        int notices = 0;
        connect(&model, &LiveAnnotationToolbarModel::toolChanged, this, [&] { ++notices; });
        connect(&model, &LiveAnnotationToolbarModel::colorChanged, this, [&] { ++notices; });
        connect(&model, &LiveAnnotationToolbarModel::backdropChanged, this, [&] { ++notices; });
        model.setTool(LiveAnnotationTool::pen);
        model.setColor(RGBAColor::Palette::red);
        model.setBackdrop(LiveAnnotationBackdrop::whiteboard);
        QCOMPARE(notices, 3);
        QCOMPARE(model.backdrop(), LiveAnnotationBackdrop::whiteboard);
        QCOMPARE(LiveAnnotationToolbarModel::palette(),
                 (QList<RGBAColor>{RGBAColor::Palette::red, RGBAColor::Palette::yellow,
                                   RGBAColor::Palette::green, RGBAColor::Palette::blue,
                                   RGBAColor::Palette::white, RGBAColor::Palette::black}));
    }

    // Tab's step through the palette, for both live toolbars.
    void colourCycle_data() {
        QTest::addColumn<RGBAColor>("from");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<RGBAColor>("to");
        QTest::newRow("black forward") << RGBAColor::Palette::black << false << RGBAColor::Palette::red;
        QTest::newRow("red backward") << RGBAColor::Palette::red << true << RGBAColor::Palette::black;
        QTest::newRow("green forward") << RGBAColor::Palette::green << false << RGBAColor::Palette::blue;
        QTest::newRow("green backward") << RGBAColor::Palette::green << true << RGBAColor::Palette::yellow;
        QTest::newRow("custom backward") << RGBAColor{0.5, 0.5, 0.5, 1} << true << RGBAColor::Palette::red;
        // A colour off by its alpha alone is not a palette colour.
        QTest::newRow("translucent red")
            << RGBAColor{1.0, 0.23, 0.19, 0.5} << false << RGBAColor::Palette::red;
    }
    void colourCycle() {
        QFETCH(RGBAColor, from);
        QFETCH(bool, backward);
        QFETCH(RGBAColor, to);
        QCOMPARE(LiveAnnotationToolbarModel::cycledColor(from, backward), std::optional(to));
    }
};

QTEST_GUILESS_MAIN(TestLiveTools)
#include "tst_live_tools.moc"
