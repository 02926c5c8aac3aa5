#include "capture/delivery/ScrollCaptureRoute.h"

#include "capture/delivery/CaptureDelivering.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/localization/Localization.h"

#include <QCoreApplication>
#include <QPointer>

ScrollCaptureRoute::ScrollCaptureRoute(ScrollCaptureController& scrollCapture, CaptureDelivering& delivery,
                                       std::function<void(const QString& text, double seconds)> showToast)
    : scrollCapture_(scrollCapture), delivery_(delivery), showToast_(std::move(showToast)) {
    if (!showToast_)
        qFatal("ScrollCaptureRoute: no showToast was given");
}

ScrollCaptureRoute::~ScrollCaptureRoute() = default;

void ScrollCaptureRoute::begin(const QRectF& rect, std::optional<quint32> windowID) {
    const QPointer<ScrollCaptureRoute> self(this);
    scrollCapture_.start(rect, windowID, [self](std::optional<QByteArray> png, double scale, bool canceled) {
        // Delivered after the session's callback has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, png = std::move(png), scale, canceled] {
                if (self)
                    self->deliver(png, scale, canceled);
            },
            Qt::QueuedConnection);
    });
}

void ScrollCaptureRoute::deliver(const std::optional<QByteArray>& png, double scale, bool canceled) {
    if (canceled)
        return;
    if (!png) {
        showToast_(L(QStringLiteral("scroll.toast.empty")), toastSeconds);
        return;
    }
    delivery_.deliver(CaptureDeliveryRequest::encoded(*png, scale, true));
    // The decorated image may still be on its way.
    showToast_(L(QStringLiteral("scroll.toast.saved")), toastSeconds);
}
