#include "capture/screenshot/ScreenshotDecoration.h"

#include "capture/output/WorkerHandOff.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>

namespace {

struct Drawn {
    QImage source;
    std::optional<QImage> image;
    qint64 milliseconds = 0;
};

} // namespace

ScreenshotDecoration::ScreenshotDecoration(const PreferencesStore& preferences, const Screens& screens,
                                           Decorate decorate)
    : preferences_(preferences), screens_(screens), decorate_(std::move(decorate)) {
    if (!decorate_)
        qFatal("ScreenshotDecoration: no decoration was given");
}

CaptureResult ScreenshotDecoration::captureOf(const QImage& image, AnnotationAction action,
                                              std::optional<QRectF> frame,
                                              std::optional<double> scale) const {
    return {image, scale ? *scale : ScreenshotDropShadow::backingScaleForCaptureAt(frame, screens_), frame,
            action};
}

bool ScreenshotDecoration::isEnabled() const {
    return ScreenshotDropShadow::isEnabled(preferences_);
}

bool ScreenshotDecoration::applies(AnnotationAction action, bool freshCapture) const {
    return ScreenshotDropShadow::applies(action, isEnabled(), freshCapture);
}

// Only values cross to the worker.
void ScreenshotDecoration::decorate(const CaptureResult& capture, const QByteArray& encoded, Done done) {
    const QPointer<ScreenshotDecoration> self(this);
    WorkerHandOff::run(
        [capture, encoded, draw = decorate_] {
            QElapsedTimer timer;
            timer.start();
            Drawn drawn;
            drawn.source = capture.image.isNull() ? QImage::fromData(encoded, "PNG") : capture.image;
            if (!drawn.source.isNull())
                drawn.image = draw(drawn.source, capture.scale);
            drawn.milliseconds = timer.elapsed();
            return drawn;
        },
        [self, capture, done = std::move(done)](const Drawn& drawn) {
            if (!self)
                return;
            const bool succeeded = drawn.image.has_value() && !drawn.image->isNull();
            ScreenshotDiagnostics::log(logLine(succeeded, drawn.source.size(),
                                               succeeded ? drawn.image->size() : QSize(), capture.scale,
                                               drawn.milliseconds));
            if (!succeeded) {
                done(std::nullopt);
                return;
            }
            self->remember(drawn.source, capture.scale, *drawn.image);
            CaptureResult decorated = capture;
            decorated.image = *drawn.image;
            done(decorated);
        });
}

void ScreenshotDecoration::remember(const QImage& image, double scale, const QImage& decorated) {
    undecorated_.append({decorated, image, scale});
    while (undecorated_.size() > undecoratedLimit)
        undecorated_.removeFirst();
}

std::optional<ScreenshotDecoration::Undecorated>
ScreenshotDecoration::undecoratedCapture(const QImage& decorated) const {
    if (decorated.isNull())
        return std::nullopt;
    // The delivered pixels share the remembered ones' data, so the match is cheap.
    for (auto it = undecorated_.crbegin(); it != undecorated_.crend(); ++it)
        if (it->decorated.cacheKey() == decorated.cacheKey() || it->decorated == decorated)
            return *it;
    return std::nullopt;
}

QString ScreenshotDecoration::shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool plainInteger = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == u'-';
    });
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

QString ScreenshotDecoration::logLine(bool succeeded, QSize in, QSize out, double scale,
                                      qint64 milliseconds) {
    const auto pixels = [](QSize size) {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    };
    return QStringLiteral("dropShadow %1 in=%2 out=%3 scale=%4 %5ms")
        .arg(succeeded ? QStringLiteral("ok") : QStringLiteral("failed → undecorated"))
        .arg(pixels(in))
        .arg(succeeded ? pixels(out) : QStringLiteral("0x0"))
        .arg(shortestDecimal(scale))
        .arg(milliseconds);
}
