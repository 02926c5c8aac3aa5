#include "platform/linux/XcbScreenStream.h"

#include "platform/linux/XcbPixels.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

namespace {

using Clock = std::chrono::steady_clock;

using Segment = XcbFrameReserve::Segment;

std::optional<Segment> attachSegment(xcb_connection_t* c, qsizetype bytes) {
    return XcbFrameReserve::attach(c, bytes);
}

// The cleanup of a frame over a segment: it runs when the last copy of the frame goes,
// which may be long after the stream.
void detachMemory(void* address) {
    shmdt(address);
}

// The server leaves the padding byte of 24-bit pixels undefined.
void makeOpaque(uchar* bits, qsizetype bytesPerLine, int width, int first, int last) {
    for (int y = first; y < last; ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * bytesPerLine);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xff000000u;
    }
}

QImage::Format formatOfDepth(int depth) {
    return depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

struct XcbScreenStream::Slot {
    // None without MIT-SHM: the frame then owns plain memory.
    Segment segment;
    // The segment is the reserve's, and goes back to it with the image.
    bool lent = false;
    QImage image;
};

struct XcbScreenStream::Scratch {
    Segment segment;
};

XcbScreenStream::XcbScreenStream(const ScreenStreamConfiguration& configuration, Handlers handlers,
                                 std::shared_ptr<XcbFrameReserve> reserve)
    : configuration_(configuration), handlers_(std::move(handlers)), reserve_(std::move(reserve)),
      sourceRect_(configuration.source.sourceRect) {}

ScreenStreams::Opening XcbScreenStream::start(const ScreenStreamConfiguration& configuration,
                                              Handlers handlers, std::shared_ptr<XcbFrameReserve> reserve) {
    ScreenStreamConfiguration checked = configuration;
    checked.fps = std::clamp(checked.fps, 1, 1000);
    std::unique_ptr<XcbScreenStream> stream(
        new XcbScreenStream(checked, std::move(handlers), std::move(reserve)));
    ScreenStreams::Opening opening;
    if (const auto failure = stream->open(opening.detail)) {
        opening.failure = failure;
        return opening;
    }
    XcbScreenStream* running = stream.get();
    stream->thread_ = std::thread([running] { running->run(); });
    opening.stream = std::move(stream);
    return opening;
}

std::optional<ScreenStreamFailure> XcbScreenStream::open(QString& detail) {
    if (!layout_.unavailableReason().isEmpty()) {
        detail = layout_.unavailableReason();
        return ScreenStreamFailure::unavailable;
    }
    xcb_connection_t* c = layout_.connection();
    if (!XcbPixels::rootFormatSupported(c, layout_.screen())) {
        detail = QStringLiteral("the X screen's pixel format is not 32-bit little-endian true colour");
        return ScreenStreamFailure::unavailable;
    }
    auto shmCookie = xcb_shm_query_version(c);
    auto fixesCookie = xcb_xfixes_query_version(c, 4, 0);
    auto compositeCookie = xcb_composite_query_version(c, 0, 2);
    shm_ = xcbReply(xcb_shm_query_version_reply(c, shmCookie, nullptr)) != nullptr;
    auto fixes = xcbReply(xcb_xfixes_query_version_reply(c, fixesCookie, nullptr));
    xfixes_ = fixes && fixes->major_version >= 2;
    auto composite = xcbReply(xcb_composite_query_version_reply(c, compositeCookie, nullptr));
    composite_ = composite && (composite->major_version > 0 || composite->minor_version >= 2);
    scale_ = layout_.scale();

    const auto display = displayPixels();
    if (!display) {
        detail = QStringLiteral("display %1 is not connected").arg(configuration_.source.displayID);
        return ScreenStreamFailure::displayNotFound;
    }
    if (const auto window = configuration_.source.windowID) {
        if (!composite_) {
            detail = QStringLiteral("the X server has no Composite extension (0.2)");
            return ScreenStreamFailure::unavailable;
        }
        auto attributesCookie = xcb_get_window_attributes(c, *window);
        auto geometryCookie = xcb_get_geometry(c, *window);
        auto originCookie = xcb_translate_coordinates(c, *window, layout_.root(), 0, 0);
        auto attributes = xcbReply(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
        auto geometry = xcbReply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
        auto origin = xcbReply(xcb_translate_coordinates_reply(c, originCookie, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin ||
            !layout_.topLevelOf(*window)) {
            detail = QStringLiteral("window %1 is not on screen").arg(*window);
            return ScreenStreamFailure::windowNotFound;
        }
        if (!sourceRect_) {
            const QPointF offset = QPointF(origin->dst_x, origin->dst_y) - QPointF(display->topLeft());
            sourceRect_ = QRectF(offset / scale_, QSizeF(geometry->width, geometry->height) / scale_);
        }
        // At once, so that the windows have repainted into their pixmaps by the first tick.
        redirect();
    }
    if (configuration_.skipsUnchangedTicks && !configuration_.showsCursor) {
        // Without Damage every tick reads, as for any other stream.
        auto version =
            xcbReply(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
        const auto window = configuration_.source.windowID;
        const auto top = window ? layout_.topLevelOf(*window) : std::nullopt;
        if (version && extension && extension->present && (!window || top)) {
            // Reports on a window cover what its children draw too.
            const xcb_drawable_t watched = top ? top->window : layout_.root();
            const xcb_damage_damage_t damage = xcb_generate_id(c);
            xcb_generic_error_t* error = xcb_request_check(
                c, xcb_damage_create_checked(c, damage, watched, XCB_DAMAGE_REPORT_LEVEL_DELTA_RECTANGLES));
            if (error)
                free(error);
            else {
                damage_ = damage;
                damageNotify_ = quint8(extension->first_event + XCB_DAMAGE_NOTIFY);
                // A window that moves, or is shown or hidden, changes the frames without
                // drawing anything.
                if (top) {
                    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(c, top->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(c);
                }
            }
        }
    }
    return std::nullopt;
}

XcbScreenStream::~XcbScreenStream() {
    stop();
    xcb_connection_t* c = layout_.connection();
    if (damage_)
        xcb_damage_destroy(c, damage_);
    for (const auto& slot : slots_) {
        // Frames still held elsewhere keep their memory; the server lets go of it now.
        slot->image = QImage();
        if (slot->segment.seg && !slot->lent)
            xcb_shm_detach(c, slot->segment.seg);
    }
    if (scratch_) {
        xcb_shm_detach(c, scratch_->segment.seg);
        shmdt(scratch_->segment.address);
    }
    if (c)
        xcb_flush(c);
}

void XcbScreenStream::updateSourceRect(const QRectF& sourceRect) {
    std::lock_guard lock(mutex_);
    sourceRect_ = sourceRect;
}

void XcbScreenStream::setHiddenWindows(QList<quint32> windowIDs) {
    std::lock_guard lock(mutex_);
    hidden_ = std::move(windowIDs);
}

void XcbScreenStream::setAdmittedWindows(QList<quint32> windowIDs) {
    std::lock_guard lock(mutex_);
    admitted_ = std::move(windowIDs);
}

void XcbScreenStream::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

ScreenStream::Statistics XcbScreenStream::statistics() const {
    std::lock_guard lock(mutex_);
    return statistics_;
}

void XcbScreenStream::run() {
    // Tick k is due at start + k / fps: a slow tick delays the next one but does not move
    // the ones after it; ticks more than a whole interval overdue are dropped.
    const Clock::time_point start = Clock::now();
    const double fps = configuration_.fps;
    const auto due = [&](qint64 k) {
        return start + std::chrono::nanoseconds(qint64(std::llround(double(k) * 1e9 / fps)));
    };
    qint64 next = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wake_.wait_until(lock, due(next), [this] { return stopping_; }))
            break;
        ++statistics_.ticks;
        lock.unlock();
        tick();
        const bool broken = xcb_connection_has_error(layout_.connection()) != 0;
        if (broken && handlers_.onStopped)
            handlers_.onStopped(QStringLiteral("the connection to the X display broke"));
        lock.lock();
        if (broken)
            break;
        ++next;
        const Clock::time_point now = Clock::now();
        if (now >= due(next + 1)) {
            const auto latest = qint64(std::floor(std::chrono::duration<double>(now - start).count() * fps));
            statistics_.late += latest - next;
            next = latest;
        }
    }
}

void XcbScreenStream::tick() {
    std::optional<QRectF> sourceRect;
    QList<quint32> hidden;
    QList<quint32> admitted;
    {
        std::lock_guard lock(mutex_);
        sourceRect = sourceRect_;
        hidden = hidden_;
        admitted = admitted_;
    }
    const auto display = displayPixels();
    const QRect rect = !display     ? QRect()
                       : sourceRect ? ScreenStreamGeometry::pixelRect(*sourceRect, *display, scale_)
                                    : *display;
    if (rect.isEmpty()) {
        lastRect_.reset();
        deliverIncomplete(mediaClockSeconds());
        return;
    }
    if (unchangedSinceLastFrame(rect, configuration_.source.windowID && !admitted.isEmpty())) {
        std::lock_guard lock(mutex_);
        ++statistics_.unchanged;
        return;
    }
    bool exhausted = false;
    Slot* slot = freeSlot(rect.size(), exhausted);
    if (!slot) {
        // The Damage reports of this tick are spent: without this the next ticks would find
        // none and skip, and the drawing would wait for the frame a second.
        lastRect_.reset();
        if (exhausted) {
            std::lock_guard lock(mutex_);
            ++statistics_.skippedWithoutFreeFrame;
        } else {
            deliverIncomplete(mediaClockSeconds());
        }
        return;
    }
    xcb_connection_t* c = layout_.connection();
    // Asked first, answered while the pixels come.
    const bool cursor = configuration_.showsCursor && xfixes_;
    const xcb_xfixes_get_cursor_image_cookie_t cursorCookie =
        cursor ? xcb_xfixes_get_cursor_image(c) : xcb_xfixes_get_cursor_image_cookie_t{};
    const double time = mediaClockSeconds();
    lastComposedOut_ = false;
    lastRect_.reset();
    const bool complete =
        configuration_.source.windowID
            ? composeWindow(*slot, rect, *configuration_.source.windowID, admitted)
            : grabRoot(*slot, rect) && (hidden.isEmpty() || composeOutHidden(*slot, rect, hidden));
    if (cursor) {
        auto reply = xcbReply(xcb_xfixes_get_cursor_image_reply(c, cursorCookie, nullptr));
        if (reply && complete)
            drawCursor(*reply, slot->image, rect);
    }
    if (!complete) {
        deliverIncomplete(time);
        return;
    }
    lastRect_ = rect;
    ticksSinceFrame_ = 0;
    {
        std::lock_guard lock(mutex_);
        ++statistics_.delivered;
    }
    if (handlers_.onFrame)
        handlers_.onFrame(ScreenFrame{slot->image, time, true});
}

bool XcbScreenStream::unchangedSinceLastFrame(const QRect& rect, bool admitsWindows) {
    if (!damage_)
        return false;
    xcb_connection_t* c = layout_.connection();
    const bool ofWindow = configuration_.source.windowID.has_value();
    bool reported = false;
    bool drawn = false;
    // Only Damage reports and the window's moves come on the stream's connection.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            drawn = true;
        } else if (type == damageNotify_) {
            reported = true;
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const QRect area(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
            // A window's reports are in its own space, and the frames show all of it.
            drawn = drawn || ofWindow || area.intersects(rect);
        }
        free(event);
    }
    if (reported) {
        // Emptied, so that the next drawing anywhere is reported again. Drawing between the
        // reports read above and this is reported anew: at worst one frame too many.
        xcb_damage_subtract(c, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(c);
    }
    if (drawn || admitsWindows || lastComposedOut_ || lastRect_ != rect ||
        ticksSinceFrame_ + 1 >= configuration_.fps)
        return false;
    ++ticksSinceFrame_;
    return true;
}

void XcbScreenStream::drawCursor(const xcb_xfixes_get_cursor_image_reply_t& reply, QImage& target,
                                 const QRect& rect) {
    // The picture is converted only when the pointer changes its shape.
    if (cursor_.isNull() || reply.cursor_serial != cursorSerial_) {
        const int width = reply.width, height = reply.height;
        const quint32* pixels = xcb_xfixes_get_cursor_image_cursor_image(&reply);
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull() || xcb_xfixes_get_cursor_image_cursor_image_length(&reply) < width * height) {
            image = QImage();
        } else {
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), pixels + qsizetype(y) * width, size_t(width) * 4);
        }
        cursor_ = image;
        cursorSerial_ = reply.cursor_serial;
    }
    const QPoint at = QPoint(reply.x - reply.xhot, reply.y - reply.yhot) - rect.topLeft();
    if (cursor_.isNull() || !QRect(at, cursor_.size()).intersects(target.rect()))
        return;
    QPainter painter(&target);
    painter.drawImage(at, cursor_);
}

void XcbScreenStream::deliverIncomplete(double time) {
    if (handlers_.onFrame)
        handlers_.onFrame(ScreenFrame{QImage(), time, false});
}

std::optional<QRect> XcbScreenStream::displayPixels() {
    // Read afresh about once a second, so that a display that went is noticed.
    if (!display_ || ++ticksSinceDisplays_ >= configuration_.fps) {
        ticksSinceDisplays_ = 0;
        display_.reset();
        for (const XcbDisplay& display : layout_.displays())
            if (display.displayID == configuration_.source.displayID)
                display_ = display.pixelRect;
    }
    return display_;
}

XcbScreenStream::Slot* XcbScreenStream::freeSlot(QSize size, bool& exhausted) {
    Slot* spare = nullptr;
    for (const auto& slot : slots_) {
        // Held by a user of an earlier frame.
        if (!slot->image.isNull() && !slot->image.isDetached())
            continue;
        if (slot->image.size() == size)
            return slot.get();
        if (!spare)
            spare = slot.get();
    }
    if (!spare && int(slots_.size()) < std::max(configuration_.framesInFlight, 1)) {
        slots_.push_back(std::make_unique<Slot>());
        spare = slots_.back().get();
    }
    exhausted = spare == nullptr;
    if (spare && allocate(*spare, size))
        return spare;
    return nullptr;
}

bool XcbScreenStream::allocate(Slot& slot, QSize size) {
    xcb_connection_t* c = layout_.connection();
    slot.image = QImage();
    if (slot.segment.seg && !slot.lent)
        xcb_shm_detach(c, slot.segment.seg);
    slot.segment = {};
    slot.lent = false;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    if (!shm_) {
        slot.image = QImage(size, QImage::Format_RGB32);
        return !slot.image.isNull();
    }
    if (reserve_)
        if (auto loan = reserve_->lend(size, QImage::Format_RGB32)) {
            slot.image = std::move(loan->image);
            slot.segment = loan->segment;
            slot.lent = true;
            return true;
        }
    const auto segment = attachSegment(c, bytesPerLine * size.height());
    if (!segment)
        return false;
    slot.segment = *segment;
    slot.image = QImage(segment->address, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                        detachMemory, segment->address);
    if (slot.image.isNull()) {
        shmdt(segment->address);
        xcb_shm_detach(c, segment->seg);
        slot.segment = {};
        return false;
    }
    return true;
}

bool XcbScreenStream::grabRoot(Slot& slot, const QRect& rect) {
    xcb_connection_t* c = layout_.connection();
    const xcb_screen_t* screen = layout_.screen();
    const QRect inside = rect & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    QImage& image = slot.image;
    if (inside == rect && slot.segment.seg) {
        // Bands asked all at once: the server fills the next band while this one is made opaque.
        const int width = rect.width(), height = rect.height();
        const int bands = std::clamp(height / 256, 1, 8);
        std::vector<xcb_shm_get_image_cookie_t> cookies;
        cookies.reserve(bands);
        for (int i = 0; i < bands; ++i) {
            const int first = height * i / bands, last = height * (i + 1) / bands;
            cookies.push_back(xcb_shm_get_image(c, layout_.root(), int16_t(rect.x()),
                                                int16_t(rect.y() + first), uint16_t(width),
                                                uint16_t(last - first), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                slot.segment.seg, uint32_t(qsizetype(first) * width * 4)));
        }
        bool complete = true;
        for (int i = 0; i < bands; ++i) {
            auto reply = xcbReply(xcb_shm_get_image_reply(c, cookies[i], nullptr));
            complete = complete && reply;
            if (complete)
                makeOpaque(slot.segment.address, qsizetype(width) * 4, width, height * i / bands,
                           height * (i + 1) / bands);
        }
        return complete;
    }
    // Partly off the desktop, or without MIT-SHM.
    image.fill(Qt::black);
    if (inside.isEmpty())
        return true;
    const QImage part = read(layout_.root(), inside, screen->root_depth);
    if (part.isNull())
        return false;
    const QPoint offset = inside.topLeft() - rect.topLeft();
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(image.scanLine(offset.y() + y) + qsizetype(offset.x()) * 4, part.constScanLine(y),
                    size_t(part.width()) * 4);
    return true;
}

bool XcbScreenStream::composeOutHidden(Slot& slot, const QRect& rect, const QList<quint32>& hidden) {
    xcb_connection_t* c = layout_.connection();
    // From the moment there are windows to hide, not only once they overlap: a window that
    // is redirected anew repaints its pixmap only when its program answers the exposure.
    redirect();
    QSet<xcb_window_t> tops;
    for (quint32 window : hidden)
        if (const auto top = layout_.topLevelOf(window))
            tops.insert(top->window);
    if (tops.isEmpty())
        return true;
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    for (xcb_window_t top : std::as_const(tops))
        cookies.emplace_back(xcb_get_window_attributes(c, top), xcb_get_geometry(c, top));
    QRegion covered;
    for (const auto& [attributesCookie, geometryCookie] : cookies) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
        auto geometry = xcbReply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const int border = geometry->border_width;
        covered +=
            QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border) &
            rect;
    }
    if (covered.isEmpty())
        return true;
    lastComposedOut_ = true;
    QPainter painter(&slot.image);
    painter.setClipRegion(covered.translated(-rect.topLeft()));
    paintBackground(painter, rect, covered);
    paintWindows(painter, rect, covered.boundingRect(), {}, tops);
    painter.end();
    std::lock_guard lock(mutex_);
    ++statistics_.composed;
    return true;
}

bool XcbScreenStream::composeWindow(Slot& slot, const QRect& rect, quint32 window,
                                    const QList<quint32>& admitted) {
    const auto target = layout_.topLevelOf(window);
    if (!target)
        return false;
    QSet<xcb_window_t> only{target->window};
    for (quint32 overlay : admitted)
        if (const auto top = layout_.topLevelOf(overlay))
            only.insert(top->window);
    redirect();
    QPainter painter(&slot.image);
    painter.fillRect(slot.image.rect(), Qt::black);
    const QSet<xcb_window_t> shown = paintWindows(painter, rect, rect, only, {});
    painter.end();
    {
        std::lock_guard lock(mutex_);
        ++statistics_.composed;
    }
    return shown.contains(target->window);
}

void XcbScreenStream::paintBackground(QPainter& painter, const QRect& rect, const QRegion& area) {
    const xcb_screen_t* screen = layout_.screen();
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // The wallpaper changes seldom: its names are looked at about once a second, and the
    // picture read again only when they change (or the root's size does).
    const bool unread = backgroundRoot_ != root.size();
    if (unread || ++ticksSinceBackground_ >= configuration_.fps) {
        ticksSinceBackground_ = 0;
        const QList<quint32> wallpapers = wallpaperPixmaps();
        if (unread || wallpapers != backgroundWallpapers_) {
            background_ = readBackground(wallpapers);
            backgroundWallpapers_ = wallpapers;
            backgroundRoot_ = root.size();
        }
    }
    if (background_.isNull()) {
        painter.fillRect(QRect(QPoint(0, 0), rect.size()), Qt::black);
        return;
    }
    // Off the root there is nothing: black, as a grab shows it.
    if (!root.contains(rect))
        painter.fillRect(QRect(QPoint(0, 0), rect.size()), Qt::black);
    const QRect part = area.boundingRect() & rect & root;
    painter.drawImage(part.topLeft() - rect.topLeft(), background_, part);
}

QList<quint32> XcbScreenStream::wallpaperPixmaps() {
    xcb_connection_t* c = layout_.connection();
    if (wallpaperAtoms_.isEmpty()) {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "_XSETROOT_ID"})
            cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
        for (const auto& cookie : cookies) {
            auto atom = xcbReply(xcb_intern_atom_reply(c, cookie, nullptr));
            wallpaperAtoms_.append(atom ? atom->atom : XCB_ATOM_NONE);
        }
    }
    std::vector<xcb_get_property_cookie_t> cookies;
    for (xcb_atom_t atom : std::as_const(wallpaperAtoms_))
        cookies.push_back(xcb_get_property(c, 0, layout_.root(), atom, XCB_ATOM_PIXMAP, 0, 1));
    QList<quint32> pixmaps;
    for (const auto& cookie : cookies) {
        auto reply = xcbReply(xcb_get_property_reply(c, cookie, nullptr));
        const bool named = reply && reply->type == XCB_ATOM_PIXMAP && reply->format == 32 &&
                           xcb_get_property_value_length(reply.get()) >= 4;
        pixmaps.append(named ? *static_cast<const quint32*>(xcb_get_property_value(reply.get())) : 0);
    }
    return pixmaps;
}

QImage XcbScreenStream::readBackground(const QList<quint32>& wallpapers) {
    const xcb_screen_t* screen = layout_.screen();
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // What the server paints is what stills show; the named wallpaper is what a compositing
    // manager paints instead.
    QImage painted = paintedBackground(root);
    if (!painted.isNull())
        return painted;
    xcb_connection_t* c = layout_.connection();
    // _XSETROOT_ID names no picture, only the resources of the last xsetroot.
    for (qsizetype i = 0; i < std::min<qsizetype>(wallpapers.size(), 2); ++i) {
        if (!wallpapers[i])
            continue;
        auto geometry = xcbReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, wallpapers[i]), nullptr));
        if (!geometry || geometry->depth != screen->root_depth || !geometry->width || !geometry->height)
            continue;
        const QImage tile =
            readToKeep(wallpapers[i], QRect(0, 0, geometry->width, geometry->height), geometry->depth);
        if (tile.isNull())
            continue;
        if (tile.size() == root.size())
            return tile;
        // A smaller picture is tiled from the root's corner, as the server tiles it.
        QImage picture(root.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QBrush(tile));
        return picture;
    }
    return {};
}

QImage XcbScreenStream::paintedBackground(const QRect& root) {
    if (!composite_)
        return {};
    xcb_connection_t* c = layout_.connection();
    // A window whose background is the root's own, redirected so that the server paints it
    // into a pixmap and never on the screen, mapped just long enough to be painted. It takes
    // no pointer input, so no window beneath sees the pointer leave, and it is
    // override-redirect, so no window manager takes it in.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, layout_.root(), 0, 0, uint16_t(root.width()),
                      uint16_t(root.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
    QImage picture;
    // A compositing manager's own redirection refuses this one (it would show the window).
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_composite_redirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_MANUAL));
    if (error) {
        free(error);
    } else {
        xcb_map_window(c, window);
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, window, pixmap);
        picture = readToKeep(pixmap, root, layout_.screen()->root_depth);
        xcb_free_pixmap(c, pixmap);
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return picture;
}

QSet<xcb_window_t> XcbScreenStream::paintWindows(QPainter& painter, const QRect& rect, const QRect& area,
                                                 const QSet<xcb_window_t>& only,
                                                 const QSet<xcb_window_t>& skip) {
    QSet<xcb_window_t> shown;
    xcb_connection_t* c = layout_.connection();
    auto tree = xcbReply(xcb_query_tree_reply(c, xcb_query_tree(c, layout_.root()), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    struct Candidate {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_shape_get_rectangles_cookie_t shape;
    };
    std::vector<Candidate> candidates;
    // Bottom to top.
    for (int i = 0; i < count; ++i) {
        const xcb_window_t child = children[i];
        if ((!only.isEmpty() && !only.contains(child)) || skip.contains(child))
            continue;
        candidates.push_back({child, xcb_get_window_attributes(c, child), xcb_get_geometry(c, child),
                              xcb_shape_get_rectangles(c, child, XCB_SHAPE_SK_BOUNDING)});
    }
    for (const Candidate& candidate : candidates) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply(c, candidate.attributes, nullptr));
        auto geometry = xcbReply(xcb_get_geometry_reply(c, candidate.geometry, nullptr));
        auto shape = xcbReply(xcb_shape_get_rectangles_reply(c, candidate.shape, nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        shown.insert(candidate.window);
        // The pixmap holds the border too; the geometry's origin is the border's corner.
        const int border = geometry->border_width;
        const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border,
                          geometry->height + 2 * border);
        const QRect part = outer & area;
        if (part.isEmpty())
            continue;
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, candidate.window, pixmap);
        const QImage pixels = read(pixmap, part.translated(-outer.topLeft()), geometry->depth);
        xcb_free_pixmap(c, pixmap);
        if (pixels.isNull())
            continue;
        // A shaped window shows only its shape: the rest of its pixmap is never on screen
        // (a panel cut to its strokes without a compositor holds an opaque fill there).
        if (shape) {
            QRegion visible;
            const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(shape.get());
            const int rectCount = xcb_shape_get_rectangles_rectangles_length(shape.get());
            // Shape rectangles are relative to the window's origin, inside its border.
            const QPoint origin(geometry->x + border, geometry->y + border);
            for (int i = 0; i < rectCount; ++i)
                visible += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height).translated(origin);
            painter.save();
            painter.setClipRegion(visible.translated(-rect.topLeft()), Qt::IntersectClip);
            painter.drawImage(part.topLeft() - rect.topLeft(), pixels);
            painter.restore();
        } else {
            painter.drawImage(part.topLeft() - rect.topLeft(), pixels);
        }
    }
    return shown;
}

QImage XcbScreenStream::read(xcb_drawable_t drawable, const QRect& rect, int depth) {
    if (rect.isEmpty())
        return {};
    xcb_connection_t* c = layout_.connection();
    if (!shm_)
        return XcbPixels::getImage(c, drawable, rect);
    const qsizetype bytesPerLine = qsizetype(rect.width()) * 4;
    const qsizetype bytes = bytesPerLine * rect.height();
    if (!scratch_ || scratch_->segment.bytes < bytes) {
        if (scratch_) {
            xcb_shm_detach(c, scratch_->segment.seg);
            shmdt(scratch_->segment.address);
            scratch_.reset();
        }
        const auto segment = attachSegment(c, bytes);
        if (!segment)
            return {};
        scratch_ = std::make_unique<Scratch>(Scratch{*segment});
    }
    auto reply = xcbReply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                          uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, scratch_->segment.seg, 0),
        nullptr));
    if (!reply)
        return {};
    uchar* bits = scratch_->segment.address;
    if (depth != 32)
        makeOpaque(bits, bytesPerLine, rect.width(), 0, rect.height());
    return QImage(bits, rect.width(), rect.height(), bytesPerLine, formatOfDepth(depth));
}

QImage XcbScreenStream::readToKeep(xcb_drawable_t drawable, const QRect& rect, int depth) {
    xcb_connection_t* c = layout_.connection();
    if (!shm_ || rect.isEmpty())
        return XcbPixels::getImage(c, drawable, rect);
    const qsizetype bytesPerLine = qsizetype(rect.width()) * 4;
    if (reserve_)
        if (auto loan = reserve_->lend(rect.size(), formatOfDepth(depth))) {
            auto reply = xcbReply(xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                  uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, loan->segment.seg,
                                  0),
                nullptr));
            // The segment goes back with the image.
            if (!reply)
                return {};
            if (depth != 32)
                makeOpaque(loan->segment.address, bytesPerLine, rect.width(), 0, rect.height());
            return loan->image;
        }
    const auto segment = attachSegment(c, bytesPerLine * rect.height());
    if (!segment)
        return {};
    auto reply = xcbReply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                          uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg, 0),
        nullptr));
    // The server is done with the memory; it goes with the image.
    xcb_shm_detach(c, segment->seg);
    if (!reply) {
        shmdt(segment->address);
        return {};
    }
    if (depth != 32)
        makeOpaque(segment->address, bytesPerLine, rect.width(), 0, rect.height());
    QImage image(segment->address, rect.width(), rect.height(), bytesPerLine, formatOfDepth(depth),
                 detachMemory, segment->address);
    if (image.isNull())
        shmdt(segment->address);
    return image;
}

void XcbScreenStream::redirect() {
    if (redirected_ || !composite_)
        return;
    redirected_ = true;
    // Automatic redirection may be asked by any number of clients beside a compositing
    // manager's manual one; it ends with this connection.
    xcb_connection_t* c = layout_.connection();
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_composite_redirect_subwindows_checked(c, layout_.root(),
                                                                           XCB_COMPOSITE_REDIRECT_AUTOMATIC)))
        free(error);
}
