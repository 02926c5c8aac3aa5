// The pieces automatic scrolling is built from: coordinates of wheel events, posting,
// the owner of the view, and the scroll-bar probe.
#include "platform/fake/FakeAccessibilityTree.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/RecordingScrollWheelEvents.h"
#include "scroll/ScrollAccessibilityProbe.h"
#include "scroll/ScrollTargetResolver.h"
#include "scroll/ScrollWheelInjector.h"

#include <QTest>
#include <QThreadPool>

namespace {

constexpr qint64 ownPID = 100;

WindowListEntry window(qint64 number, qint64 pid, QRectF bounds, qint64 layer = WindowLevels::normal) {
    WindowListEntry entry;
    entry.number = number;
    entry.ownerPID = pid;
    entry.bounds = bounds;
    entry.layer = layer;
    entry.alpha = 1;
    return entry;
}

using Node = FakeAccessibilityTree::NodeRef;

// Every node of a test, kept until its end (children are held weakly).
QList<Node>& nodes() {
    static QList<Node> all;
    return all;
}

Node element(const QString& role, Node parent = nullptr) {
    Node n = FakeAccessibilityTree::node(std::nullopt, parent, role);
    if (parent)
        parent->children.append(n);
    nodes().append(n);
    return n;
}

Node scrollBar(Node parent, AccessibilityTree::State orientation, AccessibilityTree::ValueRange value) {
    Node bar = element(QStringLiteral("scroll bar"), parent);
    bar->states = {orientation};
    bar->value = value;
    return bar;
}

struct ProbeRig {
    FakeAccessibilityTree tree;
    FakeWindowServer windows;
    FakePrivacyAccess privacy;

    ProbeRig() {
        privacy.accessibility = true;
        windows.setWindowList({window(1, 7, QRectF(0, 0, 800, 600))});
    }
    std::unique_ptr<ScrollAccessibilityProbe> make() {
        auto probe = ScrollAccessibilityProbe::make(QPointF(100, 100), {tree, windows, privacy, ownPID});
        // The program's accessibility is switched on in the background, with the tree.
        QThreadPool::globalInstance()->waitForDone();
        return probe;
    }
};

} // namespace

class TestScrollWheelProbe : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { nodes().clear(); }

    void coordinates() {
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1920, 1080)),
                             FakeScreens::display(QRectF(1920, 0, 1280, 1440))});
        QCOMPARE(ScrollWheelInjector::globalTopLeft(screens, QPointF(100, 1000)), QPointF(100, 80));
        QCOMPARE(ScrollWheelInjector::fromGlobalTopLeft(screens, QPointF(100, 80)), QPointF(100, 1000));
        // With no screen the primary display's height from the window system stands in.
        FakeScreens none;
        QCOMPARE(ScrollWheelInjector::globalTopLeft(none, QPointF(5, 5)), QPointF(5, -5));
    }

    void posting() {
        RecordingScrollWheelEvents events;
        QVERIFY(ScrollWheelInjector::canPost(events));
        ScrollWheelInjector::postLines(events, 0, QPointF(1, 2), ScrollDelivery::hid());
        QVERIFY(events.posts().isEmpty());
        ScrollWheelInjector::postLines(events, 5, QPointF(1, 2), ScrollDelivery::hid());
        ScrollWheelInjector::postLines(events, -2, QPointF(3, 4), ScrollDelivery::toProcess(42));
        ScrollWheelInjector::warpPointer(events, QPointF(9, 9));
        const QList<RecordingScrollWheelEvents::Post> expected = {{5, QPointF(1, 2), std::nullopt},
                                                                  {-2, QPointF(3, 4), 42}};
        QCOMPARE(events.posts(), expected);
        QCOMPARE(events.warps(), QList<QPointF>{QPointF(9, 9)});
        events.reason = QStringLiteral("no XTEST");
        QVERIFY(!ScrollWheelInjector::canPost(events));
        QVERIFY(ScrollDelivery::toProcess(3) == ScrollDelivery::toProcess(3));
        QVERIFY(!(ScrollDelivery::toProcess(3) == ScrollDelivery::hid()));
    }

    void owners() {
        FakeWindowServer windows;
        windows.setWindowList({
            window(10, ownPID, QRectF(0, 0, 500, 500)),                     // ours, in front
            window(11, 8, QRectF(0, 0, 500, 500), WindowLevels::floating),  // another's panel
            window(12, 9, QRectF(400, 400, 100, 100)),                      // elsewhere
            window(13, 7, QRectF(0, 0, 800, 600)),                          // the view
            window(14, 6, QRectF(0, 0, 1920, 1080), WindowLevels::desktop), // the desktop
        });
        QCOMPARE(ScrollTargetResolver::ownerPIDAtPoint(windows, QPointF(100, 100), ownPID),
                 std::optional<qint64>(7));
        QCOMPARE(ScrollTargetResolver::ownerPIDAtPoint(windows, QPointF(450, 450), ownPID),
                 std::optional<qint64>(9));
        QCOMPARE(ScrollTargetResolver::ownerPIDAtPoint(windows, QPointF(1000, 900), ownPID), std::nullopt);
        QCOMPARE(ScrollTargetResolver::ownerPID(windows, 12), std::optional<qint64>(9));
        QCOMPARE(ScrollTargetResolver::ownerPID(windows, 99), std::nullopt);
    }

    void position_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<std::optional<double>>("position");
        QTest::newRow("top") << 0.0 << 0.0 << 5000.0 << std::optional<double>(0.0);
        QTest::newRow("half of a shifted range") << 150.0 << 100.0 << 200.0 << std::optional<double>(0.5);
        QTest::newRow("bottom") << 5000.0 << 0.0 << 5000.0 << std::optional<double>(1.0);
        QTest::newRow("past the end reads 1") << 120.0 << 0.0 << 100.0 << std::optional<double>(1.0);
        QTest::newRow("before the start reads 0") << -10.0 << 0.0 << 100.0 << std::optional<double>(0.0);
        QTest::newRow("no range") << 0.0 << 0.0 << 0.0 << std::optional<double>();
        QTest::newRow("infinite") << qInf() << 0.0 << 100.0 << std::optional<double>();
    }
    void position() {
        QFETCH(double, current);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QTEST(ScrollAccessibilityProbe::position({current, minimum, maximum}), "position");
    }

    void probeFindsTheVerticalBar() {
        ProbeRig rig;
        // A scroll pane with both bars; the point is on a row three levels down.
        Node pane = element(QStringLiteral("scroll pane"), element(QStringLiteral("frame")));
        scrollBar(pane, AccessibilityTree::State::horizontal, {0, 0, 10});
        Node bar = scrollBar(pane, AccessibilityTree::State::vertical, {250, 0, 1000});
        rig.tree.hit =
            element(QStringLiteral("label"), element(QStringLiteral("panel"), element("viewport", pane)));
        auto probe = rig.make();
        QVERIFY(probe);
        QCOMPARE(probe->value(), std::optional<double>(0.25));
        bar->value = AccessibilityTree::ValueRange{1000, 0, 1000};
        QCOMPARE(probe->value(), std::optional<double>(1.0));
        bar->value.reset();
        QCOMPARE(probe->value(), std::nullopt);
        QVERIFY(rig.tree.timeouts.contains(0.25));
        QCOMPARE(rig.tree.timeouts.last(), 0.15);
        QCOMPARE(rig.tree.enabledPids, QList<qint64>{7});
    }

    void probeFindsAQtScrollArea() {
        ProbeRig rig;
        // No scroll pane: a container whose scroll bars sit in a child container, naming no
        // orientation (as Qt's do): their shape tells the upright one.
        Node area = element(QStringLiteral("filler"), element(QStringLiteral("frame")));
        Node bars = element(QStringLiteral("filler"), area);
        Node wide = scrollBar(bars, AccessibilityTree::State::vertical, {10, 0, 20});
        wide->states.clear();
        wide->size = QSizeF(400, 15);
        Node upright = scrollBar(bars, AccessibilityTree::State::vertical, {40, 0, 80});
        upright->states.clear();
        upright->size = QSizeF(15, 400);
        rig.tree.hit = element(QStringLiteral("label"), element(QStringLiteral("viewport"), area));
        auto probe = rig.make();
        QVERIFY(probe);
        QCOMPARE(probe->value(), std::optional<double>(0.5));
    }

    void probeFails_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("no accessibility") << "untrusted";
        QTest::newRow("only our window at the point") << "ours";
        QTest::newRow("no element at the point") << "nohit";
        QTest::newRow("horizontal bar only") << "horizontal";
        QTest::newRow("24 levels below the scroll pane") << "deep24";
        QTest::newRow("23 levels below is found") << "deep23";
    }
    void probeFails() {
        QFETCH(QString, why);
        ProbeRig rig;
        Node pane = element(QStringLiteral("scroll pane"));
        scrollBar(pane,
                  why == "horizontal" ? AccessibilityTree::State::horizontal
                                      : AccessibilityTree::State::vertical,
                  {1, 0, 2});
        Node leaf = element(QStringLiteral("viewport"), pane);
        const int depth = why == "deep24" ? 24 : why == "deep23" ? 23 : 1;
        for (int i = 1; i < depth; ++i)
            leaf = element(QStringLiteral("panel"), leaf);
        rig.tree.hit = leaf;
        if (why == "untrusted")
            rig.privacy.accessibility = false;
        if (why == "ours")
            rig.windows.setWindowList({window(1, ownPID, QRectF(0, 0, 800, 600))});
        if (why == "nohit")
            rig.tree.hit = nullptr;
        auto probe = rig.make();
        QCOMPARE(probe != nullptr, why == "deep23");
    }
};

QTEST_GUILESS_MAIN(TestScrollWheelProbe)
#include "tst_scroll_wheel_probe.moc"
