#include "presentation/PresentationMagnifier.h"

#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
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

namespace {

// The circle inside the view, and the ring drawn on it.
QRectF lensCircle(const QRectF& bounds) {
    return bounds.adjusted(2, 2, -2, -2);
}

QPen ringPen() {
    QColor ring = Qt::white;
    ring.setAlphaF(0.85f);
    return QPen(ring, 3);
}

// Premultiplied pixel arithmetic, two channels at a time, rounded as the toolkit's own
// blending rounds, so that the composed lens matches what its painter would draw.
inline quint32 mix256(quint32 x, quint32 a, quint32 y, quint32 b) {
    quint32 rb = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    quint32 ag = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    return ((rb >> 8) & 0xff00ff) | (ag & 0xff00ff00);
}

inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 rb = (x & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 ag = ((x >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define LENS_AVX2 1
// The same passes eight pixels at a time where the processor has AVX2.
__attribute__((target("avx2"))) inline __m256i mixLanes8(__m256i x, __m256i a, __m256i y, __m256i b) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, low), a),
                                                          _mm256_mullo_epi16(_mm256_and_si256(y, low), b)),
                                         8);
    const __m256i ag =
        _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), a),
                                                  _mm256_mullo_epi16(_mm256_srli_epi16(y, 8), b)));
    return _mm256_or_si256(rb, ag);
}

__attribute__((target("avx2"))) int acrossAvx2(const quint32* in, quint32* out, const int* first,
                                               const int* second, const quint32* lanes, int x, int to) {
    const __m256i whole = _mm256_set1_epi16(256);
    const auto* pixels = reinterpret_cast<const int*>(in);
    for (; x + 8 <= to; x += 8) {
        const __m256i left = _mm256_i32gather_epi32(
            pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x)), 4);
        const __m256i right = _mm256_i32gather_epi32(
            pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + x)), 4);
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            mixLanes8(left, _mm256_sub_epi16(whole, w), right, w));
    }
    return x;
}

__attribute__((target("avx2"))) int downAvx2(const quint32* top, const quint32* bottom, quint32 dy,
                                             quint32* out, int x, int to) {
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i wt = _mm256_set1_epi16(short(256 - dy)), wb = _mm256_set1_epi16(short(dy));
    for (; x + 8 <= to; x += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(mixLanes8(t, wt, b, wb), opaque));
    }
    return x;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Where each pixel of the lens samples the picture along one axis: the two neighbours and
// the weight (of 256) of the second, pixel centres mapped onto pixel centres.
struct Taps {
    std::vector<int> first, second;
    std::vector<quint32> weight;
    // The weight in both 16-bit halves, for blending two channels of a pixel at once.
    std::vector<quint32> lanes;
};

#if defined(__SSE2__)
// mix256 on four pixels, the weights per 16-bit lane.
inline __m128i mixLanes(__m128i x, __m128i a, __m128i y, __m128i b) {
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i rb = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(x, low), a), _mm_mullo_epi16(_mm_and_si128(y, low), b)),
        8);
    const __m128i ag = _mm_andnot_si128(low, _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(x, 8), a),
                                                           _mm_mullo_epi16(_mm_srli_epi16(y, 8), b)));
    return _mm_or_si128(rb, ag);
}
#endif

Taps taps(int pixels, int source, double factor) {
    Taps t;
    t.first.resize(size_t(pixels));
    t.second.resize(size_t(pixels));
    t.weight.resize(size_t(pixels));
    t.lanes.resize(size_t(pixels));
    for (int i = 0; i < pixels; ++i) {
        const double u = (i + 0.5) / factor - 0.5;
        const double base = std::floor(u);
        int a = int(base), b = a + 1;
        quint32 w = quint32(std::clamp(int((u - base) * 256), 0, 255));
        if (a < 0) {
            a = b = 0;
            w = 0;
        } else if (b >= source) {
            a = b = source - 1;
            w = 0;
        }
        t.first[size_t(i)] = a;
        t.second[size_t(i)] = b;
        t.weight[size_t(i)] = w;
        t.lanes[size_t(i)] = w | w << 16;
    }
    return t;
}

} // namespace

void PresentationMagnifierView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = QRectF(rect());
    if (image_ && !image_->isNull() && paintComposed(painter, bounds))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle = lensCircle(bounds);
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
    painter.setPen(ringPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

bool PresentationMagnifierView::paintComposed(QPainter& painter, const QRectF& bounds) {
    // The painter's filling of a scaled texture spreads each fill over worker threads and
    // samples every pixel through a general transform; 60 times a second that costs more
    // than the grab. Here the same drawing is one pass over the lens's own pixels.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0)
        return false;
    const double scale = device.m11();
    const QRectF target = device.mapRect(bounds);
    const QSize pixels = target.size().toSize();
    if (pixels.isEmpty() || QSizeF(pixels) != target.size() ||
        target.topLeft() != QPointF(target.topLeft().toPoint()))
        return false;
    if (composed_.size() != pixels || chromeScale_ != scale || chromeBounds_ != bounds) {
        prepareChrome(pixels, scale, bounds);
        composedFrom_ = 0;
    }
    if (composedFrom_ != image_->cacheKey())
        compose();
    painter.drawImage(bounds.topLeft(), composed_);
    return true;
}

void PresentationMagnifierView::prepareChrome(QSize pixels, double scale, const QRectF& bounds) {
    chromeScale_ = scale;
    chromeBounds_ = bounds;
    const auto drawn = [&](auto draw) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(-bounds.topLeft());
        draw(painter);
        return image;
    };
    const QRectF circle = lensCircle(bounds);
    // Opaque white: each pixel's alpha is the circle's coverage there.
    circleCoverage_ = drawn([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
    });
    ring_ = drawn([&](QPainter& p) {
        p.setPen(ringPen());
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    });
    rowSpans_.assign(size_t(pixels.height()), {});
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* c = reinterpret_cast<const quint32*>(circleCoverage_.constScanLine(y));
        const auto* r = reinterpret_cast<const quint32*>(ring_.constScanLine(y));
        RowSpan& span = rowSpans_[size_t(y)];
        int first = pixels.width(), last = 0;
        for (int x = 0; x < pixels.width(); ++x) {
            if (c[x] || r[x]) {
                first = std::min(first, x);
                last = x + 1;
            }
        }
        if (first >= last)
            continue;
        span.first = first;
        span.last = last;
        // The longest run of whole coverage without ring; empty where there is none.
        int run = first;
        span.innerFirst = span.innerLast = first;
        for (int x = first; x <= last; ++x) {
            const bool inner = x < last && c[x] >> 24 == 255 && r[x] == 0;
            if (!inner) {
                if (x - run > span.innerLast - span.innerFirst) {
                    span.innerFirst = run;
                    span.innerLast = x;
                }
                run = x + 1;
            }
        }
    }
    composed_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    composed_.fill(Qt::transparent);
    composed_.setDevicePixelRatio(scale);
}

void PresentationMagnifierView::compose() {
    const QImage source = image_->format() == QImage::Format_ARGB32_Premultiplied
                              ? *image_
                              : image_->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    composedFrom_ = image_->cacheKey();
    const int width = composed_.width(), height = composed_.height();
    // As the texture was mapped: the picture stretched over the whole bounds.
    const Taps columns = taps(width, source.width(), double(width) / source.width());
    const Taps rows = taps(height, source.height(), double(height) / source.height());
    // The picture's rows blended across, each once, the two latest kept: lens rows then
    // blend a pair of them, a pass the processor does four pixels at a time.
    std::vector<quint32> across[2] = {std::vector<quint32>(size_t(width)),
                                      std::vector<quint32>(size_t(width))};
    int acrossRow[2] = {-1, -1};
    int from = width, to = 0;
    for (const RowSpan& span : rowSpans_) {
        if (span.first < span.last) {
            from = std::min(from, span.first);
            to = std::max(to, span.last);
        }
    }
    const auto blendedRow = [&](int row, int keep) -> const quint32* {
        for (int i : {0, 1})
            if (acrossRow[i] == row)
                return across[i].data();
        const int slot = acrossRow[0] == keep ? 1 : 0;
        const auto* in = reinterpret_cast<const quint32*>(source.constScanLine(row));
        quint32* out = across[slot].data();
        int x = from;
#if defined(LENS_AVX2)
        if (hasAvx2())
            x = acrossAvx2(in, out, columns.first.data(), columns.second.data(), columns.lanes.data(), x, to);
#endif
#if defined(__SSE2__)
        const int* a = columns.first.data();
        const int* b = columns.second.data();
        const __m128i whole = _mm_set1_epi16(256);
        for (; x + 4 <= to; x += 4) {
            const __m128i left =
                _mm_setr_epi32(int(in[a[x]]), int(in[a[x + 1]]), int(in[a[x + 2]]), int(in[a[x + 3]]));
            const __m128i right =
                _mm_setr_epi32(int(in[b[x]]), int(in[b[x + 1]]), int(in[b[x + 2]]), int(in[b[x + 3]]));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.lanes.data() + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             mixLanes(left, _mm_sub_epi16(whole, w), right, w));
        }
#endif
        for (; x < to; ++x) {
            const quint32 dx = columns.weight[size_t(x)];
            out[x] = mix256(in[columns.first[size_t(x)]], 256 - dx, in[columns.second[size_t(x)]], dx);
        }
        acrossRow[slot] = row;
        return out;
    };
    for (int y = 0; y < height; ++y) {
        const RowSpan& span = rowSpans_[size_t(y)];
        if (span.first >= span.last)
            continue;
        const int topRow = rows.first[size_t(y)], bottomRow = rows.second[size_t(y)];
        const quint32* top = blendedRow(topRow, bottomRow);
        const quint32* bottom = blendedRow(bottomRow, topRow);
        const quint32 dy = rows.weight[size_t(y)];
        auto* out = reinterpret_cast<quint32*>(composed_.scanLine(y));
        const auto* coverage = reinterpret_cast<const quint32*>(circleCoverage_.constScanLine(y));
        const auto* ring = reinterpret_cast<const quint32*>(ring_.constScanLine(y));
        // Black under the circle, the picture over it, both at the circle's coverage, then
        // the ring over both.
        const auto edge = [&](int x) {
            const quint32 picture = mix256(top[x], 256 - dy, bottom[x], dy);
            const quint32 c = coverage[x] >> 24;
            const quint32 r = ring[x];
            const quint32 over = byteMul(picture, c);
            const quint32 under = over + byteMul(c << 24, 255 - (over >> 24));
            out[x] = r + byteMul(under, 255 - (r >> 24));
        };
        for (int x = span.first; x < span.innerFirst; ++x)
            edge(x);
        // Whole coverage, no ring: the picture over black is the picture made opaque.
        int x = span.innerFirst;
#if defined(LENS_AVX2)
        if (hasAvx2())
            x = downAvx2(top, bottom, dy, out, x, span.innerLast);
#endif
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        const __m128i wt = _mm_set1_epi16(short(256 - dy)), wb = _mm_set1_epi16(short(dy));
        for (; x + 4 <= span.innerLast; x += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_or_si128(mixLanes(t, wt, b, wb), opaque));
        }
#endif
        for (; x < span.innerLast; ++x)
            out[x] = mix256(top[x], 256 - dy, bottom[x], dy) | 0xff000000u;
        for (x = span.innerLast; x < span.last; ++x)
            edge(x);
    }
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

FocusableOverlayPanel* PresentationMagnifier::panel() const {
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
    auto* panel = new FocusableOverlayPanel(frame, services_.windows, services_.focus);
    panel->setLevel(windowLevel);
    panel->setTakesFocus(false);
    // Clicks reach whatever lies below.
    panel->setIgnoresMouseEvents(true);
    auto* view = new PresentationMagnifierView();
    panel->setContentView(view);
    panel_ = panel;
    view_ = view;
    panel->showInFront();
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
    if (FocusableOverlayPanel* panel = panel_.data()) {
        panel_ = nullptr;
        // The lens never takes input: nothing of it can be on the stack.
        panel->hideFromScreen();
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
