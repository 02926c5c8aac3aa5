#pragma once
// A presentation controller offscreen over fake screens (two displays), windows, desktop
// keys and clicks, and a manual clock, with what it announces collected.
#include "editor/LiveCanvasTestSupport.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/KeyboardEvent.h"
#include "platform/NotificationCenter.h"
#include "platform/PointerEvent.h"
#include "platform/WindowServer.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationFrameIndicator.h"
#include "presentation/PresentationSurface.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"
#include "support/DeferredDeletes.h"
#include <QTest>

namespace Prefs = PresentationPreferences;

// The system lists the primary display (id 7, 800x600 at the origin) first and a second one
// (id 3, 640x480) to its right, bottoms aligned: display order and system order differ.
inline constexpr quint32 primaryID = 7;
inline constexpr quint32 secondID = 3;
inline const ScreenDescription primary = FakeScreens::display(primaryID, QRectF(0, 0, 800, 600));
inline const ScreenDescription second = FakeScreens::display(secondID, QRectF(800, 0, 640, 480));

struct ControllerFixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens{{primary, second}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    NotificationCenter notifications;
    FakeGlobalKeyboardEvents keys;
    FakeGlobalPointerEvents pointers;
    FakeClipboard clipboard;
    FakeSecureInputFocus secureInput;
    CaptureChromeRegistry chrome;
    int stateChanges = 0;
    // Whether each post came right after a state change.
    QList<bool> posts;
    DeferredDeletesOnExit panelsGoFirst;
    PresentationController controller{{defaults, screens, windows, focus, clock, notifications, keys,
                                       pointers, clipboard, secureInput, chrome}};

    ControllerFixture() {
        screens.setPointer(QPointF(100, 100));
        controller.onStateChange = [this] { ++stateChanges; };
        notifications.observe(PresentationControlling::didChangeNotification, &notifications,
                              [this](const QVariant&) { posts.append(stateChanges == posts.size() + 1); });
    }

    QList<quint32> presentedIDs() const {
        QList<quint32> ids;
        for (PresentationSurface* surface : controller.orderedSurfaces())
            ids.append(surface->displayID());
        return ids;
    }
    LiveAnnotationCanvasView& canvas(quint32 id) { return *controller.surface(id)->canvas(); }
    // One ink element on the display's canvas.
    void addInk(quint32 id) {
        LiveCanvasTestAccess::elements(canvas(id)).append(liveStroke({{10, 10}, {60, 40}}));
    }
    QList<AnnotationElement>& ink(quint32 id) { return LiveCanvasTestAccess::elements(canvas(id)); }

    // The desktop's modifier state after a change, at a time on the event clock.
    void flags(ModifierFlags held, double at) {
        KeyboardEvent event;
        event.type = KeyboardEvent::Type::flagsChanged;
        event.modifierFlags = held;
        event.timestamp = at;
        keys.send(event);
    }
    // A key typed in another program, as the desktop reports it.
    void key(quint32 code, ModifierFlags held = {}, QString chars = {}) {
        KeyboardEvent event;
        event.keyCode = code;
        event.modifierFlags = held;
        event.charactersIgnoringModifiers = chars;
        event.timestamp = (keyTime += 0.01);
        keys.send(event);
    }
    double keyTime = 500;
    void click() {
        PointerEvent event;
        event.type = PointerEvent::Type::leftMouseDown;
        pointers.sendGlobal(event);
    }
};
