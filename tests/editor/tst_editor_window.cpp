// The self-contained editor view and the editor window: what finishing, cancelling and
// closing report, and how large the window opens.
#include "ToolbarTestSupport.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/window/AnnotationEditorView.h"
#include "editor/window/AnnotationWindowController.h"
#include "platform/fake/FakeScreens.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/WindowPlacement.h"
#include "support/ScopedBackend.h"

#include <QImage>
#include <QTest>
Q_DECLARE_METATYPE(AnnotationAction)

namespace {

QImage image(QSize size) {
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(QColor(40, 120, 200));
    return result;
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class WindowFixture : public ToolbarFixture {
public:
    WindowFixture()
        : windows(
              Platform::services(), [this] { return services(); },
              AnnotationToolbar::Services{&translation, &clipboard, nullptr}) {}

    std::function<void(AnnotationResult)> recorder() {
        return [this](AnnotationResult result) { results.append(result); };
    }

    AnnotationWindowController windows;
    QList<AnnotationResult> results;
};

} // namespace

class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void initialContentSize_data();
    void initialContentSize();
    void finishingReportsThePng_data();
    void finishingReportsThePng();
    void renderFailureCancels();
    void windowOpens();
    void windowFitsItsDisplay_data();
    void windowFitsItsDisplay();
    void titleBarCloseCancelsOnce();
    void secondPresentCancelsTheFirst();
    void toolbarCancelClosesTheWindow();
};

void TestEditorWindow::initialContentSize_data() {
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("large at 2x") << QSizeF(3000, 2000) << 2.0 << QSizeF(1080, 772);
    QTest::newRow("small at 1x") << QSizeF(400, 300) << 1.0 << QSizeF(640, 460);
    QTest::newRow("tiny") << QSizeF(50, 50) << 1.0 << QSizeF(640, 460);
    QTest::newRow("very wide") << QSizeF(4000, 500) << 1.0 << QSizeF(1100, 460);
    QTest::newRow("very tall") << QSizeF(500, 4000) << 1.0 << QSizeF(640, 772);
    QTest::newRow("scale below 1 counts as pixels") << QSizeF(800, 600) << 0.5 << QSizeF(800, 652);
    QTest::newRow("empty image") << QSizeF(0, 0) << 1.0 << QSizeF(640, 460);
}

void TestEditorWindow::initialContentSize() {
    QFETCH(QSizeF, pixels);
    QFETCH(double, scale);
    QFETCH(QSizeF, expected);
    QCOMPARE(AnnotationWindowController::initialContentSize(pixels, scale), expected);
}

void TestEditorWindow::finishingReportsThePng_data() {
    QTest::addColumn<int>("button"); // 0 copy, 1 save, 2 pin
    QTest::addColumn<AnnotationAction>("action");
    QTest::newRow("copy") << 0 << AnnotationAction::copy;
    QTest::newRow("save") << 1 << AnnotationAction::save;
    QTest::newRow("pin") << 2 << AnnotationAction::pin;
}

void TestEditorWindow::finishingReportsThePng() {
    QFETCH(int, button);
    QFETCH(AnnotationAction, action);
    ToolbarFixture f;
    auto& c = f.make({editorRect()});
    QList<AnnotationResult> results;
    AnnotationEditorView view(c, Platform::services(), nullptr,
                              [&](AnnotationResult r) { results.append(r); },
                              {&f.translation, &f.clipboard, nullptr});
    view.show();
    QVERIFY(view.minimumSize().width() >= 640 && view.minimumSize().height() >= 460);
    QVERIFY(view.canvas()->minimumSize().width() >= 480 && view.canvas()->minimumSize().height() >= 360);
    const QList<BarButton*> buttons = {view.toolbar()->copyButton(), view.toolbar()->saveButton(),
                                       view.toolbar()->pinButton()};
    click(buttons[button]);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].kind, AnnotationResult::Case::finished);
    QCOMPARE(results[0].action, action);
    QCOMPARE(results[0].image, c.elementCommands().flattenImage());
    QCOMPARE(results[0].image.size(), QSize(800, 600));
}

void TestEditorWindow::renderFailureCancels() {
    ToolbarFixture f;
    f.controller = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(QImage(), 1.0, std::nullopt, {}), f.services());
    QList<AnnotationResult> results;
    AnnotationEditorView view(*f.controller, Platform::services(), nullptr,
                              [&](AnnotationResult r) { results.append(r); },
                              {&f.translation, &f.clipboard, nullptr});
    view.finish(AnnotationAction::copy);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].kind, AnnotationResult::Case::cancelled);
}

void TestEditorWindow::windowOpens() {
    WindowFixture f;
    f.windows.present(image({400, 300}), 1.0, f.recorder());
    auto* window = f.windows.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), L(QStringLiteral("annotation.window.title")));
    QVERIFY(!window->windowTitle().contains(QStringLiteral("{appName}")));
    QCOMPARE(window->size(), QSize(640, 460));
    QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(f.windows.controller());
    QCOMPARE(f.windows.controller()->document().base.size(), QSize(400, 300));
    // The view redraws the canvas on every change of the controller.
    QVERIFY(f.windows.controller()->onChange);
    QVERIFY(f.results.isEmpty());
}

void TestEditorWindow::windowFitsItsDisplay_data() {
    QTest::addColumn<QSizeF>("points");
    QTest::newRow("960x540 (1920x1080 at 2)") << QSizeF(960, 540);
    QTest::newRow("1366x768 at 1.5") << QSizeF(1366 / 1.5, 768 / 1.5);
    QTest::newRow("1920x1080") << QSizeF(1920, 1080);
}

// The largest editor (a big picture) opens inside the pointer's display, title bar included.
void TestEditorWindow::windowFitsItsDisplay() {
    QFETCH(QSizeF, points);
    ToolbarFixture f;
    ScopedBackend<Screens, FakeScreens> screens(
        QList<ScreenDescription>{FakeScreens::display(QRectF(QPointF(), points))});
    AnnotationWindowController windows(
        Platform::services(), [&f] { return f.services(); },
        AnnotationToolbar::Services{&f.translation, &f.clipboard, nullptr});
    const QSizeF wanted = AnnotationWindowController::initialContentSize(QSizeF(2400, 1600), 1.0);
    windows.present(image({2400, 1600}), 1.0, {});
    QWidget* window = windows.window();
    QVERIFY(window && window->isVisible());
    const QRectF visible = screens->mainScreen()->visibleFrame;
    const QRectF frame = screens->fromQt(QRectF(window->geometry()));
    const double titleBar = WindowPlacement::titleBarAllowance;
    QVERIFY(frame.left() >= 0 && frame.right() <= visible.right() + 0.5 && frame.top() >= 0 &&
            frame.bottom() + titleBar <= visible.bottom() + 0.5);
    QCOMPARE(window->width(), qRound(std::min(wanted.width(), visible.width())));
    QCOMPARE(window->height(), qRound(std::min(wanted.height(), visible.height() - titleBar)));
    QVERIFY(std::abs(frame.center().x() - visible.center().x()) <= 1);
}

void TestEditorWindow::titleBarCloseCancelsOnce() {
    WindowFixture f;
    f.windows.present(image({400, 300}), 1.0, f.recorder());
    QPointer<QWidget> window = f.windows.window();
    window->close(); // what the title bar's button asks for
    QCOMPARE(f.results.size(), 1);
    QCOMPARE(f.results[0].kind, AnnotationResult::Case::cancelled);
    QVERIFY(!f.windows.window());
    QVERIFY(!f.windows.controller());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QCOMPARE(f.results.size(), 1);
}

void TestEditorWindow::secondPresentCancelsTheFirst() {
    WindowFixture f;
    QList<AnnotationResult> first;
    f.windows.present(image({400, 300}), 1.0, [&](AnnotationResult r) { first.append(r); });
    QPointer<QWidget> firstWindow = f.windows.window();
    f.windows.present(image({200, 100}), 1.0, f.recorder());
    QCOMPARE(first.size(), 1);
    QCOMPARE(first[0].kind, AnnotationResult::Case::cancelled);
    QVERIFY(f.results.isEmpty());
    QVERIFY(f.windows.window() != firstWindow.data());
    QCOMPARE(f.windows.controller()->document().base.size(), QSize(200, 100));

    // The second finishes normally; the first hears nothing more.
    click(f.windows.view()->toolbar()->saveButton());
    QCOMPARE(f.results.size(), 1);
    QCOMPARE(f.results[0].action, AnnotationAction::save);
    QCOMPARE(first.size(), 1);
    QVERIFY(!f.windows.window());
}

void TestEditorWindow::toolbarCancelClosesTheWindow() {
    WindowFixture f;
    f.windows.present(image({400, 300}), 2.0, f.recorder());
    QPointer<QWidget> window = f.windows.window();
    click(f.windows.view()->toolbar()->cancelButton());
    QCOMPARE(f.results.size(), 1);
    QCOMPARE(f.results[0].kind, AnnotationResult::Case::cancelled);
    QVERIFY(!window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QCOMPARE(f.results.size(), 1);
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
