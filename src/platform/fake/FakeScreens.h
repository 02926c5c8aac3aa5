#pragma once
#include "platform/Screens.h"

#include <QPointer>
#include <vector>

// Displays, pointer and compositing as a test sets them. The primary display's Qt
// geometry follows the first screen: same size, top-left at the Qt origin.
class FakeScreens final : public Screens {
public:
    FakeScreens() = default;
    explicit FakeScreens(QList<ScreenDescription> screens) : screens_(std::move(screens)) {}

    QList<ScreenDescription> screens() const override { return screens_; }
    QPointF pointerLocation() const override { return pointer_; }
    QRectF primaryQtGeometry() const override {
        if (screens_.isEmpty())
            return {};
        return {0, 0, screens_.first().frame.width(), screens_.first().frame.height()};
    }
    bool isCompositing() const override { return compositing_; }
    void observeChanges(QObject* context, std::function<void()> handler) override {
        observers_.push_back({context, std::move(handler)});
    }

    // New displays, announced to the observers as the system does.
    void setScreens(QList<ScreenDescription> screens) {
        screens_ = std::move(screens);
        announceChange();
    }
    void announceChange() {
        const auto observers = observers_;
        for (const Observer& observer : observers)
            if (observer.context)
                observer.handler();
    }
    void setPointer(const QPointF& location) { pointer_ = location; }
    void setCompositing(bool on) { compositing_ = on; }

    // A display whose visible frame is its frame less a menu bar at the top and a dock at the bottom.
    static ScreenDescription display(const QRectF& frame, double menuBar = 0, double dock = 0,
                                     double scale = 1) {
        return {frame, frame.adjusted(0, dock, 0, -menuBar), scale, QString(), std::nullopt};
    }
    // The same with an identifier.
    static ScreenDescription display(quint32 displayID, const QRectF& frame, double menuBar = 0,
                                     double dock = 0) {
        ScreenDescription screen = display(frame, menuBar, dock);
        screen.displayID = displayID;
        return screen;
    }

private:
    struct Observer {
        QPointer<QObject> context;
        std::function<void()> handler;
    };
    QList<ScreenDescription> screens_;
    std::vector<Observer> observers_;
    QPointF pointer_;
    bool compositing_ = true;
};
