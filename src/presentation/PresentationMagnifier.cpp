#include "presentation/PresentationMagnifier.h"

#include "capture/live/KeyableOverlayPanel.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/presentation/PresentationPreferences.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <limits>

PresentationMagnifierView::PresentationMagnifierView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PresentationMagnifierView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PresentationMagnifierView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = QRectF(rect());
    const QRectF circle = bounds.adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    // The picture fills the circle as a texture scaled to the bounds: the same pixels as
    // drawing it scaled under a circular clip, at a fraction of the cost (no clip mask).
    if (image_ && !image_->isNull()) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(circle);
        QBrush picture(*image_);
        picture.setTransform(
            QTransform::fromTranslate(bounds.x(), bounds.y())
                .scale(bounds.width() / image_->width(), bounds.height() / image_->height()));
        painter.setBrush(picture);
    } else {
        painter.setBrush(image_ ? QColor(Qt::black) : palette().color(QPalette::Window));
    }
    painter.drawEllipse(circle);
    QColor ring = Qt::white;
    ring.setAlphaF(0.85f);
    painter.setPen(QPen(ring, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

struct PresentationMagnifier::GrabResult {
    QImage image;
    // The square grabbed, Qt coordinates.
    QRectF source;
    // A new reading of the displays and of the window list, when one was taken.
    bool refreshed = false;
    QList<CaptureScreen> displays;
    bool lensListed = false;
    quint32 lensID = 0;
    double stamp = 0;
    int generation = 0;
};

PresentationMagnifier::PresentationMagnifier(const Services& services, QObject* parent)
    : QObject(parent), services_(services) {}

PresentationMagnifier::~PresentationMagnifier() {
    stop();
    // The worker reads the displays and the window list: it may not outlive them.
    inFlight_.waitForFinished();
}

KeyableOverlayPanel* PresentationMagnifier::panel() const {
    return panel_;
}

PresentationMagnifierView* PresentationMagnifier::view() const {
    return view_;
}

double PresentationMagnifier::sourceSide(double zoom) {
    return lensSize / std::max(zoom, 1.0);
}

QPointF PresentationMagnifier::origin(const QPointF& pointer, const QSizeF& size, double zoom,
                                      const Screens& screens) {
    std::optional<ScreenDescription> screen = screens.screenContaining(pointer);
    if (!screen)
        screen = screens.mainScreen();
    const QRectF bounds = screen ? screen->visibleFrame : QRectF(QPointF(0, 0), size);
    return PresentationLayout::magnifierOrigin(pointer, size,
                                               PresentationLayout::magnifierGap(sourceSide(zoom)), bounds);
}

void PresentationMagnifier::start() {
    if (panel_)
        return;
    zoom_ = PresentationPreferences::magnifierZoom(services_.defaults);
    const QPointF pointer = services_.screens.pointerLocation();
    const QSizeF size(lensSize, lensSize);
    const QRect frame =
        services_.screens.toQt(QRectF(origin(pointer, size, zoom_, services_.screens), size)).toRect();
    auto* panel = new KeyableOverlayPanel(frame, services_.windows, services_.focus);
    panel->setLevel(windowLevel);
    panel->setAllowsKey(false);
    // Clicks reach whatever lies below.
    panel->setIgnoresMouseEvents(true);
    auto* view = new PresentationMagnifierView();
    panel->setContentView(view);
    panel_ = panel;
    view_ = view;
    panel->orderFront();
    const QPointer<PresentationMagnifier> self(this);
    timer_ = services_.scheduler.repeat(followInterval, [self] {
        if (self)
            self->tick();
    });
    tick();
}

void PresentationMagnifier::stop() {
    timer_.cancel();
    timer_ = {};
    if (KeyableOverlayPanel* panel = panel_.data()) {
        panel_ = nullptr;
        // The lens never takes input: nothing of it can be on the stack.
        panel->orderOut();
        delete panel;
    }
    view_ = nullptr;
    cachedDisplays_.clear();
    cachedLensWindow_.reset();
    cacheStamp_ = 0;
    cachedForWindowID_.reset();
    ++cacheGeneration_;
    previousPicture_ = QImage();
}

void PresentationMagnifier::resetCacheStamp() {
    cacheStamp_ = 0;
    ++cacheGeneration_;
}

void PresentationMagnifier::replace() {
    if (panel_)
        moveLens(lastPointer_);
}

std::optional<quint32> PresentationMagnifier::lensWindowID() const {
    if (!panel_)
        return std::nullopt;
    const WId id = panel_->winId();
    if (id > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(id);
}

void PresentationMagnifier::moveLens(const QPointF& pointer) {
    const QSizeF size = QSizeF(panel_->size());
    const QRect frame =
        services_.screens.toQt(QRectF(origin(pointer, size, zoom_, services_.screens), size)).toRect();
    if (frame != panel_->geometry())
        panel_->setGeometry(frame);
    if (isGrabbing_)
        lensDuringGrab_ += frame;
}

void PresentationMagnifier::tick() {
    if (!panel_)
        return;
    const std::optional<quint32> lensID = lensWindowID();
    if (!lensID)
        return;
    const QRect before = panel_->geometry();
    const QPointF pointer = services_.screens.pointerLocation();
    lastPointer_ = pointer;
    moveLens(pointer);
    if (isGrabbing_)
        return;
    std::optional<ScreenDescription> screen = services_.screens.screenContaining(pointer);
    if (!screen)
        screen = services_.screens.mainScreen();
    if (!screen || !screen->displayID || !services_.displays)
        return;

    const double side = sourceSide(zoom_);
    const QRectF source(pointer.x() - side / 2, pointer.y() - side / 2, side, side);
    const double now = services_.scheduler.now();
    const double lifetime = cachedLensWindow_ ? cacheSeconds : unlistedCacheSeconds;
    // A stamp of 0 is no reading at all, however young the clock is.
    const bool fresh = cacheStamp_ > 0 && now - cacheStamp_ < lifetime && cachedForWindowID_ == lensID;
    const bool refresh = !fresh;

    isGrabbing_ = true;
    // The lens stands where it stood or where it goes while the server reads the screen.
    lensDuringGrab_ = QRegion(before) + panel_->geometry();

    GrabResult request;
    request.source = services_.screens.toQt(source);
    request.refreshed = refresh;
    // The displays are read here (their scale comes from the toolkit), the window list on
    // the worker.
    request.displays = refresh ? services_.displays->screens() : cachedDisplays_;
    request.lensID = *lensID;
    request.stamp = now;
    request.generation = cacheGeneration_;
    CaptureDisplays* displays = services_.displays;
    WindowServer* windowServer = services_.windowServer;
    const quint32 displayID = *screen->displayID;
    auto* watcher = new QFutureWatcher<GrabResult>(this);
    connect(watcher, &QFutureWatcher<GrabResult>::finished, this, [this, watcher] {
        watcher->deleteLater();
        grabFinished(watcher->result());
    });
    const QFuture<GrabResult> grab = QtConcurrent::run([request, source, displays, windowServer,
                                                        displayID]() mutable {
        GrabResult result = request;
        if (result.refreshed) {
            // A window list that cannot be read leaves what is known as it is.
            if (windowServer && windowServer->isAvailable()) {
                const QList<WindowListEntry> windows = windowServer->windowList();
                result.lensListed =
                    std::any_of(windows.begin(), windows.end(),
                                [&](const WindowListEntry& w) { return w.number == qint64(result.lensID); });
            } else {
                result.refreshed = false;
            }
        }
        const auto display =
            std::find_if(result.displays.begin(), result.displays.end(),
                         [displayID](const CaptureScreen& s) { return s.displayID == displayID; });
        if (display == result.displays.end())
            return result;
        // The display's own pixels, top-left origin, whole pixels and at least one.
        const QRectF local = PresentationLayout::displayLocalRect(source, display->frame);
        const double scale = display->backingScale;
        const QRect pixels(int(std::floor(local.x() * scale)), int(std::floor(local.y() * scale)),
                           std::max(1, int(local.width() * scale)), std::max(1, int(local.height() * scale)));
        result.image = displays->grabRect(displayID, pixels);
        return result;
    });
    inFlight_ = QFuture<void>(grab);
    watcher->setFuture(grab);
}

void PresentationMagnifier::grabFinished(const GrabResult& result) {
    isGrabbing_ = false;
    if (!panel_)
        return;
    if (result.refreshed && result.generation == cacheGeneration_) {
        cachedDisplays_ = result.displays;
        cachedLensWindow_ = result.lensListed ? std::optional<quint32>(result.lensID) : std::nullopt;
        cachedForWindowID_ = result.lensID;
        cacheStamp_ = result.stamp;
    }
    // A failed grab leaves the last picture in the lens.
    if (result.image.isNull() || !view_)
        return;
    QImage picture = result.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRegion covered = lensDuringGrab_.intersected(result.source.toAlignedRect());
    if (!covered.isEmpty()) {
        // What the lens hid is taken from the previous picture, black where that never looked.
        const double sx = picture.width() / result.source.width();
        const double sy = picture.height() / result.source.height();
        QPainter painter(&picture);
        QPainterPath clip;
        for (const QRect& r : covered)
            clip.addRect(QRectF((r.x() - result.source.x()) * sx, (r.y() - result.source.y()) * sy,
                                r.width() * sx, r.height() * sy));
        painter.setClipPath(clip);
        painter.fillRect(picture.rect(), Qt::black);
        if (!previousPicture_.isNull())
            painter.drawImage(QRectF((previousSource_.x() - result.source.x()) * sx,
                                     (previousSource_.y() - result.source.y()) * sy,
                                     previousSource_.width() * sx, previousSource_.height() * sy),
                              previousPicture_, QRectF(previousPicture_.rect()));
    }
    lensDuringGrab_ = QRegion();
    previousPicture_ = picture;
    previousSource_ = result.source;
    view_->setImage(picture);
}
