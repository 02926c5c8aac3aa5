// The element detector's chain walk, frames and texts, on a fake accessibility tree.
#include "platform/fake/FakeAccessibilityTree.h"
#include "screen/ElementDetector.h"
#include "shared/build/BuildTarget.h"

#include <QTest>
#include <cstdlib>

using Node = FakeAccessibilityTree::NodeRef;
using A = AccessibilityTree::TextAttribute;

namespace {
QList<QRectF> frames(const QList<ElementDetector::DetectedElement>& chain) {
    QList<QRectF> result;
    for (const auto& e : chain)
        result.append(e.frame);
    return result;
}
} // namespace

class TestScreenElement : public QObject {
    Q_OBJECT
private slots:
    void chainInnermostFirst();
    void chainRows_data();
    void chainRows();
    void frameFromPositionAndSize();
    void failedHitGivesEmptyChain();
    void chainStopsAtTheFirstTimeout();
    void textSkipsBlankAttributes();
    void passwordFieldsGiveNoText_data();
    void passwordFieldsGiveNoText();
    void availabilityFollowsBuildAndBus();
    void enableRunsInTheBackground();
    void debugLinesOnlyWhenAsked();
};

void TestScreenElement::chainInnermostFirst() {
    FakeAccessibilityTree tree;
    Node window = FakeAccessibilityTree::node(QRectF(0, 0, 800, 600), nullptr, QStringLiteral("frame"));
    Node panel = FakeAccessibilityTree::node(QRectF(10, 20, 300, 40), window);
    tree.hit = FakeAccessibilityTree::node(QRectF(12, 22, 80, 30), panel, QStringLiteral("push button"));
    const auto chain = ElementDetector::elementChain(tree, {50, 30}, 42, 16);
    QCOMPARE(frames(chain), (QList<QRectF>{{12, 22, 80, 30}, {10, 20, 300, 40}, {0, 0, 800, 600}}));
    QCOMPARE(chain.first().element, AccessibleElementRef(tree.hit));
    // The call timeout is set before the hit test and on every element of the walk.
    QVERIFY(tree.timeouts.size() >= 4);
    QVERIFY(std::all_of(tree.timeouts.begin(), tree.timeouts.end(), [](double t) { return t == 0.25; }));
}

void TestScreenElement::chainRows_data() {
    QTest::addColumn<QList<QRectF>>("walk"); // innermost first; an empty rect is no frame
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QList<QRectF>>("kept");
    const QList<QRectF> three = {{0, 0, 100, 20}, {0, 0, 200, 50}, {0, 0, 400, 300}};
    QTest::newRow("depth 0") << three << 0 << QList<QRectF>();
    QTest::newRow("depth limit") << three << 2 << three.mid(0, 2);
    QTest::newRow("within 2 points: inner only")
        << QList<QRectF>{{10, 10, 100, 20}, {8, 12, 102, 18}} << 16 << QList<QRectF>{{10, 10, 100, 20}};
    QTest::newRow("2.5 points apart: both") << QList<QRectF>{{10, 10, 100, 20}, {10, 10, 102.5, 20}} << 16
                                            << QList<QRectF>{{10, 10, 100, 20}, {10, 10, 102.5, 20}};
    QTest::newRow("tiny element skipped, parents walked")
        << QList<QRectF>{{10, 10, 100, 0.5}, {10, 10, 100, 20}} << 16 << QList<QRectF>{{10, 10, 100, 20}};
    QTest::newRow("no frame skipped")
        << QList<QRectF>{QRectF(), {0, 0, 50, 50}} << 16 << QList<QRectF>{{0, 0, 50, 50}};
}

void TestScreenElement::chainRows() {
    QFETCH(QList<QRectF>, walk);
    QFETCH(int, maxDepth);
    FakeAccessibilityTree tree;
    Node parent;
    for (qsizetype i = walk.size() - 1; i >= 0; --i) {
        const QRectF f = walk[i];
        parent = FakeAccessibilityTree::node(f.isNull() ? std::nullopt : std::optional(f), parent);
        if (f.isNull())
            parent->frame.reset();
    }
    tree.hit = parent;
    QTEST(frames(ElementDetector::elementChain(tree, {1, 1}, 1, maxDepth)), "kept");
}

void TestScreenElement::frameFromPositionAndSize() {
    FakeAccessibilityTree tree;
    Node element = FakeAccessibilityTree::node(std::nullopt);
    element->position = QPointF(5, 6);
    QVERIFY(!ElementDetector::frame(tree, element));
    element->size = QSizeF(70, 80);
    QCOMPARE(ElementDetector::frame(tree, element), std::optional<QRectF>(QRectF(5, 6, 70, 80)));
    element->frame = QRectF(1, 2, 3, 4);
    QCOMPARE(ElementDetector::frame(tree, element), std::optional<QRectF>(QRectF(1, 2, 3, 4)));
}

void TestScreenElement::failedHitGivesEmptyChain() {
    FakeAccessibilityTree tree;
    tree.hitError = -25204;
    QVERIFY(ElementDetector::elementChain(tree, {1, 1}, 7, 16).isEmpty());
}

void TestScreenElement::chainStopsAtTheFirstTimeout() {
    FakeAccessibilityTree tree;
    Node window = FakeAccessibilityTree::node(QRectF(0, 0, 800, 600));
    Node hung = FakeAccessibilityTree::node(QRectF(10, 20, 300, 40), window);
    hung->hangs = true;
    tree.hit = FakeAccessibilityTree::node(QRectF(12, 22, 80, 30), hung);
    // The walk ends at the element that does not answer; its parents are not asked.
    QCOMPARE(frames(ElementDetector::elementChain(tree, {50, 30}, 42, 16)),
             (QList<QRectF>{{12, 22, 80, 30}}));
    // A hung innermost element: nothing, without waiting again for its position and size.
    tree.hit = hung;
    QVERIFY(ElementDetector::elementChain(tree, {50, 30}, 42, 16).isEmpty());
    QVERIFY(!ElementDetector::frame(tree, hung));
    QVERIFY(tree.lastCallTimedOut());
    // The hit test itself timing out.
    tree.hit = window;
    tree.hitHangs = true;
    QVERIFY(ElementDetector::elementChain(tree, {50, 30}, 42, 16).isEmpty());
}

void TestScreenElement::textSkipsBlankAttributes() {
    FakeAccessibilityTree tree;
    Node element = FakeAccessibilityTree::node(QRectF(0, 0, 10, 10));
    QVERIFY(!ElementDetector::text(tree, element));
    element->texts.insert(int(A::value), QStringLiteral("   "));
    element->texts.insert(int(A::title), QStringLiteral(" Word "));
    element->texts.insert(int(A::selectedText), QStringLiteral("later"));
    QCOMPARE(ElementDetector::text(tree, element), std::optional<QString>(QStringLiteral(" Word ")));
    element->texts.insert(int(A::value), QStringLiteral("\n\t"));
    element->texts.remove(int(A::title));
    QCOMPARE(ElementDetector::text(tree, element), std::optional<QString>(QStringLiteral("later")));
}

void TestScreenElement::passwordFieldsGiveNoText_data() {
    QTest::addColumn<QVariant>("role");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<bool>("readable");
    const QVariant password = QStringLiteral("password text");
    QTest::newRow("password value") << password << int(A::value) << false;
    QTest::newRow("password title") << password << int(A::title) << false;
    QTest::newRow("password description") << password << int(A::description) << false;
    QTest::newRow("password selection") << password << int(A::selectedText) << false;
    QTest::newRow("role in capitals") << QVariant(QStringLiteral("Password Text")) << int(A::value) << false;
    QTest::newRow("plain text field") << QVariant(QStringLiteral("text")) << int(A::value) << true;
    QTest::newRow("no role") << QVariant() << int(A::value) << true;
}

void TestScreenElement::passwordFieldsGiveNoText() {
    QFETCH(QVariant, role);
    QFETCH(int, attribute);
    QFETCH(bool, readable);
    FakeAccessibilityTree tree;
    Node field = FakeAccessibilityTree::node(QRectF(0, 0, 120, 24), nullptr,
                                             role.isValid() ? std::optional(role.toString()) : std::nullopt);
    field->texts.insert(attribute, QStringLiteral("hunter2"));
    const auto expected = readable ? std::optional<QString>(QStringLiteral("hunter2")) : std::nullopt;
    QCOMPARE(ElementDetector::text(tree, field), expected);
}

void TestScreenElement::availabilityFollowsBuildAndBus() {
    FakeAccessibilityTree tree;
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    QVERIFY(ElementDetector::isAvailable(tree));
    tree.reachable = false;
    QVERIFY(!ElementDetector::isAvailable(tree));
    tree.reachable = true;
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
    QVERIFY(!ElementDetector::isAvailable(tree));
    BuildTarget::overrideCurrentForTesting(std::nullopt);
}

void TestScreenElement::enableRunsInTheBackground() {
    FakeAccessibilityTree tree;
    ElementDetector::enableAccessibility(tree, 4242);
    QTRY_COMPARE(tree.enabledPids, QList<qint64>{4242});
    QVERIFY(tree.timeouts.contains(2.0));
}

void TestScreenElement::debugLinesOnlyWhenAsked() {
    qunsetenv("TOVRA_AX_DEBUG");
    bool built = false;
    ElementDetector::axLog([&] {
        built = true;
        return QString();
    });
    QVERIFY(!built);
    qputenv("TOVRA_AX_DEBUG", "");
    ElementDetector::axLog([&] {
        built = true;
        return QStringLiteral("line");
    });
    QVERIFY(built);
    qunsetenv("TOVRA_AX_DEBUG");
    QCOMPARE(ElementDetector::describe(QPointF(512, 300.5)), QStringLiteral("(512.0, 300.5)"));
    QCOMPARE(ElementDetector::describe(QRectF(10, 20, 300, 40)), QStringLiteral("(10.0, 20.0, 300.0, 40.0)"));
    QCOMPARE(ElementDetector::describe(QPointF(0.1, -3)), QStringLiteral("(0.1, -3.0)"));
}

QTEST_MAIN(TestScreenElement)
#include "tst_screen_element.moc"
