#include "UiTestSupport.h"
#include "shared/ui/VerticalReorder.h"
#include "shared/ui/VerticalReorderList.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using HeightMap = QMap<int, double>;
Q_DECLARE_METATYPE(HeightMap)

namespace {
QMap<int, double> uniform(int count, double height) {
    QMap<int, double> heights;
    for (int i = 0; i < count; ++i)
        heights.insert(i, height);
    return heights;
}

VerticalReorder dragging(int start, const QMap<int, double>& heights) {
    VerticalReorder reorder;
    reorder.heights = heights;
    reorder.session = VerticalReorder::Session{start, start, 0};
    return reorder;
}

// A pointer event for the grip at a point given in the list's coordinates (the grip moves while dragged).
void mouse(QWidget* list, QWidget* grip, QEvent::Type type, QPointF listPos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF global = list->mapToGlobal(listPos);
    QMouseEvent event(type, grip->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
}
} // namespace

class TestVerticalReorder : public QObject {
    Q_OBJECT
private slots:
    void targets_data();
    void targets();
    void noSessionChangesNothing();
    void offsets();
    void unmeasuredRowsStayPut();
    void heightsMerge();
    void listCommitsOnce();
    void releaseWhereItBeganCommitsNothing();
    void aRowThatGrowsPushesTheNextDown();
};

void TestVerticalReorder::targets_data() {
    QTest::addColumn<QMap<int, double>>("heights");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<double>("translation");
    QTest::addColumn<int>("target");
    const auto forty = uniform(5, 40);
    QTest::newRow("19 points down keeps the target") << forty << 5 << 1 << 19.0 << 1;
    QTest::newRow("20 points down passes one") << forty << 5 << 1 << 20.0 << 2;
    QTest::newRow("59 points down still one") << forty << 5 << 1 << 59.0 << 2;
    QTest::newRow("60 points down passes two") << forty << 5 << 1 << 60.0 << 3;
    QTest::newRow("far down stops at the last row") << forty << 5 << 1 << 1000.0 << 4;
    QTest::newRow("20 points up passes one") << forty << 5 << 3 << -20.0 << 2;
    QTest::newRow("far up stops at the first row") << forty << 5 << 3 << -1000.0 << 0;
    QTest::newRow("first row upwards") << forty << 5 << 0 << -100.0 << 0;
    QTest::newRow("last row downwards") << forty << 5 << 4 << 100.0 << 4;
    QTest::newRow("a list of one row") << uniform(1, 40) << 1 << 0 << 100.0 << 0;
    QTest::newRow("no heights yet") << QMap<int, double>() << 5 << 1 << 200.0 << 1;
    QMap<int, double> gap = forty;
    gap.remove(3);
    QTest::newRow("an unmeasured row stops the search") << gap << 5 << 1 << 200.0 << 2;
    QMap<int, double> zero = forty;
    zero[2] = 0;
    QTest::newRow("a row of height 0 stops the search") << zero << 5 << 1 << 200.0 << 1;
    QTest::newRow("start out of range") << forty << 5 << 7 << -100.0 << 7;
    QTest::newRow("mixed heights") << QMap<int, double>{{0, 40}, {1, 20}, {2, 100}} << 3 << 0 << 69.0 << 1;
    QTest::newRow("mixed heights, half of the tall one")
        << QMap<int, double>{{0, 40}, {1, 20}, {2, 100}} << 3 << 0 << 70.0 << 2;
}

void TestVerticalReorder::targets() {
    QFETCH(HeightMap, heights);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(double, translation);
    QFETCH(int, target);
    VerticalReorder reorder = dragging(start, heights);
    reorder.update(translation, count);
    QCOMPARE(reorder.session, (VerticalReorder::Session{start, target, translation}));
}

void TestVerticalReorder::noSessionChangesNothing() {
    VerticalReorder reorder;
    reorder.heights = uniform(3, 40);
    const VerticalReorder before = reorder;
    reorder.update(100, 3);
    QCOMPARE(reorder, before);
    QCOMPARE(reorder.offset(1), 0.0);
}

void TestVerticalReorder::offsets() {
    QMap<int, double> heights{{0, 40}, {1, 30}, {2, 40}, {3, 40}, {4, 40}};
    VerticalReorder down = dragging(1, heights);
    down.update(65, 5);
    QCOMPARE(down.session->targetIndex, 3);
    // The dragged row follows the pointer; the rows it passed move up by its height.
    QCOMPARE(down.offset(1), 65.0);
    QCOMPARE(down.offset(0), 0.0);
    QCOMPARE(down.offset(2), -30.0);
    QCOMPARE(down.offset(3), -30.0);
    QCOMPARE(down.offset(4), 0.0);

    VerticalReorder up = dragging(3, heights);
    // Row 2 (40) is passed after 20 points and costs 40; row 1 (30) then needs 15 more.
    up.update(-54, 5);
    QCOMPARE(up.session->targetIndex, 2);
    up.update(-55, 5);
    QCOMPARE(up.session->targetIndex, 1);
    QCOMPARE(up.offset(1), 40.0);
    QCOMPARE(up.offset(2), 40.0);
    QCOMPARE(up.offset(0), 0.0);
    QCOMPARE(up.offset(3), -55.0);
}

void TestVerticalReorder::unmeasuredRowsStayPut() {
    VerticalReorder reorder = dragging(2, {});
    reorder.update(120, 5);
    QCOMPARE(reorder.session->targetIndex, 2);
    QCOMPARE(reorder.offset(2), 120.0);
    for (int i : {0, 1, 3, 4})
        QCOMPARE(reorder.offset(i), 0.0);
}

void TestVerticalReorder::heightsMerge() {
    const auto merged = VerticalReorder::mergeHeights({{0, 40}, {1, 30}}, {{1, 35}, {2, 20}});
    QCOMPARE(merged, (QMap<int, double>{{0, 40}, {1, 35}, {2, 20}}));
    QCOMPARE(VerticalReorder::coordinateSpace, QStringLiteral("tovra.verticalReorder"));
}

namespace {
// A list of four 40-point rows whose grips are their labels.
struct ListFixture {
    VerticalReorderList list;
    QList<QLabel*> grips;
    QStringList order{"A", "B", "C", "D"};
    QList<std::pair<int, int>> commits;

    ListFixture() {
        for (const QString& name : order) {
            auto* row = new QLabel(name);
            row->setFixedSize(200, 40);
            grips.append(row);
            list.addRow(row, row);
        }
        list.onCommit = [this](int from, int to) {
            commits.append({from, to});
            order.move(from, to);
            list.moveRow(from, to);
        };
        list.resize(200, 160);
        list.show();
    }
};
} // namespace

void TestVerticalReorder::listCommitsOnce() {
    ScopedManualScheduler scheduler;
    ListFixture f;
    QLabel* grip = f.grips[0];
    mouse(&f.list, grip, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton);
    mouse(&f.list, grip, QEvent::MouseMove, {10, 21}, Qt::LeftButton);
    // Under 2 points: no session yet.
    QVERIFY(!f.list.reorder().session);
    mouse(&f.list, grip, QEvent::MouseMove, {10, 45}, Qt::LeftButton);
    QCOMPARE(f.list.reorder().session->targetIndex, 1);
    mouse(&f.list, grip, QEvent::MouseMove, {10, 85}, Qt::LeftButton);
    QCOMPARE(f.list.reorder().session->targetIndex, 2);
    // The dragged row follows the pointer exactly.
    QCOMPARE(grip->y(), 65);
    mouse(&f.list, grip, QEvent::MouseButtonRelease, {10, 85}, Qt::NoButton);
    QCOMPARE(f.commits, (QList<std::pair<int, int>>{{0, 2}}));
    QCOMPARE(f.order, (QStringList{"B", "C", "A", "D"}));
    QVERIFY(!f.list.reorder().session);
    scheduler->advance(1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.list.row(i)->y(), 40 * i);
    QCOMPARE(static_cast<QLabel*>(f.list.row(2))->text(), QStringLiteral("A"));
}

void TestVerticalReorder::releaseWhereItBeganCommitsNothing() {
    ScopedManualScheduler scheduler;
    ListFixture f;
    QLabel* grip = f.grips[2];
    mouse(&f.list, grip, QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
    mouse(&f.list, grip, QEvent::MouseMove, {10, 115}, Qt::LeftButton);
    QVERIFY(f.list.reorder().session);
    mouse(&f.list, grip, QEvent::MouseMove, {10, 102}, Qt::LeftButton);
    mouse(&f.list, grip, QEvent::MouseButtonRelease, {10, 102}, Qt::NoButton);
    QVERIFY(f.commits.isEmpty());
    QVERIFY(!f.list.reorder().session);
    scheduler->advance(1);
    QCOMPARE(f.list.row(2)->y(), 80);
}

// A row that shows another line is measured again, and the rows under it make room.
void TestVerticalReorder::aRowThatGrowsPushesTheNextDown() {
    ScopedManualScheduler scheduler;
    VerticalReorderList list;
    QList<QLabel*> extras;
    for (int i = 0; i < 2; ++i) {
        auto* row = new QWidget;
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* grip = new QLabel(QStringLiteral("grip"));
        grip->setFixedHeight(30);
        column->addWidget(grip);
        auto* extra = new QLabel(QStringLiteral("more"));
        extra->setFixedHeight(20);
        extra->hide();
        column->addWidget(extra);
        extras.append(extra);
        list.addRow(row, grip);
    }
    list.resize(200, 60);
    list.show();
    QCOMPARE(list.row(1)->y(), 30);
    extras[0]->show();
    QApplication::processEvents();
    QCOMPARE(list.row(0)->height(), 50);
    QCOMPARE(list.row(1)->y(), 50);
    QCOMPARE(list.sizeHint().height(), 80);
    extras[0]->hide();
    QApplication::processEvents();
    QCOMPARE(list.row(1)->y(), 30);
}

QTEST_MAIN(TestVerticalReorder)
#include "tst_ui_VerticalReorder.moc"
