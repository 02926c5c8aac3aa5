#pragma once
// The magnifier of presentation mode: a round lens beside the pointer that shows the screen
// under the pointer enlarged. It follows the pointer 60 times a second and grabs the small
// square about the pointer on a worker, one grab at a time. The lens lies on the screen it
// grabs: where it covers its own source (a small screen clamps it there), those pixels come
// from the previous picture, never from the lens itself.
#include "platform/CaptureDisplays.h"
#include "platform/Scheduler.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>
#include <optional>
#include <vector>

class FocusableOverlayPanel;
class PanelWindows;
class PreferencesStore;
class Screens;
class WindowFocusGrab;
class WindowServer;

// The lens's content: the picture scaled into a circle, ringed in white.
class PresentationMagnifierView : public QWidget {
public:
    explicit PresentationMagnifierView(QWidget* parent = nullptr);

    const std::optional<QImage>& image() const { return image_; }
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lens drawn in device pixels by one pass of our own, false where the painter's
    // transform is not a plain scale onto whole pixels.
    bool paintComposed(QPainter& painter, const QRectF& bounds);
    void prepareChrome(QSize pixels, double scale, const QRectF& bounds);
    void compose();

    std::optional<QImage> image_;
    // What does not change with the picture, for one size and scale: the circle's coverage
    // and the ring, each as the toolkit draws them onto a clear image.
    QImage circleCoverage_;
    QImage ring_;
    double chromeScale_ = 0;
    QRectF chromeBounds_;
    // Per row, the columns the circle or the ring touch, and within them the run the circle
    // covers whole and the ring leaves alone.
    struct RowSpan {
        int first = 0, innerFirst = 0, innerLast = 0, last = 0;
    };
    std::vector<RowSpan> rowSpans_;
    // The lens as last composed, reused from picture to picture.
    QImage composed_;
    qint64 composedFrom_ = 0;
};

class PresentationMagnifier : public QObject {
public:
    struct Services {
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        PreferencesStore& defaults;
        // None: the lens follows but shows nothing.
        CaptureDisplays* displays = nullptr;
        WindowServer* windowServer = nullptr;
    };

    static constexpr double lensSize = 260;
    static constexpr double followInterval = 1.0 / 60.0;
    // Above the surfaces, the toolbar and the frames.
    static constexpr qint64 windowLevel = 28;
    // How long the displays and whether the lens is listed stay known: long once the window
    // list shows the lens, briefly until it does.
    static constexpr double cacheSeconds = 60;
    static constexpr double unlistedCacheSeconds = 0.25;

    explicit PresentationMagnifier(const Services& services, QObject* parent = nullptr);
    ~PresentationMagnifier() override;

    // Opens the lens at the pointer and starts following; nothing while it is open.
    void start();
    // Closes the lens and forgets the displays; a grab in flight lands nowhere.
    void stop();

    // The lens's origin (global screen coordinates) for the pointer: beside the source square
    // within the visible frame of the pointer's screen, else of the main one.
    static QPointF origin(const QPointF& pointer, const QSizeF& size, double zoom, const Screens& screens);
    // Side of the grabbed square, points.
    static double sourceSide(double zoom);

    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom; }
    QPointF lastPointer() const { return lastPointer_; }
    bool isGrabbing() const { return isGrabbing_; }
    double cacheStamp() const { return cacheStamp_; }
    // The next grab reads the displays and the window list again (the presented scope or
    // the displays changed).
    void resetCacheStamp();
    // Moves an open lens beside the last pointer position.
    void replace();

    FocusableOverlayPanel* panel() const;
    PresentationMagnifierView* view() const;
    // The lens's window number, once it has one that fits 32 bits.
    std::optional<quint32> lensWindowID() const;
    // Whether the last reading of the window list showed the lens.
    bool isLensListed() const { return cachedLensWindow_.has_value(); }

private:
    struct GrabResult;
    void tick();
    void moveLens(const QPointF& pointer);
    void grabFinished(const GrabResult& result);

    Services services_;
    QPointer<FocusableOverlayPanel> panel_;
    QPointer<PresentationMagnifierView> view_;
    ScheduledWork timer_;
    double zoom_ = 2.5;
    QPointF lastPointer_;
    bool isGrabbing_ = false;
    QFuture<void> inFlight_;
    QList<CaptureScreen> cachedDisplays_;
    std::optional<quint32> cachedLensWindow_;
    double cacheStamp_ = 0;
    std::optional<quint32> cachedForWindowID_;
    // Bumped by each reset, so that a reading started before it is not kept.
    int cacheGeneration_ = 0;
    // Where the lens may have stood (Qt coordinates) while the grab in flight read the screen.
    QRegion lensDuringGrab_;
    // The last picture shown and the square it shows (Qt coordinates).
    QImage previousPicture_;
    QRectF previousSource_;
};
