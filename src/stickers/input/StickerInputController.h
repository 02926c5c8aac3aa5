#pragma once
// The keyboard, Ctrl- and Alt-wheel and pinch input of one sticker window: the shortcut
// table, moving with the arrow keys, the keys of in-place editing, opacity by Ctrl+wheel,
// zoom of a text sticker by Alt+wheel and zoom by pinch. The actions themselves belong to
// the session and to the window controller, which wires the callbacks below. Keys as on
// Linux: the design's command is Ctrl, its control is Super, its option is Alt. Main thread.
#include "editor/session/AnnotationAction.h"
#include "platform/KeyboardEvent.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/PointerEvent.h"

#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>

class GlobalPointerEvents;
class PinchGestureRouter;
class StickerPayload;
class StickerPanel;
class StickerSessionController;
class QNativeGestureEvent;
class Screens;
class WindowServer;

// What kind of thing the sticker shows, as far as its input cares.
struct StickerInputTraits {
    bool isImage = false;
    bool isVideo = false;
    bool isAnimated = false;
    bool isText = false;
    // The picture's text can be selected (a text recogniser is available).
    bool imageAnalyzerSupported = false;
    bool translationAvailable = false;

    static StickerInputTraits forPayload(const StickerPayload& payload, bool imageAnalyzerSupported,
                                         bool translationAvailable);
    bool isStillImage() const { return isImage && !isVideo; }
    bool isSingleFrameStillImage() const { return isStillImage() && !isAnimated; }
    bool operator==(const StickerInputTraits&) const = default;
};

// The window controller's side. Every member may be empty: the action then does not apply.
struct StickerInputActions {
    std::function<void()> closeWindow;
    std::function<void()> toggleAllVisibility;
    std::function<void()> saveContentToFile;
    std::function<void()> toggleShadow;
    std::function<void()> translateImage;
    std::function<void()> beginEditing;
    std::function<bool()> isPlaying;
    std::function<void()> play;
    std::function<void()> pause;
    // Copies the selected picture text; false when nothing is selected.
    std::function<bool()> copyImageTextSelection;
    // Ctrl+X/C/V/A/Z (and Ctrl+Shift+Z) while the text is edited; the lower-case letter and
    // whether Shift is held. True when it was handled.
    std::function<bool(const QString& key, bool shift)> textEditingShortcut;
    std::function<void()> revealControlsTransiently;
    std::function<void()> repositionControlsIfNeeded;
    // The sticker's hover region: the window frame, grown by the chrome while it shows.
    std::function<QRectF()> hoverRegion;

    // In-place editing of a picture.
    std::function<bool()> isEditing;
    std::function<bool()> hasEditorController;
    std::function<bool()> editorIsEditingText;
    std::function<bool()> editorHasSelection;
    std::function<void(AnnotationAction)> finishEditing;
    std::function<void()> cancelEditing;
};

class StickerInputController final : public QObject {
    Q_OBJECT

public:
    // Virtual key codes of the ANSI layout.
    static constexpr quint32 escapeKey = 53;
    static constexpr quint32 deleteKey = 51;
    static constexpr quint32 forwardDeleteKey = 117;
    static constexpr quint32 returnKey = 36;
    static constexpr quint32 keypadEnterKey = 76;
    static constexpr quint32 leftArrowKey = 123;
    static constexpr quint32 rightArrowKey = 124;
    static constexpr quint32 downArrowKey = 125;
    static constexpr quint32 upArrowKey = 126;

    // Every reference, and the pinch router, must outlive the controller. Without a router
    // pinches do nothing.
    StickerInputController(StickerSessionController& session, StickerPanel& panel, const Screens& screens,
                           GlobalPointerEvents& pointerEvents, WindowServer& windowServer,
                           PinchGestureRouter* pinches, StickerInputTraits traits,
                           StickerInputActions actions, QObject* parent = nullptr);
    ~StickerInputController() override;

    // Where key-downs come from: the program's local key monitor unless a test sets it.
    using KeyMonitorInstaller = std::function<std::unique_ptr<KeyboardMonitorToken>(
        std::function<bool(const KeyboardEvent&)> handler)>;
    void setKeyMonitorInstaller(KeyMonitorInstaller installer) {
        keyMonitorInstaller_ = std::move(installer);
    }

    void installKeyMonitor();
    void removeKeyMonitor();
    bool hasKeyMonitor() const { return keyMonitor_ != nullptr; }
    // Local and global wheel monitors; a second install does nothing.
    void installCommandScrollMonitor();
    void removeCommandScrollMonitor();
    bool hasCommandScrollMonitor() const { return localScrollMonitor_ || globalScrollMonitor_; }
    // Registers with the pinch router under this controller.
    void installMagnifyMonitor();
    void removeMagnifyMonitor();
    void removeAllMonitors();

    // True when the event was used (swallowed). A key counts only while the panel holds focus.
    bool handleKeyDown(const KeyboardEvent& event);
    bool handleEditingKeyDown(const KeyboardEvent& event);
    bool handleSingleKeyShortcut(const KeyboardEvent& event);
    bool handleEditShortcut();
    bool moveWindowByKeyboard(const KeyboardEvent& event);
    bool handleCommandScrollWheel(const PointerEvent& event);
    bool handleOptionZoomScrollWheel(const PointerEvent& event);
    bool handleMagnify(const QNativeGestureEvent& event);

private:
    bool isEditing() const { return actions_.isEditing && actions_.isEditing(); }
    bool scrollApplies(const PointerEvent& event, double& delta) const;
    bool handleCommandShortcut(const KeyboardEvent& event);
    // The pointer when it is inside the window, else the window's centre.
    QPointF anchoredZoomPoint() const;
    bool isOwnWindow(qint64 number) const;

    StickerSessionController& session_;
    StickerPanel& panel_;
    const Screens& screens_;
    GlobalPointerEvents& pointerEvents_;
    WindowServer& windowServer_;
    PinchGestureRouter* pinches_;
    StickerInputTraits traits_;
    StickerInputActions actions_;
    KeyMonitorInstaller keyMonitorInstaller_;
    std::unique_ptr<KeyboardMonitorToken> keyMonitor_;
    std::unique_ptr<PointerMonitorToken> localScrollMonitor_;
    std::unique_ptr<PointerMonitorToken> globalScrollMonitor_;
};
