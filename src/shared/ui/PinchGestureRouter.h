#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QNativeGestureEvent;

// Hands pinch (zoom gesture) events to whoever wants them: sticker windows, editor
// canvases, the camera bubble and the translation card register a handler, and each pinch
// is offered to the live owners in order of registration until one takes it. The router listens to the
// application's events only while someone is registered. The composition root makes the
// program's one router and hands it to the features that take pinches.
class PinchGestureRouter final : public QObject {
    Q_OBJECT

public:
    // Returns true when it consumed the event.
    using Handler = std::function<bool(QNativeGestureEvent&)>;

    // The owner is held weakly; registering it again replaces its handler.
    void registerOwner(QObject* owner, Handler handler);
    void unregisterOwner(const QObject* owner);
    bool isRegistered(const QObject* owner) const;
    // Whether the application-wide listening is installed.
    bool isListening() const { return listening_; }

    // Offers one pinch to the handlers of live owners until one takes it.
    bool offer(QNativeGestureEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QObject> owner;
        const QObject* key;
        Handler handler;
    };

    void updateListening();

    std::vector<Entry> entries_;
    bool listening_ = false;
};
