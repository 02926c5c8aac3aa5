#pragma once
// What the scroll-capture chrome shows: the length captured so far, the preview picture,
// and the session's state. The session writes the fields; the bar and the preview repaint
// on `changed`. Main thread.
#include <QImage>
#include <QObject>
#include <optional>

class ScrollCaptureBarModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Length of the stitched image along the scroll direction, in points.
    double capturedPoints() const { return capturedPoints_; }
    const QImage& preview() const { return preview_; }
    bool reachedBottom() const { return reachedBottom_; }
    bool paused() const { return paused_; }
    bool awaitingPointer() const { return awaitingPointer_; }
    bool autoMode() const { return autoMode_; }
    bool autoAvailable() const { return autoAvailable_; }
    // The target's vertical scroll bar, 0 to 1, while automatic scrolling can read it.
    std::optional<double> progress() const { return progress_; }
    bool sidebarDetected() const { return sidebarDetected_; }
    bool fixedBarIsToolbar() const { return fixedBarIsToolbar_; }

    void setCapturedPoints(double points);
    void setPreview(const QImage& preview);
    void setReachedBottom(bool value);
    void setPaused(bool value);
    void setAwaitingPointer(bool value);
    void setAutoMode(bool value);
    void setAutoAvailable(bool value);
    void setProgress(std::optional<double> value);
    void setSidebarDetected(bool value);
    void setFixedBarIsToolbar(bool value);

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    double capturedPoints_ = 0;
    QImage preview_;
    bool reachedBottom_ = false;
    bool paused_ = false;
    bool awaitingPointer_ = false;
    bool autoMode_ = false;
    bool autoAvailable_ = false;
    std::optional<double> progress_;
    bool sidebarDetected_ = false;
    bool fixedBarIsToolbar_ = false;
};
