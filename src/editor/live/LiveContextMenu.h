#pragma once
// The live overlay's context menu as plain values: what was clicked and what the host
// offers go in (`LiveContextMenuContext`), a tree of entries comes out, each with a finished
// title and, where it can be chosen, the action it asks for. No window is involved, so a
// menu's content for any situation can be built and compared; LiveContextMenuPresenter
// turns a tree into a QMenu.
#include "annotation/RGBAColor.h"
#include "editor/live/LiveAnnotationTool.h"
#include "platform/ModifierFlags.h"
#include "shared/presentation/PresentationScope.h"
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// Stroke sizes relative to a base width.
enum class LiveSizePreset { thin, regular, bold, heavy };

namespace LiveSizePresets {
double multiplier(LiveSizePreset preset);
QString titleKey(LiveSizePreset preset);
// The base times the multiplier, rounded to a whole number, halves away from zero.
double value(LiveSizePreset preset, double base);
// Thin, regular, bold, heavy.
const QList<LiveSizePreset>& allCases();
// The first preset whose rounded size for the base lies nearer to the width than the
// tolerance (15 % of the base, at least 1; a distance equal to it does not match); none
// when none does or the base is not positive.
std::optional<LiveSizePreset> matching(double width, double base);
} // namespace LiveSizePresets

// A key shown beside an entry, in the form a menu takes it: a lower-case letter, a digit,
// "[" or "]", U+0008 for the key that deletes, U+001B for Escape.
struct LiveContextMenuKey {
    QString key;
    ModifierFlags modifiers;

    static LiveContextMenuKey escape() { return {QString(QChar(0x1b)), {}}; }
    // The design's `delete`, a reserved word here.
    static LiveContextMenuKey deleteKey() { return {QString(QChar(0x08)), {}}; }

    bool operator==(const LiveContextMenuKey&) const = default;
};
size_t qHash(const LiveContextMenuKey& key, size_t seed = 0);

// What choosing an entry asks for. Six cases carry a value; the design's `delete` case is
// `deleteSelection` here.
class LiveContextMenuAction {
public:
    enum class Case {
        color,
        tool,
        backdrop,
        effect,
        snapshot,
        size,
        toggleMagnifier,
        passthrough,
        exitPresentation,
        resetToolbarPosition,
        toggleScope,
        undo,
        redo,
        clearScreen,
        editLabel,
        removeLeader,
        duplicate,
        bringToFront,
        sendToBack,
        deleteSelection,
        deselect
    };

    // Make the colour the drawing colour (and recolour selected ink).
    static LiveContextMenuAction color(const RGBAColor& color) { return {Case::color, color}; }
    static LiveContextMenuAction tool(LiveAnnotationTool tool) { return {Case::tool, tool}; }
    static LiveContextMenuAction backdrop(LiveAnnotationBackdrop backdrop) {
        return {Case::backdrop, backdrop};
    }
    // Switch the host's effect with this identifier on or off.
    static LiveContextMenuAction effect(int id) { return {Case::effect, id}; }
    // True: with the screen behind the ink; false: the ink alone.
    static LiveContextMenuAction snapshot(bool withBackground) { return {Case::snapshot, withBackground}; }
    static LiveContextMenuAction size(LiveSizePreset preset) { return {Case::size, preset}; }
    // Every case without a value: of(Case::undo) and so on. A case that carries a value
    // gets its type's default (red, pen, none, 0, false, thin).
    static LiveContextMenuAction of(Case kind);

    Case kind() const { return kind_; }
    // The case's value, or null for another case.
    const RGBAColor* asColor() const { return std::get_if<RGBAColor>(&payload_); }
    const LiveAnnotationTool* asTool() const { return std::get_if<LiveAnnotationTool>(&payload_); }
    const LiveAnnotationBackdrop* asBackdrop() const {
        return std::get_if<LiveAnnotationBackdrop>(&payload_);
    }
    const int* asEffect() const { return std::get_if<int>(&payload_); }
    const bool* asSnapshot() const { return std::get_if<bool>(&payload_); }
    const LiveSizePreset* asSize() const { return std::get_if<LiveSizePreset>(&payload_); }

    bool operator==(const LiveContextMenuAction&) const = default;

private:
    using Payload = std::variant<std::monostate, RGBAColor, LiveAnnotationTool, LiveAnnotationBackdrop, int,
                                 bool, LiveSizePreset>;
    LiveContextMenuAction(Case kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
    Case kind_;
    Payload payload_;
};
size_t qHash(const LiveContextMenuAction& action, size_t seed = 0);

// One entry of a menu tree.
struct LiveContextMenuNode {
    // What the entry is: an action, a nested menu, the colour strip (with the current
    // colour) or a separator.
    class Content {
    public:
        enum class Case { action, submenu, colorStrip, separator };
        static Content action(const LiveContextMenuAction& action) { return Content(action); }
        static Content submenu(const QList<LiveContextMenuNode>& children) { return Content(children); }
        static Content colorStrip(const RGBAColor& current) { return Content(current); }
        static Content separator() { return Content(std::monostate()); }

        Case kind() const;
        const LiveContextMenuAction* asAction() const { return std::get_if<LiveContextMenuAction>(&value_); }
        const QList<LiveContextMenuNode>* asSubmenu() const {
            return std::get_if<QList<LiveContextMenuNode>>(&value_);
        }
        const RGBAColor* asColorStrip() const { return std::get_if<RGBAColor>(&value_); }

        bool operator==(const Content& other) const;

    private:
        using Value =
            std::variant<LiveContextMenuAction, QList<LiveContextMenuNode>, RGBAColor, std::monostate>;
        explicit Content(Value value) : value_(std::move(value)) {}
        Value value_;
    };

    // Localized already; empty for separators and the colour strip.
    QString title;
    Content content;
    // Shows a check mark.
    bool isOn = false;
    bool isEnabled = false;
    std::optional<LiveContextMenuKey> keyEquivalent;
    // A name of SymbolIcons.
    std::optional<QString> symbol;

    static LiveContextMenuNode separator() { return {QString(), Content::separator(), false, false, {}, {}}; }
    // The action of an action entry; none for every other kind.
    std::optional<LiveContextMenuAction> action() const;

    bool operator==(const LiveContextMenuNode&) const = default;
};

// One effect a host offers.
struct LiveContextMenuEffectRow {
    // The host's identifier, returned in `LiveContextMenuAction::effect`.
    int id = 0;
    // Localized by the host, shown unchanged.
    QString title;
    bool isOn = false;
    std::optional<LiveContextMenuKey> keyEquivalent;

    // "1" to "9" without modifiers for the positions 0 to 8 of the host's list; none else.
    static std::optional<LiveContextMenuKey> digitKey(int index);

    bool operator==(const LiveContextMenuEffectRow&) const = default;
};

// What the host of a canvas offers in its menus.
struct LiveContextMenuEnvironment {
    // The tools listed on the canvas menu, in this order.
    QList<LiveAnnotationTool> tools;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
    bool offersBackdrop = false;
    QList<LiveContextMenuEffectRow> effects;
    // Present: the magnifier row is shown, checked when true.
    std::optional<bool> magnifier;
    bool offersPassthrough = false;
    bool offersExit = false;
    bool offersToolbarReset = false;
    // Present: the row switching to the other scope is shown.
    std::optional<PresentationScope> scope;
    bool offersSnapshot = false;

    bool operator==(const LiveContextMenuEnvironment&) const = default;
};

// The situation of one menu.
struct LiveContextMenuContext {
    struct Selection {
        int count = 0;
        // A text or badge label that can be edited.
        bool hasEditableLabel = false;
        // A pointer line that can be removed.
        bool hasLeader = false;
        // A stroke whose size can be set.
        bool hasSizeableStroke = false;

        bool operator==(const Selection&) const = default;
    };

    // What was clicked: selected ink, the canvas elsewhere, or the host's toolbar.
    class Target {
    public:
        enum class Case { elements, canvas, toolbar };
        static Target elements(const Selection& selection) { return Target(Case::elements, selection); }
        static Target canvas() { return Target(Case::canvas, std::nullopt); }
        static Target toolbar() { return Target(Case::toolbar, std::nullopt); }

        Case kind() const { return kind_; }
        // The selection of an `elements` target; null otherwise.
        const Selection* asElements() const { return selection_ ? &*selection_ : nullptr; }

        bool operator==(const Target&) const = default;

    private:
        Target(Case kind, std::optional<Selection> selection) : kind_(kind), selection_(selection) {}
        Case kind_;
        std::optional<Selection> selection_;
    };

    // canUndo, when not given, is hasInk.
    LiveContextMenuContext(Target target, LiveAnnotationTool tool, const RGBAColor& color,
                           std::optional<LiveSizePreset> sizePreset, bool hasInk, std::optional<bool> canUndo,
                           bool canRedo, LiveContextMenuEnvironment environment);

    Target target;
    // The canvas's current tool.
    LiveAnnotationTool tool;
    // Marked in the colour strip.
    RGBAColor color;
    // The preset the relevant width matches; none when it matches none.
    std::optional<LiveSizePreset> sizePreset;
    bool hasInk;
    bool canUndo;
    bool canRedo;
    LiveContextMenuEnvironment environment;

    bool operator==(const LiveContextMenuContext&) const = default;
};

namespace LiveContextMenu {
// The top-level entries for the context: the canvas, element or toolbar tree. Titles are
// looked up now, in the language chosen at this moment.
QList<LiveContextMenuNode> nodes(const LiveContextMenuContext& context);
// The colours of the strip: the live toolbar's palette, in its order.
const QList<RGBAColor>& palette();
// "present.color.<name>" for a palette colour equal in all four components, else
// "present.color.custom".
QString colorTitleKey(const RGBAColor& color);
} // namespace LiveContextMenu
