// Screen streams on a private X server: the pixels of a rectangle, the pointer drawn in, the
// frame pool running dry, a rectangle moved while streaming, a window shown unobscured with
// the windows admitted beside it, and hidden windows composed out of the picture over the
// desktop's wallpaper; the composed cases with and without a compositing manager. The
// streams take their first frames, and the wallpaper, in memory readied for the display
// beforehand, as a recording's do.
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbFrameReserve.h"
#include "platform/linux/XcbScreenStreams.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XClientWindow.h"
#include "support/XProbe.h"

#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/shape.h>

namespace {

constexpr quint32 grey = 0x808080;
constexpr quint32 green = 0x00ff00;
constexpr quint32 magenta = 0xff00ff;
constexpr quint32 yellow = 0xffff00;

// What a stream hands on, kept where the test can wait for it. Frames are let go at once
// unless the sink holds them.
class FrameSink {
public:
    ScreenStream::Handlers handlers() {
        return {[this](ScreenFrame frame) {
                    QMutexLocker lock(&mutex_);
                    if (!frame.complete) {
                        ++incomplete_;
                        return;
                    }
                    ++complete_;
                    latest_ = frame;
                    if (holding_)
                        held_.append(frame);
                },
                [this](QString reason) {
                    QMutexLocker lock(&mutex_);
                    stopped_ = reason;
                }};
    }
    int complete() const {
        QMutexLocker lock(&mutex_);
        return complete_;
    }
    int incomplete() const {
        QMutexLocker lock(&mutex_);
        return incomplete_;
    }
    int held() const {
        QMutexLocker lock(&mutex_);
        return int(held_.size());
    }
    void hold(bool holding) {
        QMutexLocker lock(&mutex_);
        holding_ = holding;
        if (!holding)
            held_.clear();
    }
    // The latest frame once more than `count` complete frames have come; a null frame when
    // they do not come within five seconds.
    ScreenFrame after(int count) {
        if (!QTest::qWaitFor([&] { return complete() > count; }, 5000))
            return {};
        QMutexLocker lock(&mutex_);
        return latest_;
    }
    // A frame certainly read after this call: the one in flight may predate it.
    ScreenFrame fresh() { return after(complete() + 1); }

private:
    mutable QMutex mutex_;
    ScreenFrame latest_;
    QList<ScreenFrame> held_;
    bool holding_ = false;
    int complete_ = 0;
    int incomplete_ = 0;
    std::optional<QString> stopped_;
};

quint32 rgb(const ScreenFrame& frame, int x, int y) {
    return frame.image.pixel(x, y) & 0xffffffu;
}

// Opaque in memory, not only to QImage::pixel (the server leaves the padding byte as it
// finds it: zero for the colours it fills in itself).
bool opaque(const ScreenFrame& frame) {
    for (int y = 0; y < frame.image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(frame.image.constScanLine(y));
        for (int x = 0; x < frame.image.width(); ++x)
            if (row[x] >> 24 != 0xff)
                return false;
    }
    return true;
}

// xcompmgr for the life of the object, once it owns the compositing selection.
class Compositor {
public:
    Compositor() {
        process_.start(QStringLiteral("xcompmgr"), {});
        if (!process_.waitForStarted())
            return;
        running_ = QTest::qWaitFor([this] { return owned(); }, 5000);
    }
    ~Compositor() {
        process_.terminate();
        process_.waitForFinished();
    }
    bool isRunning() const { return running_; }

private:
    bool owned() const {
        xcb_connection_t* c = probe_.connection();
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
        if (!atom)
            return false;
        auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        const bool result = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        std::free(atom);
        return result;
    }
    XProbe probe_;
    QProcess process_;
    bool running_ = false;
};

// A wallpaper for the life of the object, set as desktops set one: a colour as the root's
// background (xsetroot -solid), or a tiled picture the server keeps as the root's background
// and names in _XROOTPMAP_ID and ESETROOT_PMAP_ID (feh, nitrogen). The root is cleared to it;
// afterwards it is black again, as the server starts it.
class Wallpaper {
public:
    static constexpr QSize tileSize{64, 32};
    static quint32 tilePixel(QPoint root) {
        const int x = root.x() % tileSize.width(), y = root.y() % tileSize.height();
        return quint32(0x200000 + (x << 10) + (y << 3) + 0x40);
    }

    Wallpaper(quint32 colour, bool picture, bool named) : colour_(colour), picture_(picture) {
        xcb_connection_t* c = probe_.connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (picture) {
            QImage tile(tileSize, QImage::Format_RGB32);
            for (int y = 0; y < tileSize.height(); ++y)
                for (int x = 0; x < tileSize.width(); ++x)
                    tile.setPixel(x, y, tilePixel(QPoint(x, y)));
            pixmap_ = xcb_generate_id(c);
            xcb_create_pixmap(c, screen->root_depth, pixmap_, probe_.root(), quint16(tileSize.width()),
                              quint16(tileSize.height()));
            const xcb_gcontext_t gc = xcb_generate_id(c);
            xcb_create_gc(c, gc, pixmap_, 0, nullptr);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc, quint16(tile.width()),
                          quint16(tile.height()), 0, 0, 0, 24, quint32(tile.sizeInBytes()), tile.constBits());
            xcb_free_gc(c, gc);
            xcb_change_window_attributes(c, probe_.root(), XCB_CW_BACK_PIXMAP, &pixmap_);
            if (named)
                for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe_.root(), atom(name), XCB_ATOM_PIXMAP,
                                        32, 1, &pixmap_);
        } else {
            xcb_change_window_attributes(c, probe_.root(), XCB_CW_BACK_PIXEL, &colour);
        }
        xcb_clear_area(c, 0, probe_.root(), 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~Wallpaper() {
        xcb_connection_t* c = probe_.connection();
        const quint32 black = 0;
        xcb_change_window_attributes(c, probe_.root(), XCB_CW_BACK_PIXEL, &black);
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
            xcb_delete_property(c, probe_.root(), atom(name));
        if (pixmap_)
            xcb_free_pixmap(c, pixmap_);
        xcb_clear_area(c, 0, probe_.root(), 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    quint32 at(QPoint root) const { return picture_ ? tilePixel(root) : colour_; }

private:
    xcb_atom_t atom(const char* name) const {
        xcb_connection_t* c = probe_.connection();
        auto* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return result;
    }
    XProbe probe_;
    quint32 colour_ = 0;
    bool picture_ = false;
    xcb_pixmap_t pixmap_ = 0;
};

} // namespace

class TestScreenStreamX11 : public QObject {
    Q_OBJECT
    XProbe probe;
    XcbScreenStreams streams;
    quint32 display = 0;

    std::unique_ptr<ScreenStream> start(FrameSink& sink, ScreenStreamSource source, bool cursor = false,
                                        int fps = 30) {
        auto opening = streams.start({source, fps, cursor}, sink.handlers());
        if (!opening.stream)
            qWarning("stream did not start: %s", qPrintable(opening.detail));
        return std::move(opening.stream);
    }
    ScreenStreamSource region(const QRectF& rect) const { return {display, std::nullopt, rect}; }

    // The composed cases run on the bare server, with a compositing manager, and with a
    // window manager that puts every window into a frame of its own.
    enum Desktop { bare, compositing, framing };
    void desktopRows() {
        QTest::addColumn<int>("desktop");
        QTest::newRow("X server alone") << int(bare);
        QTest::newRow("with xcompmgr") << int(compositing);
        QTest::newRow("with openbox") << int(framing);
    }
    struct Session {
        std::unique_ptr<Compositor> compositor;
        std::unique_ptr<WindowManagerSession> windowManager;
        bool ready = true;
    };
    static Session session(int desktop) {
        Session result;
        if (desktop == compositing) {
            result.ready = !QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty();
            if (result.ready) {
                result.compositor = std::make_unique<Compositor>();
                result.ready = result.compositor->isRunning();
            }
        } else if (desktop == framing) {
            result.windowManager = std::make_unique<WindowManagerSession>();
            result.ready = result.windowManager->isRunning();
        }
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(probe.isConnected());
        QVERIFY2(streams.isAvailable(), qPrintable(streams.unavailableReason()));
        const QList<CaptureScreen> screens = XcbCaptureDisplays().screens();
        QVERIFY(!screens.isEmpty() && screens.first().displayID);
        display = *screens.first().displayID;
        streams.prepare(display);
        QTRY_VERIFY(streams.reserve() && streams.reserve()->available() == 2);
    }

    // A readied segment serves a rectangle of any size within the display and comes back
    // once the last frame over it goes, for the next stream.
    void readiedMemoryComesBackForTheNextStream() {
        XClientWindow pattern(QRect(0, 0, 300, 200), patternImage(QSize(300, 200)));
        const std::shared_ptr<XcbFrameReserve> reserve = streams.reserve();
        QTRY_COMPARE(reserve->available(), 2);
        ScreenFrame kept;
        for (const QRect& source : {QRect(20, 10, 50, 40), QRect(7, 3, 121, 77)}) {
            FrameSink sink;
            // Two frames, as many as are readied: every frame of the first stream is in one.
            ScreenStreamConfiguration configuration{region(source), 30, false};
            configuration.framesInFlight = 2;
            auto stream = streams.start(configuration, sink.handlers()).stream;
            QVERIFY(stream);
            const ScreenFrame frame = sink.fresh();
            QCOMPARE(frame.image.size(), source.size());
            for (const QPoint& at : {QPoint(0, 0), QPoint(source.width() - 1, 0),
                                     QPoint(source.width() / 2, source.height() / 2),
                                     QPoint(source.width() - 1, source.height() - 1)}) {
                const QPoint root = source.topLeft() + at;
                QCOMPARE(rgb(frame, at.x(), at.y()), patternPixel(root.x(), root.y()) & 0xffffff);
            }
            QVERIFY(opaque(frame));
            if (kept.image.isNull())
                kept = frame;
        }
        // The first stream's frame, held past its stream, keeps its memory from the next.
        QCOMPARE(reserve->available(), 1);
        QCOMPARE(rgb(kept, 0, 0), patternPixel(20, 10) & 0xffffff);
        kept = {};
        QCOMPARE(reserve->available(), 2);
        // Readying the same display again keeps what is ready.
        streams.prepare(display);
        QTest::qWait(100);
        QCOMPARE(reserve->available(), 2);
    }

    void readsTheRectangle_data() {
        QTest::addColumn<QRectF>("source");
        QTest::newRow("inside the display") << QRectF(20, 10, 50, 40);
        QTest::newRow("overhanging its top-left corner") << QRectF(-10, -20, 50, 40);
        QTest::newRow("fractional points round to pixels") << QRectF(20.4, 9.6, 49.8, 40.2);
    }
    void readsTheRectangle() {
        QFETCH(QRectF, source);
        XClientWindow pattern(QRect(0, 0, 300, 200), patternImage(QSize(300, 200)));
        FrameSink sink;
        ScreenStreamConfiguration configuration{region(source), 30, false};
        auto opening = streams.start(configuration, sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.detail));
        const ScreenFrame frame = sink.fresh();
        QVERIFY(opaque(frame));
        QVERIFY(!frame.image.isNull());
        QCOMPARE(frame.image.size(), QSize(50, 40));
        QVERIFY(frame.time > 0 && frame.time <= mediaClockSeconds());
        const QPoint origin = source.topLeft().toPoint();
        for (int y = 0; y < 40; y += 3) {
            for (int x = 0; x < 50; x += 7) {
                const QPoint root = origin + QPoint(x, y);
                const quint32 expected =
                    root.x() < 0 || root.y() < 0 ? 0 : patternPixel(root.x(), root.y()) & 0xffffff;
                QCOMPARE(rgb(frame, x, y), expected);
            }
        }
    }

    void drawsThePointerWhenAsked_data() {
        QTest::addColumn<bool>("cursor");
        QTest::newRow("shown") << true;
        QTest::newRow("left out") << false;
    }
    void drawsThePointerWhenAsked() {
        QFETCH(bool, cursor);
        XClientWindow plain(QRect(0, 0, 400, 300), grey);
        xcb_warp_pointer(probe.connection(), XCB_NONE, probe.root(), 0, 0, 0, 0, 200, 150);
        xcb_flush(probe.connection());
        QTRY_COMPARE(probe.pointer(), QPoint(200, 150));
        FrameSink sink;
        auto stream = start(sink, region(QRectF(150, 100, 100, 100)), cursor);
        QVERIFY(stream);
        const ScreenFrame frame = sink.fresh();
        QVERIFY(!frame.image.isNull());
        int marked = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                marked += rgb(frame, x, y) != grey;
        if (cursor)
            QVERIFY2(marked > 20, qPrintable(QString::number(marked)));
        else
            QCOMPARE(marked, 0);
    }

    void skipsTicksWhileEveryFrameIsHeld() {
        FrameSink sink;
        sink.hold(true);
        auto stream = start(sink, region(QRectF(0, 0, 64, 64)), false, 60);
        QVERIFY(stream);
        QTRY_COMPARE(sink.held(), ScreenStream::poolSize);
        QTRY_VERIFY(stream->statistics().skippedWithoutFreeFrame >= 3);
        QCOMPARE(sink.complete(), ScreenStream::poolSize);
        QCOMPARE(stream->statistics().delivered, qint64(ScreenStream::poolSize));
        // Frames let go are used again.
        sink.hold(false);
        QTRY_VERIFY(sink.complete() > ScreenStream::poolSize + 3);
    }

    void movesToANewRectangleAtTheNextTick() {
        XClientWindow left(QRect(0, 0, 200, 200), green);
        XClientWindow right(QRect(300, 0, 200, 200), magenta);
        FrameSink sink;
        auto stream = start(sink, region(QRectF(20, 20, 40, 40)));
        QVERIFY(stream);
        ScreenFrame frame = sink.fresh();
        QCOMPARE(rgb(frame, 10, 10), green);
        QVERIFY(opaque(frame));
        stream->updateSourceRect(QRectF(320, 30, 60, 50));
        frame = sink.fresh();
        QCOMPARE(frame.image.size(), QSize(60, 50));
        QCOMPARE(rgb(frame, 10, 10), magenta);
        QCOMPARE(rgb(frame, 59, 49), magenta);
        QVERIFY(opaque(frame));
    }

    void showsAWindowUnobscuredWithItsAdmittedOverlays_data() { desktopRows(); }
    void showsAWindowUnobscuredWithItsAdmittedOverlays() {
        QFETCH(int, desktop);
        const Session desk = session(desktop);
        if (!desk.ready)
            QSKIP("the compositing or window manager is not available");
        XClientWindow window(QRect(100, 100, 200, 150), patternImage(QSize(200, 150)));
        XClientWindow cover(QRect(150, 120, 80, 60), green);
        XClientWindow overlay(QRect(260, 200, 30, 30), yellow);
        // A window manager moves each client by its frame's decoration, all alike.
        const QPoint framed = window.rect().topLeft() - QPoint(100, 100);
        QCOMPARE(cover.rect().topLeft(), QPoint(150, 120) + framed);
        FrameSink sink;
        auto stream = start(sink, {display, window.id(), QRectF(90, 90, 220, 170).translated(framed)});
        QVERIFY(stream);
        ScreenFrame frame = sink.fresh();
        QCOMPARE(frame.image.size(), QSize(220, 170));
        // The window where another covers it, black around it, and no overlay yet.
        const auto windowPixel = [&](int x, int y) { return rgb(frame, 10 + x, 10 + y); };
        QCOMPARE(windowPixel(60, 30), patternPixel(60, 30) & 0xffffff);
        QCOMPARE(windowPixel(0, 0), patternPixel(0, 0) & 0xffffff);
        QCOMPARE(windowPixel(199, 149), patternPixel(199, 149) & 0xffffff);
        QCOMPARE(rgb(frame, 2, 2), 0u);
        QCOMPARE(windowPixel(170, 110), patternPixel(170, 110) & 0xffffff);
        QVERIFY(stream->statistics().composed > 0);

        stream->setAdmittedWindows({overlay.id()});
        frame = sink.fresh();
        QCOMPARE(windowPixel(170, 110), yellow);
        QCOMPARE(windowPixel(60, 30), patternPixel(60, 30) & 0xffffff);

        // The window goes: its frames are incomplete.
        window.close();
        QTRY_VERIFY(sink.incomplete() > 0);
    }

    void composesHiddenWindowsOut_data() { desktopRows(); }
    void composesHiddenWindowsOut() {
        QFETCH(int, desktop);
        const Session desk = session(desktop);
        if (!desk.ready)
            QSKIP("the compositing or window manager is not available");
        XClientWindow window(QRect(100, 100, 200, 150), patternImage(QSize(200, 150)));
        // Ours, over the window's right edge; and another one away from the rectangle.
        XClientWindow chrome(QRect(270, 120, 60, 40), magenta);
        XClientWindow away(QRect(600, 450, 40, 40), magenta);
        const QPoint framed = window.rect().topLeft() - QPoint(100, 100);
        QCOMPARE(chrome.rect().topLeft(), QPoint(270, 120) + framed);
        FrameSink sink;
        auto stream = start(sink, region(QRectF(100, 100, 260, 150).translated(framed)));
        QVERIFY(stream);
        ScreenFrame frame = sink.fresh();
        QCOMPARE(rgb(frame, 190, 30), magenta);

        // Away from the rectangle, a hidden window costs no composing.
        stream->setHiddenWindows({away.id()});
        frame = sink.fresh();
        QCOMPARE(stream->statistics().composed, qint64(0));
        QCOMPARE(rgb(frame, 190, 30), magenta);

        stream->setHiddenWindows({away.id(), chrome.id()});
        frame = sink.fresh();
        QVERIFY(stream->statistics().composed > 0);
        // Beneath it: the window, and black where no window is.
        QCOMPARE(rgb(frame, 190, 30), patternPixel(190, 30) & 0xffffff);
        QCOMPARE(rgb(frame, 175, 25), patternPixel(175, 25) & 0xffffff);
        QCOMPARE(rgb(frame, 220, 40), 0u);
        // Elsewhere the screen as it is.
        QCOMPARE(rgb(frame, 10, 10), patternPixel(10, 10) & 0xffffff);
        QVERIFY(opaque(frame));

        // Under the hidden window, another one cut to its left half adds only that half: the
        // rest of its pixmap (here its fill) is never on screen, the window beneath is.
        if (desktop == framing)
            return; // openbox frames it: the cut would be the frame's to copy.
        XClientWindow cut(QRect(275, 125, 20, 30).translated(framed), yellow);
        xcb_connection_t* shaper = xcb_connect(nullptr, nullptr);
        const auto disconnect = qScopeGuard([shaper] { xcb_disconnect(shaper); });
        const xcb_rectangle_t half{0, 0, 10, 30};
        xcb_shape_rectangles(shaper, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             cut.id(), 0, 0, 1, &half);
        // A round trip: the server has cut the window before the next frame is asked for.
        std::free(xcb_get_input_focus_reply(shaper, xcb_get_input_focus(shaper), nullptr));
        // The first frame may have been grabbed while the cut was on its way.
        sink.fresh();
        frame = sink.fresh();
        QCOMPARE(rgb(frame, 178, 40), yellow);
        QCOMPARE(rgb(frame, 190, 40), patternPixel(190, 40) & 0xffffff);
    }

    // Where our hidden window is composed out and no other window lies beneath it, the
    // frame shows the desktop's wallpaper as the screen shows it without our window.
    void wallpaperShowsWhereHiddenWindowsAre_data() {
        QTest::addColumn<int>("desktop");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("named");
        QTest::newRow("a colour, as xsetroot leaves it") << int(bare) << false << false;
        QTest::newRow("a picture, as display -window root leaves it") << int(bare) << true << false;
        QTest::newRow("a named picture, as feh leaves it, with openbox") << int(framing) << true << true;
        // The compositing manager paints the root from the named picture.
        QTest::newRow("a named picture, with xcompmgr") << int(compositing) << true << true;
    }
    void wallpaperShowsWhereHiddenWindowsAre() {
        QFETCH(int, desktop);
        QFETCH(bool, picture);
        QFETCH(bool, named);
        const Wallpaper wallpaper(0x3366cc, picture, named);
        const Session desk = session(desktop);
        if (!desk.ready)
            QSKIP("the compositing or window manager is not available");
        XClientWindow window(QRect(100, 100, 200, 150), patternImage(QSize(200, 150)));
        XClientWindow chrome(QRect(270, 120, 60, 40), magenta);
        const QPoint framed = window.rect().topLeft() - QPoint(100, 100);
        const QRect source = QRect(100, 100, 260, 150).translated(framed);
        FrameSink sink;
        auto stream = start(sink, region(source));
        QVERIFY(stream);
        stream->setHiddenWindows({chrome.id()});
        sink.fresh();
        const ScreenFrame frame = sink.fresh();
        QVERIFY(stream->statistics().composed > 0);
        // Beside the window under ours, and where ours covered nothing but the root.
        for (const QPoint& at : {QPoint(205, 30), QPoint(220, 40), QPoint(229, 59), QPoint(250, 25)}) {
            const QPoint root = source.topLeft() + at;
            QVERIFY2(rgb(frame, at.x(), at.y()) == wallpaper.at(root),
                     qPrintable(QStringLiteral("at %1,%2: %3, the wallpaper %4")
                                    .arg(root.x())
                                    .arg(root.y())
                                    .arg(rgb(frame, at.x(), at.y()), 6, 16, QLatin1Char('0'))
                                    .arg(wallpaper.at(root), 6, 16, QLatin1Char('0'))));
        }
        QCOMPARE(rgb(frame, 190, 30), patternPixel(190, 30) & 0xffffff);
        // Reading the wallpaper left the screen as it was.
        QCOMPARE(rgb(frame, 100, 80), patternPixel(100, 80) & 0xffffff);
        QVERIFY(opaque(frame));
    }

    // A stream that wants changes only: still ticks hand on nothing, and whatever is drawn
    // over the rectangle shows in the next frames, also where the window is covered (a
    // window source) or our hidden windows make the server keep the windows' pictures.
    void skipsTicksWhereNothingWasDrawn_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("the root") << QStringLiteral("root");
        QTest::newRow("the root, windows hidden elsewhere") << QStringLiteral("hidden");
        QTest::newRow("a covered window") << QStringLiteral("window");
    }
    void skipsTicksWhereNothingWasDrawn() {
        QFETCH(QString, source);
        XClientWindow window(QRect(100, 100, 200, 150), grey);
        XClientWindow cover(QRect(150, 120, 80, 60), green);
        XClientWindow away(QRect(500, 400, 60, 60), green);
        ScreenStreamConfiguration configuration;
        configuration.source = source == QStringLiteral("window")
                                   ? ScreenStreamSource{display, window.id(), QRectF(100, 100, 200, 150)}
                                   : region(QRectF(100, 100, 200, 150));
        configuration.showsCursor = false;
        configuration.skipsUnchangedTicks = true;
        FrameSink sink;
        auto opening = streams.start(configuration, sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.detail));
        ScreenStream& stream = *opening.stream;
        if (source == QStringLiteral("hidden"))
            stream.setHiddenWindows({away.id()});
        QVERIFY(!sink.fresh().image.isNull());
        // The windows' first paint over, if they repaint for the stream.
        const auto settling = stream.statistics();
        QTRY_VERIFY(stream.statistics().unchanged >= settling.unchanged + 10);

        // Nothing drawn: ticks go by without frames (one a second still comes).
        const auto still = stream.statistics();
        QTRY_VERIFY(stream.statistics().unchanged >= still.unchanged + 10);
        QVERIFY(stream.statistics().delivered <= still.delivered + 1);

        xcb_connection_t* c = probe.connection();
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window.id(), 0, nullptr);
        const auto freeGC = qScopeGuard([&] { xcb_free_gc(c, gc); });
        // Fills part of a window and waits until the server has drawn it.
        const auto fill = [&](xcb_window_t target, QRect part, quint32 colour) {
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t rectangle{qint16(part.x()), qint16(part.y()), quint16(part.width()),
                                            quint16(part.height())};
            xcb_poly_fill_rectangle(c, target, gc, 1, &rectangle);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        };

        // Drawn elsewhere: still nothing.
        const auto before = stream.statistics();
        for (quint32 colour : {yellow, magenta, grey}) {
            fill(away.id(), QRect(0, 0, 60, 60), colour);
            QTest::qWait(100);
        }
        QTRY_VERIFY(stream.statistics().unchanged >= before.unchanged + 10);
        QVERIFY(stream.statistics().delivered <= before.delivered + 1);

        // Drawn over the rectangle (for the window, where the other covers it): each change
        // is in a frame of one of the next ticks, not only in the one a second.
        const QPoint spot = source == QStringLiteral("window") ? QPoint(60, 30) : QPoint(10, 10);
        const quint32 colours[] = {yellow, magenta, green, yellow, magenta};
        for (quint32 colour : colours) {
            const auto drawn = stream.statistics();
            fill(window.id(), QRect(spot, QSize(20, 20)), colour);
            ScreenFrame frame;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    frame = sink.after(sink.complete() - 1);
                    return !frame.image.isNull() && rgb(frame, spot.x() + 10, spot.y() + 10) == colour;
                },
                5000));
            QVERIFY2(stream.statistics().unchanged <= drawn.unchanged + 3,
                     qPrintable(QString::number(stream.statistics().unchanged - drawn.unchanged)));
            // The covering window shows only in what the screen shows.
            QCOMPARE(rgb(frame, 100, 40), source == QStringLiteral("window") ? grey : green);
        }

        // The window moves right: drawn nowhere in it, and still in the next frames.
        const auto moved = stream.statistics();
        const quint32 position[] = {110, 100};
        xcb_configure_window(c, window.id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        ScreenFrame frame;
        QVERIFY(QTest::qWaitFor(
            [&] {
                frame = sink.after(sink.complete() - 1);
                return !frame.image.isNull() && rgb(frame, spot.x() + 5, spot.y() + 10) == grey;
            },
            5000));
        QVERIFY2(stream.statistics().unchanged <= moved.unchanged + 3,
                 qPrintable(QString::number(stream.statistics().unchanged - moved.unchanged)));

        // It closes: a window source's frames are incomplete from the next ticks on, the
        // screen's show what was beneath.
        const auto closing = stream.statistics();
        const int incomplete = sink.incomplete();
        window.close();
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (source == QStringLiteral("window"))
                    return sink.incomplete() > incomplete;
                frame = sink.after(sink.complete() - 1);
                return rgb(frame, spot.x() + 15, spot.y() + 10) != magenta;
            },
            5000));
        QVERIFY2(stream.statistics().unchanged <= closing.unchanged + 3,
                 qPrintable(QString::number(stream.statistics().unchanged - closing.unchanged)));
    }

    // A tick that read a drawing over the rectangle but found every frame held spent that
    // report: the drawing still comes within a few ticks of a frame coming free, not only in
    // the frame a second.
    void drawingMetWhileEveryFrameIsHeldComesOnceOneIsFree() {
        XClientWindow window(QRect(100, 100, 200, 150), grey);
        ScreenStreamConfiguration configuration;
        configuration.source = region(QRectF(100, 100, 200, 150));
        configuration.showsCursor = false;
        configuration.skipsUnchangedTicks = true;
        FrameSink sink;
        sink.hold(true);
        auto opening = streams.start(configuration, sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.detail));
        ScreenStream& stream = *opening.stream;
        QVERIFY(!sink.after(0).image.isNull());
        const auto settling = stream.statistics();
        QTRY_VERIFY(stream.statistics().unchanged >= settling.unchanged + 5);

        xcb_connection_t* c = probe.connection();
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window.id(), 0, nullptr);
        const auto freeGC = qScopeGuard([&] { xcb_free_gc(c, gc); });
        const auto fill = [&](quint32 colour) {
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t rectangle{10, 10, 20, 20};
            xcb_poly_fill_rectangle(c, window.id(), gc, 1, &rectangle);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        };
        // Every frame of the pool held, each showing a drawing.
        for (int k = 0; sink.held() < ScreenStream::poolSize; ++k) {
            const int held = sink.held();
            fill(k % 2 ? yellow : magenta);
            QVERIFY(QTest::qWaitFor([&] { return sink.held() > held; }, 5000));
        }

        const auto drawn = stream.statistics();
        fill(green);
        QTRY_VERIFY(stream.statistics().ticks >= drawn.ticks + 4);
        QVERIFY(stream.statistics().skippedWithoutFreeFrame > drawn.skippedWithoutFreeFrame);
        const auto released = stream.statistics();
        sink.hold(false);
        ScreenFrame frame;
        QVERIFY(QTest::qWaitFor(
            [&] {
                frame = sink.after(sink.complete() - 1);
                return !frame.image.isNull() && rgb(frame, 20, 20) == green;
            },
            5000));
        QVERIFY2(stream.statistics().unchanged <= released.unchanged + 3,
                 qPrintable(QString::number(stream.statistics().unchanged - released.unchanged)));
    }

    void refusesSourcesThatAreNotThere_data() {
        QTest::addColumn<bool>("windowSource");
        QTest::addColumn<int>("failure");
        QTest::newRow("display") << false << int(ScreenStreamFailure::displayNotFound);
        QTest::newRow("window") << true << int(ScreenStreamFailure::windowNotFound);
    }
    void refusesSourcesThatAreNotThere() {
        QFETCH(bool, windowSource);
        QFETCH(int, failure);
        XClientWindow gone(QRect(10, 10, 20, 20), grey);
        const xcb_window_t id = gone.id();
        gone.close();
        xcb_flush(probe.connection());
        const ScreenStreamSource source = windowSource ? ScreenStreamSource{display, id, QRectF(0, 0, 20, 20)}
                                                       : ScreenStreamSource{display + 4242, std::nullopt, {}};
        FrameSink sink;
        auto opening = streams.start({source, 30, false}, sink.handlers());
        QVERIFY(!opening.stream);
        QVERIFY(opening.failure && int(*opening.failure) == failure);
        QVERIFY(!opening.detail.isEmpty());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_ScreenStream_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestScreenStreamX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScreenStream_x11.moc"
