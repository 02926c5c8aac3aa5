// The real program's presentation mode on a desktop of its own (Xvfb 1280x800, openbox, a
// private bus with a tray host), over another program's window that paints a pattern and
// counts the clicks and keys it gets, driven by XTEST alone. The tray's "Presentation Mode"
// with "presentation.startsAnnotating" off lets clicks and keys through to that window and
// shows the pattern unchanged under the surface, and the tray offers "End Presentation
// Mode"; stored on, a pen drag shows red ink over the pattern, which stays visible beside
// it also without a compositing manager, and Ctrl+Z takes the ink away; the canvas menu's
// "Click Through" row lets the next click and key through while the surface stays. The tray
// item again leaves none of the program's windows on screen.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/ScreenText.h"
#include "support/TestSteps.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Where the other program's window asks to be, and the stretch a pen drag crosses, from
// the window's top left.
const QRect clientRequest(240, 160, 800, 480);
const QPoint strokeFrom(200, 220);
const QPoint strokeTo(600, 220);

// Another program's window painted with the pattern by the X server itself, on a
// connection of the test's own, counting the button and key presses the server hands it.
class PatternClient {
public:
    explicit PatternClient(const QRect& rect) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        if (screen->root_depth != 24)
            return;
        const QImage pixels = patternImage(rect.size());
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, 24, pixmap, screen->root, quint16(rect.width()),
                          quint16(rect.height()));
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
        // One row per request keeps each well under the request limit.
        for (int y = 0; y < pixels.height(); ++y)
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, quint16(rect.width()), 1, 0,
                          qint16(y), 0, 24, quint32(rect.width() * 4), pixels.constScanLine(y));
        xcb_free_gc(connection_, gc);
        window_ = xcb_generate_id(connection_);
        const quint32 values[] = {pixmap, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection_, 24, window_, screen->root, qint16(rect.x()), qint16(rect.y()),
                          quint16(rect.width()), quint16(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
        xcb_free_pixmap(connection_, pixmap);
        // WM_NORMAL_HINTS: user position, program size; WM_HINTS: takes the keyboard.
        quint32 sizeHints[18] = {};
        sizeHints[0] = 1 | 8;
        sizeHints[1] = quint32(rect.x());
        sizeHints[2] = quint32(rect.y());
        sizeHints[3] = quint32(rect.width());
        sizeHints[4] = quint32(rect.height());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
        const quint32 wmHints[9] = {1, 1};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, 9, wmHints);
        const char title[] = "Pattern";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~PatternClient() { xcb_disconnect(connection_); }
    PatternClient(const PatternClient&) = delete;
    PatternClient& operator=(const PatternClient&) = delete;

    bool isViewable() const {
        bool viewable = false;
        if (auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window_), nullptr)) {
            viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        return viewable;
    }

    // Where the window manager put it, in root pixels.
    QRect rect() const {
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
        auto* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
        QRect result;
        if (geometry && origin)
            result = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return result;
    }

    int presses() {
        poll();
        return presses_;
    }
    int keys() {
        poll();
        return keys_;
    }

private:
    void poll() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS)
                ++presses_;
            else if (type == XCB_KEY_PRESS)
                ++keys_;
            std::free(event);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    int presses_ = 0;
    int keys_ = 0;
};

// Pixels of the default pen's red; the pattern's blue never falls below 0x80.
bool isInkRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isInkRed(image.pixel(x, y));
    return count;
}

} // namespace

class TestPresentationDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<PatternClient> pattern;
    QProcess compositor;
    bool compositing = false;
    // The pattern window's client area on screen, in root pixels.
    QRect client;

    // The desktop with the pattern window, optionally xcompmgr, and the program started.
    void startDesktop(bool withCompositor, bool startsAnnotating) {
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("presentation.startsAnnotating"), startsAnnotating);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        compositing = withCompositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTest::qWait(500);
        }
        pattern = std::make_unique<PatternClient>(clientRequest);
        QTRY_VERIFY_WITH_TIMEOUT(pattern->isViewable(), 10000);
        // The window manager may still be settling its frame.
        QTest::qWait(300);
        client = pattern->rect();
        QCOMPARE(client.size(), clientRequest.size());
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
    }

    // What the pattern window shows where nothing covers it.
    QImage expectedPattern(const QRect& inClient) const { return patternImage(client.size()).copy(inClient); }
    QImage shownOverClient() const {
        return session->grabScreen(client).convertToFormat(QImage::Format_RGB32);
    }

    void saveScreen(const QString& name) const {
        session->grabScreen().save(QDir::temp().filePath(
            QStringLiteral("brenza-presentation-%1-%2.png").arg(name).arg(compositing)));
    }

    bool trayOffers(const QString& key) {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        return menu && menu->find(L(key));
    }

    // The tray's item starts presentation mode: one surface over the whole screen.
    void startPresentation() {
        session->input().moveTo(client.center());
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.present")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.presentStop")), 5000);
        QTest::qWait(300);
    }

    // The tray's item again: none of the program's windows stays on screen.
    void endPresentation() {
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.presentStop")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().isEmpty(), 5000);
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            QVERIFY2(!window.viewable, qPrintable(window.title));
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.present")), 5000);
        QCOMPARE(session->program().state(), QProcess::Running);
    }

    static void compositingRows() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }

private slots:
    void cleanup() {
        session.reset();
        pattern.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }

    // Not drawing: the pointer and the keyboard go on to the window below, which shows
    // through unchanged.
    void passThroughLeavesTheDesktopUsable_data() { compositingRows(); }
    void passThroughLeavesTheDesktopUsable() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, false));
        STEP(startPresentation());
        saveScreen(QStringLiteral("passthrough"));
        QCOMPARE(shownOverClient(), expectedPattern(QRect(QPoint(), client.size())));

        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);
        input.type(QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(pattern->keys() >= 1, 5000);
        // Still presenting, still showing the pattern.
        QVERIFY(session->programOverrideRedirectWindows().contains(session->screenRect()));
        QCOMPARE(shownOverClient(), expectedPattern(QRect(QPoint(), client.size())));
        STEP(endPresentation());
    }

    // Drawing: a pen drag shows red ink, the pattern beside it unchanged; Ctrl+Z takes the
    // ink away again.
    void penDragShowsInkAndUndoRemovesIt_data() { compositingRows(); }
    void penDragShowsInkAndUndoRemovesIt() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        input.drag(client.topLeft() + strokeFrom, client.topLeft() + strokeTo, 40);
        input.sync();

        // The band the stroke crosses, and the rows well above it.
        const QRect band(strokeFrom.x(), strokeFrom.y() - 12, strokeTo.x() - strokeFrom.x(), 24);
        const QRect above(0, 0, client.width(), band.top() - 20);
        const bool inked =
            QTest::qWaitFor([&] { return redPixels(shownOverClient().copy(band)) > band.width() * 2; }, 5000);
        saveScreen(QStringLiteral("ink"));
        QVERIFY2(inked, qPrintable(QStringLiteral("no red ink; %1 presses reached the window below")
                                       .arg(pattern->presses() - pressesBefore)));
        const QImage shown = shownOverClient();
        QCOMPARE(shown.copy(above), expectedPattern(above));
        // The drag went to the ink, not to the window below.
        QCOMPARE(pattern->presses(), pressesBefore);

        input.chord({XTestInput::control}, 'z');
        // Without a compositing manager the window's shape follows its paint a moment later.
        const QImage whole = expectedPattern(QRect(QPoint(), client.size()));
        QTRY_VERIFY_WITH_TIMEOUT(shownOverClient() == whole, 5000);
        saveScreen(QStringLiteral("undone"));
        STEP(endPresentation());
    }

    // Drawing, the canvas menu's "Click Through" row lets the next click and key through to
    // the window below while the surface stays on screen.
    void clickThroughRowLetsThePointerThrough_data() { compositingRows(); }
    void clickThroughRowLetsThePointerThrough() {
        QFETCH(bool, compositing);
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("tesseract is not installed");
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        input.click(client.center(), 3);
        std::optional<QRect> menu;
        QTRY_VERIFY_WITH_TIMEOUT((menu = session->programPopupMenu()).has_value(), 5000);
        QTest::qWait(300);
        saveScreen(QStringLiteral("menu"));
        const QString title = L(QStringLiteral("present.menu.passthrough"));
        std::optional<QRect> row;
        const QList<std::pair<QString, QRect>> lines = textLines(session->grabScreen(*menu));
        for (const auto& [text, box] : lines)
            if (text.contains(title))
                row = box.translated(menu->topLeft());
        QStringList read;
        for (const auto& line : lines)
            read << line.first;
        QVERIFY2(row, qPrintable(read.join(QStringLiteral(" | "))));
        input.click(row->center());
        QTRY_VERIFY_WITH_TIMEOUT(!session->programPopupMenu(), 5000);
        // The right click went to the ink, not to the window below.
        QCOMPARE(pattern->presses(), pressesBefore);

        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);
        const int keysBefore = pattern->keys();
        input.type(QStringLiteral("x"));
        QTRY_COMPARE_WITH_TIMEOUT(pattern->keys(), keysBefore + 1, 5000);
        QVERIFY(session->programOverrideRedirectWindows().contains(session->screenRect()));
        STEP(endPresentation());
    }
};

QTEST_MAIN(TestPresentationDesktop)
#include "tst_presentation_desktop.moc"
