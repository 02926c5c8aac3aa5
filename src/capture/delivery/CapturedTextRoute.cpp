#include "capture/delivery/CapturedTextRoute.h"

#include "shared/localization/Localization.h"

CapturedTextRoute::CapturedTextRoute(std::function<void(const QString& text, double seconds)> showToast)
    : showToast_(std::move(showToast)) {
    if (!showToast_)
        qFatal("CapturedTextRoute: no showToast was given");
}

CapturedTextRoute::~CapturedTextRoute() = default;

void CapturedTextRoute::announce(const QString& text) {
    const QString key = text.isEmpty() ? QStringLiteral("screenshot.captureText.empty")
                                       : QStringLiteral("screenshot.captureText.copied");
    QMetaObject::invokeMethod(
        this, [this, key] { showToast_(L(key), toastSeconds); }, Qt::QueuedConnection);
}
