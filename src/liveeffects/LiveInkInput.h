#pragma once
// The keyboard of live ink, one for every host that draws on the live screen (drawing over a
// recording, presentation mode): the draw modifier held to draw and, where the host wants it,
// tapped to switch drawing on and off; Shift and Alt reshaping a shape being drawn; and while
// drawing, the keys that choose tools and colours, edit the ink and end drawing. The host
// keeps the drawing state, its canvases and its own keys; the input asks it for them and tells
// it what the keys want.
#include "editor/live/LiveAnnotationTool.h"
#include "liveeffects/LiveDrawing.h"
#include "platform/KeyboardEvent.h"

#include <QList>
#include <memory>
#include <optional>
#include <vector>

class Clipboard;
class FocusableOverlayPanel;
class GlobalKeyboardEvents;
class GlobalPointerEvents;
class KeyboardMonitorSet;
class KeyboardMonitorToken;
class LiveAnnotationCanvasView;

class LiveInkInput {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // Whether the host is up with its canvases; until then events are ignored.
        virtual bool isLive() const = 0;
        virtual LiveDrawing drawing() const = 0;
        // Drawing starts or ends as the draw modifier or Escape asks.
        virtual void setDrawing(LiveDrawing drawing) = 0;
        // The modifier held to draw; none turns holding (and tapping) off.
        virtual std::optional<ModifierFlags> drawKey() const = 0;
        // Whether the draw modifier may take effect now (a suspended host says no).
        virtual bool acceptsHold() const { return true; }
        // Every canvas, and the one the keys act on (none without canvases).
        virtual QList<LiveAnnotationCanvasView*> canvases() const = 0;
        virtual LiveAnnotationCanvasView* keyCanvas() const = 0;
        virtual void cycleColor(bool backward) = 0;
        // A tool's letter: the tool on every canvas, drawing left as it is.
        virtual void chooseTool(LiveAnnotationTool tool) = 0;
        // A key changed the ink.
        virtual void inkDidChange() {}
        // The host's own keys while drawing, asked when no shared key matched; true when
        // consumed.
        virtual bool handleHostKey(const KeyboardEvent& event) {
            (void)event;
            return false;
        }
        // Whether a key the monitors heard is the host's: keys typed into its other windows
        // (a toolbar, settings) are their own.
        virtual bool ownsKeyEvent() const { return true; }
    };

    // Where the hosts differ.
    struct Settings {
        // The tools the letter keys choose among.
        QList<LiveAnnotationTool> tools;
        // Escape ends drawing while the draw modifier is held as well (else only latched).
        bool escapeEndsHeldDrawing = false;
        // A quick tap of the draw modifier switches latched drawing on and off.
        bool tapSwitchesDrawing = false;

        // Drawing over a recording: its tools, Escape only while latched, no tap.
        static Settings overRecording();
        // Presentation mode: every tool, Escape in either drawing mode, the tap.
        static Settings presenting();
    };

    // What the input works with; each outlives it. The pointer's clicks spoil a tap; without
    // them only a key does.
    struct Services {
        GlobalKeyboardEvents& keys;
        Clipboard& clipboard;
        GlobalPointerEvents* pointers = nullptr;
    };

    // The longest press of the draw modifier that counts as a tap.
    static constexpr double tapSeconds = 0.3;

    LiveInkInput(Host& host, const Services& services, Settings settings);
    ~LiveInkInput();
    LiveInkInput(const LiveInkInput&) = delete;
    LiveInkInput& operator=(const LiveInkInput&) = delete;

    const Settings& settings() const { return settings_; }

    // The key monitors, desktop and own windows; stopping forgets a held modifier and a tap.
    void startMonitors();
    void stopMonitors();
    bool hasMonitors() const { return monitors_ != nullptr; }

    // The monitors' handlers, for the monitors and tests: a modifier change, and a key press
    // (true when it was consumed).
    void handleFlagsChanged(const KeyboardEvent& event);
    bool handleKeyDown(const KeyboardEvent& event);
    // Modifier changes go unheard while a menu is open: once it closed, the state now counts.
    void resynchronizeHold();
    bool isDrawKeyHeld() const { return drawKeyHeld_; }

    // Whether the canvases take the pointer: while drawing, and while a text field is open
    // whatever the drawing.
    bool isInteractive() const;
    // The panel takes the pointer and the canvas draws exactly while interactive; a stroke
    // under way ends as its release would.
    static void applyInteractivity(FocusableOverlayPanel& panel, LiveAnnotationCanvasView& canvas,
                                   bool interactive);

private:
    // Whether the draw modifier counts as held with these flags in the current drawing.
    bool drawModifierHeld(ModifierFlags flags) const;
    void setDrawKeyHeld(bool held);
    void beginTapWatch(double timestamp);
    void endTapWatch();
    bool handleDrawingKey(const KeyboardEvent& event);

    Host& host_;
    Services services_;
    Settings settings_;
    std::unique_ptr<KeyboardMonitorSet> monitors_;
    double lastFlagsTimestamp_ = -1;
    ModifierFlags lastHeldFlags_;
    bool drawKeyHeld_ = false;
    // Set while a press of the draw modifier may still turn out a tap.
    std::optional<double> modifierDownAt_;
    bool tapSpoiled_ = false;
    std::vector<std::unique_ptr<KeyboardMonitorToken>> tapSpoilMonitors_;
    // A paste finishes later: its notice goes nowhere once the input is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
