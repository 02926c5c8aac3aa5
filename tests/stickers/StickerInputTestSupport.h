#pragma once
// One shown sticker panel on a 1440 x 900 display with its session, a fake chrome, fake
// pointer monitors, a fake window list and the program's one manual clock. Screen
// rectangles are y-up: the panel's frame QRectF(100, 200, 300, 150) has its top edge at 350
// and lies at Qt's (100, 550).
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/ManualScheduler.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/session/StickerZoomReadout.h"

#include <QStringList>
#include <QTest>
#include <memory>

namespace stickerinput {

// One for the whole program: it drives Qt's animations, of which there is one driver.
inline ManualScheduler& stickerClock() {
    static ManualScheduler scheduler;
    return scheduler;
}

// The panel as the session moves and sizes it.
class PanelFrame final : public StickerWindowFrame {
public:
    explicit PanelFrame(StickerPanel& panel) : panel_(panel) {}
    QRectF frame() const override { return panel_.frame(); }
    void setFrame(const QRectF& frame) override { panel_.setFrame(frame); }

private:
    StickerPanel& panel_;
};

class CountingHUD final : public StickerZoomReadout {
public:
    explicit CountingHUD(int& hides) : hides_(hides) {}
    void show(int, const QPointF&) override {}
    void hide() override { ++hides_; }

private:
    int& hides_;
};

// A chrome row 30 points high, 6 points above the sticker, as wide as it.
class FakeChrome final : public StickerChromeSurface {
public:
    bool visible = false;
    double alpha = 0;
    int reveals = 0;
    int hides = 0;
    int layouts = 0;

    bool isVisible() const override { return visible; }
    void layout(const QRectF&) override { ++layouts; }
    void reveal(const QRectF&) override {
        ++reveals;
        ++layouts;
        visible = true;
        alpha = 1;
    }
    void setRevealAlpha(double value, const QRectF&) override {
        ++layouts;
        alpha = value;
        visible = value > 0.001;
    }
    void hide() override {
        ++hides;
        visible = false;
        alpha = 0;
    }
    QRectF interactionFrame(const QRectF& frame) const override {
        return frame.united(QRectF(frame.left(), frame.bottom() + 6, frame.width(), 30));
    }
};

struct Fixture {
    explicit Fixture(const QSizeF& size = QSizeF(300, 150)) {
        panel = std::make_unique<StickerPanel>(windows, screens, QRectF(QPointF(100, 200), size));
        frame = std::make_unique<PanelFrame>(*panel);
        session = std::make_unique<StickerSessionController>(size, 1.0, stickerClock(), screens,
                                                             std::make_unique<CountingHUD>(hudHides));
        session->setWindow(frame.get());
        panel->allowUserInitiatedFocus();
        panel->activateInFront();
        ready = QTest::qWaitForWindowExposed(panel.get()) && QTest::qWaitForWindowActive(panel.get());
        screens.setPointer(QPointF(1000, 800));
    }
    ~Fixture() {
        if (session)
            session->setWindow(nullptr);
    }

    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    FakePanelWindows windows;
    FakeGlobalPointerEvents pointerEvents;
    FakeWindowServer windowServer;
    FakeChrome chrome;
    int hudHides = 0;
    // Shown and key.
    bool ready = false;
    std::unique_ptr<StickerPanel> panel;
    std::unique_ptr<PanelFrame> frame;
    std::unique_ptr<StickerSessionController> session;
};

inline PointerEvent wheel(const QPointF& location, double deltaY, bool precise, ModifierFlags flags) {
    PointerEvent event;
    event.type = PointerEvent::Type::scrollWheel;
    event.location = location;
    event.scrollingDeltaY = deltaY;
    event.hasPreciseScrollingDeltas = precise;
    event.modifierFlags = flags;
    return event;
}

inline PointerEvent moved(const QPointF& location) {
    PointerEvent event;
    event.type = PointerEvent::Type::mouseMoved;
    event.location = location;
    return event;
}

} // namespace stickerinput
