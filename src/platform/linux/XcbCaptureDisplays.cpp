#include "platform/linux/XcbCaptureDisplays.h"

#include "platform/Screens.h"
#include "platform/linux/XcbPixels.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>
#include <vector>
#include <xcb/shm.h>

// One shared-memory segment attached to the server, reused by the grabs of one display.
struct XcbCaptureDisplays::SharedSegment {
    xcb_connection_t* connection = nullptr;
    xcb_shm_seg_t seg = 0;
    void* address = nullptr;
    qsizetype bytes = 0;
    QMutex mutex;
    // The last grab's image, written again once its users have let it go: fresh pages cost a
    // fault each on first touch, which at 4K can cost more than the grab itself.
    QImage spare;
    // Its pages touched on both sides already.
    bool prepared = false;

    ~SharedSegment() {
        if (seg)
            xcb_shm_detach(connection, seg);
        if (address)
            shmdt(address);
        if (connection)
            xcb_flush(connection);
    }
};

XcbCaptureDisplays::XcbCaptureDisplays() {
    reason_ = layout_.unavailableReason();
    if (!reason_.isEmpty())
        return;
    if (!XcbPixels::rootFormatSupported(layout_.connection(), layout_.screen()))
        reason_ = QStringLiteral("the X screen's pixel format is not 32-bit little-endian true colour");
    auto version = xcbReply(xcb_shm_query_version_reply(
        layout_.connection(), xcb_shm_query_version(layout_.connection()), nullptr));
    shm_ = version != nullptr;
}

XcbCaptureDisplays::~XcbCaptureDisplays() {
    QMutexLocker lock(&segmentsMutex_);
    segments_.clear();
}

QString XcbCaptureDisplays::unavailableReason() const {
    return reason_;
}

QList<CaptureScreen> XcbCaptureDisplays::screens() const {
    QList<CaptureScreen> result;
    if (!reason_.isEmpty())
        return result;
    const QList<XcbDisplay> displays = layout_.displays();
    if (displays.isEmpty())
        return result;
    const QRectF primary = layout_.toDisplayPoints(displays.first().pixelRect);
    for (const XcbDisplay& display : displays) {
        result.append({display.displayID,
                       ScreenCoordinates::fromQt(layout_.toDisplayPoints(display.pixelRect), primary),
                       layout_.scale(), display.name});
    }
    return result;
}

QPointF XcbCaptureDisplays::pointerLocation() const {
    if (!reason_.isEmpty())
        return {};
    auto pointer = xcbReply(xcb_query_pointer_reply(
        layout_.connection(), xcb_query_pointer(layout_.connection(), layout_.root()), nullptr));
    if (!pointer)
        return {};
    const QRectF primary = layout_.toDisplayPoints(layout_.primaryPixelRect());
    return ScreenCoordinates::fromQt(layout_.toDisplayPoints(QPoint(pointer->root_x, pointer->root_y)),
                                     primary);
}

std::shared_ptr<XcbCaptureDisplays::SharedSegment> XcbCaptureDisplays::segmentFor(quint32 displayID,
                                                                                  qsizetype bytes) {
    QMutexLocker lock(&segmentsMutex_);
    auto& slot = segments_[displayID];
    if (slot && slot->bytes == bytes)
        return slot;
    auto segment = makeSegment(bytes);
    if (segment)
        slot = segment;
    return segment;
}

std::shared_ptr<XcbCaptureDisplays::SharedSegment> XcbCaptureDisplays::makeSegment(qsizetype bytes) {
    auto segment = std::make_shared<SharedSegment>();
    segment->connection = layout_.connection();
    const int id = shmget(IPC_PRIVATE, size_t(bytes), IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    segment->address = shmat(id, nullptr, 0);
    if (segment->address == reinterpret_cast<void*>(-1)) {
        segment->address = nullptr;
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    segment->seg = xcb_generate_id(layout_.connection());
    xcb_generic_error_t* error = xcb_request_check(
        layout_.connection(), xcb_shm_attach_checked(layout_.connection(), segment->seg, id, 0));
    // Marked for removal at once: the kernel frees it when both sides have detached.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        segment->seg = 0;
        return nullptr;
    }
    segment->bytes = bytes;
    return segment;
}

std::optional<int> XcbCaptureDisplays::modePixelWidth(quint32 displayID) const {
    if (!reason_.isEmpty())
        return std::nullopt;
    // The display's width in device pixels: a monitor's, or its CRTC's mode turned as the output is.
    if (const auto rect = layout_.pixelRectOf(displayID))
        return rect->width();
    return std::nullopt;
}

QImage XcbCaptureDisplays::grab(quint32 displayID) {
    if (!reason_.isEmpty() || !shm_)
        return {};
    const auto rect = layout_.pixelRectOf(displayID);
    if (!rect || rect->isEmpty())
        return {};
    const qsizetype bytes = qsizetype(rect->width()) * rect->height() * 4;
    const auto segment = segmentFor(displayID, bytes);
    if (!segment)
        return {};
    QMutexLocker lock(&segment->mutex);
    const int width = rect->width(), height = rect->height();
    QImage image = segment->spare.isDetached() && segment->spare.size() == rect->size()
                       ? std::exchange(segment->spare, QImage())
                       : QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Bands requested all at once: the server fills the next band while this one is copied,
    // so the copy hides behind the request instead of following it.
    const int bands = std::clamp(height / 256, 1, 8);
    xcb_connection_t* c = layout_.connection();
    std::vector<xcb_shm_get_image_cookie_t> cookies;
    cookies.reserve(bands);
    for (int i = 0; i < bands; ++i) {
        const int first = height * i / bands, last = height * (i + 1) / bands;
        cookies.push_back(xcb_shm_get_image(c, layout_.root(), int16_t(rect->x()), int16_t(rect->y() + first),
                                            uint16_t(width), uint16_t(last - first), ~0u,
                                            XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg,
                                            uint32_t(qsizetype(first) * width * 4)));
    }
    bool complete = true;
    for (int i = 0; i < bands; ++i) {
        auto reply = xcbReply(xcb_shm_get_image_reply(c, cookies[i], nullptr));
        complete = complete && reply && reply->depth == 24;
        if (complete)
            XcbPixels::copyOpaqueRows(static_cast<const uchar*>(segment->address), width, height * i / bands,
                                      height * (i + 1) / bands, image);
    }
    if (!complete)
        return {};
    segment->prepared = true;
    segment->spare = image;
    return image;
}

void XcbCaptureDisplays::prepare(quint32 displayID) {
    if (!reason_.isEmpty() || !shm_)
        return;
    const auto rect = layout_.pixelRectOf(displayID);
    if (!rect || rect->isEmpty())
        return;
    const auto segment = segmentFor(displayID, qsizetype(rect->width()) * rect->height() * 4);
    if (!segment)
        return;
    QMutexLocker lock(&segment->mutex);
    if (!segment->prepared) {
        // Our side's pages first, then the server's: it writes the segment once from a cleared
        // pixmap of ours, so no pixel of the screen is read here.
        std::memset(segment->address, 0, size_t(segment->bytes));
        xcb_connection_t* c = layout_.connection();
        const xcb_screen_t* screen = layout_.screen();
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmap, layout_.root(), uint16_t(rect->width()),
                          uint16_t(rect->height()));
        const uint32_t black[] = {screen->black_pixel};
        xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, black);
        const xcb_rectangle_t whole{0, 0, uint16_t(rect->width()), uint16_t(rect->height())};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
        free(xcb_shm_get_image_reply(c,
                                     xcb_shm_get_image(c, pixmap, 0, 0, uint16_t(rect->width()),
                                                       uint16_t(rect->height()), ~0u,
                                                       XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg, 0),
                                     nullptr));
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        segment->prepared = true;
    }
    // A spare a grab handed out stays with its users; an unused one of the right size is ready.
    if (!segment->spare.isNull() && (segment->spare.size() == rect->size() || !segment->spare.isDetached()))
        return;
    QImage spare(rect->size(), QImage::Format_ARGB32_Premultiplied);
    if (spare.isNull())
        return;
    spare.fill(Qt::transparent);
    segment->spare = spare;
}

QImage XcbCaptureDisplays::grabAgain(quint32 displayID) {
    if (!reason_.isEmpty())
        return {};
    const auto rect = layout_.pixelRectOf(displayID);
    if (!rect || rect->isEmpty())
        return {};
    return XcbPixels::getImage(layout_.connection(), layout_.root(), *rect);
}

QImage XcbCaptureDisplays::grabRect(quint32 displayID, const QRect& pixels) {
    if (!reason_.isEmpty() || pixels.isEmpty())
        return {};
    const auto display = layout_.pixelRectOf(displayID);
    if (!display)
        return {};
    const QRect wanted = pixels.translated(display->topLeft());
    const QRect root(0, 0, layout_.screen()->width_in_pixels, layout_.screen()->height_in_pixels);
    const QRect shown = wanted.intersected(root);
    // Off the root window nothing shows.
    const auto blackImage = [&] {
        QImage image(wanted.size(), QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull())
            image.fill(Qt::black);
        return image;
    };
    if (shown.isEmpty())
        return blackImage();

    QImage part;
    if (shm_) {
        const qsizetype bytes = qsizetype(shown.width()) * shown.height() * 4;
        std::shared_ptr<SharedSegment> segment;
        {
            QMutexLocker lock(&segmentsMutex_);
            if (!rectSegment_ || rectSegment_->bytes < bytes)
                rectSegment_ = makeSegment(std::max<qsizetype>(bytes, 256 * 256 * 4));
            segment = rectSegment_;
        }
        if (segment) {
            QMutexLocker lock(&segment->mutex);
            xcb_connection_t* c = layout_.connection();
            auto reply = xcbReply(xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, layout_.root(), int16_t(shown.x()), int16_t(shown.y()),
                                  uint16_t(shown.width()), uint16_t(shown.height()), ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg, 0),
                nullptr));
            if (reply && reply->depth == 24)
                part = XcbPixels::opaqueImage(static_cast<const uchar*>(segment->address), shown.width(),
                                              shown.height());
        }
    }
    if (part.isNull())
        part = XcbPixels::getImage(layout_.connection(), layout_.root(), shown);
    if (part.isNull())
        return {};
    if (shown == wanted)
        return part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image = blackImage();
    if (image.isNull())
        return {};
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(shown.topLeft() - wanted.topLeft(), part);
    painter.end();
    return image;
}
