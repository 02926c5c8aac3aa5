#pragma once
#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

class CaptureDelivering;
class ScrollCaptureController;

// The road of a scroll capture from its session to the delivery: a copied capture that
// gets the drop shadow when it is on, with a toast that says how it ended. Main thread.
class ScrollCaptureRoute final : public QObject {
    Q_OBJECT
public:
    static constexpr double toastSeconds = 1.6;

    // Both outlive the route.
    ScrollCaptureRoute(ScrollCaptureController& scrollCapture, CaptureDelivering& delivery,
                       std::function<void(const QString& text, double seconds)> showToast);
    ~ScrollCaptureRoute() override;

    // A scroll capture of the region; its result is delivered after the session's callback
    // has returned.
    void begin(const QRectF& rect, std::optional<quint32> windowID);

private:
    void deliver(const std::optional<QByteArray>& png, double scale, bool canceled);

    ScrollCaptureController& scrollCapture_;
    CaptureDelivering& delivery_;
    std::function<void(const QString& text, double seconds)> showToast_;
};
