#pragma once
#include "capture/output/CaptureResult.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class PreferencesStore;
class Screens;

// The drop shadow on a capture's way out: whether a finished capture gets it, the shadow
// drawn on a worker, and the plain captures behind the newest shadowed ones, so that a
// card can edit or pin a capture as it was taken. Main thread.
class ScreenshotDecoration final : public QObject {
    Q_OBJECT
public:
    // Runs on a worker thread: the image with the screenshot shadow, or none.
    using Decorate = std::function<std::optional<QImage>(const QImage& image, double scale)>;
    // A delivered shadowed capture, the same capture before the shadow, and its scale.
    struct Undecorated {
        QImage decorated;
        QImage image;
        double scale = 2;
        bool operator==(const Undecorated&) const = default;
    };
    using Done = std::function<void(std::optional<CaptureResult> decorated)>;

    static constexpr int undecoratedLimit = 4;

    ScreenshotDecoration(const PreferencesStore& preferences, const Screens& screens, Decorate decorate);

    // The capture of a finished edit: at the scale given, else at that of the screen the
    // frame lies on.
    CaptureResult captureOf(const QImage& image, AnnotationAction action, std::optional<QRectF> frame,
                            std::optional<double> scale) const;
    // The setting is on, and the capture is fresh and copied or saved.
    bool applies(AnnotationAction action, bool freshCapture) const;
    bool isEnabled() const;
    // Draws the shadow on a worker. `done` gets the shadowed capture on the main thread,
    // at a later turn, or none when the shadow failed; each outcome is logged. A capture
    // without pixels is decoded from `encoded` on the worker first. A shadowed capture is
    // remembered with its plain self.
    void decorate(const CaptureResult& capture, const QByteArray& encoded, Done done);

    // Oldest first, the newest four.
    const QList<Undecorated>& undecoratedCaptures() const { return undecorated_; }
    // The plain capture of a delivered shadowed one, when it is still remembered.
    std::optional<Undecorated> undecoratedCapture(const QImage& decorated) const;

    // "dropShadow ok in=1200x800 out=1320x960 scale=2.0 12ms" (pixels).
    static QString logLine(bool succeeded, QSize in, QSize out, double scale, qint64 milliseconds);
    // The shortest decimal that reads back as the value, with at least one fraction digit.
    static QString shortestDecimal(double value);

private:
    void remember(const QImage& image, double scale, const QImage& decorated);

    const PreferencesStore& preferences_;
    const Screens& screens_;
    Decorate decorate_;
    QList<Undecorated> undecorated_;
};
