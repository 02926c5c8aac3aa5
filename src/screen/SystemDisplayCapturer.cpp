#include "screen/SystemDisplayCapturer.h"

#include "platform/WindowServer.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

SystemDisplayCapturer::SystemDisplayCapturer(CaptureDisplays& displays, WindowServer& windows)
    : DisplayCapturing(displays), windows_(windows) {}

std::optional<CapturedDisplay> SystemDisplayCapturer::grabAgain(const DisplayGrabTarget& target) {
    QImage image = displays().grabAgain(target.displayID);
    if (image.isNull())
        return std::nullopt;
    return CapturedDisplay{std::move(image), target.screen, target.fallbackScale};
}

QFuture<std::optional<CapturedDisplay>> SystemDisplayCapturer::capture(const CaptureScreen& screen) {
    const auto target = DisplayGrabber::target(screen);
    if (!target)
        return QtFuture::makeReadyFuture(std::optional<CapturedDisplay>());
    return QtConcurrent::run([this, t = *target]() -> std::optional<CapturedDisplay> {
        auto grabbed = DisplayGrabber::grab(displays(), {t});
        if (grabbed.front())
            return grabbed.front();
        return grabAgain(t);
    });
}

QFuture<QList<CapturedDisplay>> SystemDisplayCapturer::captureAllScreens() {
    const QList<DisplayGrabTarget> targets = DisplayGrabber::targets(displays());
    return QtConcurrent::run([this, targets] {
        QList<CapturedDisplay> result;
        QList<DisplayGrabTarget> missing;
        const auto grabbed = DisplayGrabber::grab(displays(), targets);
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (grabbed[size_t(i)])
                result.append(*grabbed[size_t(i)]);
            else
                missing.append(targets[i]);
        }
        // Retried displays come last: callers match captures to displays by identifier.
        for (const DisplayGrabTarget& target : std::as_const(missing))
            if (auto again = grabAgain(target))
                result.append(*again);
        return result;
    });
}

std::shared_ptr<EarlyDisplayFreeze> SystemDisplayCapturer::beginEarlyFreeze(const CaptureScreen& screen) {
    const auto target = DisplayGrabber::target(screen);
    if (!target)
        return nullptr;
    return EarlyDisplayFreeze::start(displays(), *target);
}

QFuture<std::optional<QImage>> SystemDisplayCapturer::captureWindow(quint32 windowID) {
    // Our own transient windows (dialogs and other child windows) are read as shown.
    bool ownChild = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->handle() && window->winId() == windowID && window->transientParent())
                ownChild = true;
    }
    return QtConcurrent::run([this, windowID, ownChild]() -> std::optional<QImage> {
        const QString prefix = QStringLiteral("windowGrab id=%1").arg(windowID);
        if (!ownChild) {
            QImage own = windows_.windowImage(windowID);
            if (!own.isNull()) {
                ScreenshotDiagnostics::log(
                    prefix +
                    QStringLiteral(" window pixmap image=%1x%2 ok").arg(own.width()).arg(own.height()));
                return own;
            }
        }
        QImage client = windows_.clientWindowImage(windowID);
        ScreenshotDiagnostics::log(prefix +
                                   (ownChild ? QStringLiteral(" own sheet/child window → ")
                                             : QStringLiteral(" no window pixmap → ")) +
                                   (client.isNull()
                                        ? QStringLiteral("client grab failed → frozen-crop fallback")
                                        : QStringLiteral("client window grab")));
        if (client.isNull())
            return std::nullopt;
        return client;
    });
}

bool SystemDisplayCapturer::grabMatchesPickedWindow(const QSize& imagePixels, const QSizeF& windowPoints,
                                                    double pixelScale) {
    return std::abs(imagePixels.height() - windowPoints.height() * pixelScale) <= 4 &&
           std::abs(imagePixels.width() - windowPoints.width() * pixelScale) <= 4;
}
