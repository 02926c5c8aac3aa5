#include "editor/live/LiveContextMenu.h"

#include "editor/live/LiveAnnotationToolbarModel.h"
#include "shared/localization/Localization.h"

#include <cmath>

// ---- Size presets

double LiveSizePresets::multiplier(LiveSizePreset preset) {
    switch (preset) {
    case LiveSizePreset::thin:
        return 0.5;
    case LiveSizePreset::regular:
        return 1;
    case LiveSizePreset::bold:
        return 2;
    case LiveSizePreset::heavy:
        return 3;
    }
    return 1;
}

QString LiveSizePresets::titleKey(LiveSizePreset preset) {
    switch (preset) {
    case LiveSizePreset::thin:
        return QStringLiteral("present.size.thin");
    case LiveSizePreset::regular:
        return QStringLiteral("present.size.regular");
    case LiveSizePreset::bold:
        return QStringLiteral("present.size.bold");
    case LiveSizePreset::heavy:
        return QStringLiteral("present.size.heavy");
    }
    return QStringLiteral("present.size.regular");
}

double LiveSizePresets::value(LiveSizePreset preset, double base) {
    // std::round takes halves away from zero.
    return std::round(base * multiplier(preset));
}

const QList<LiveSizePreset>& LiveSizePresets::allCases() {
    static const QList<LiveSizePreset> presets{LiveSizePreset::thin, LiveSizePreset::regular,
                                               LiveSizePreset::bold, LiveSizePreset::heavy};
    return presets;
}

std::optional<LiveSizePreset> LiveSizePresets::matching(double width, double base) {
    // Written so that a NaN base or width matches nothing.
    if (!(base > 0))
        return std::nullopt;
    const double tolerance = std::max(base * 0.15, 1.0);
    for (LiveSizePreset preset : allCases())
        if (std::abs(value(preset, base) - width) < tolerance)
            return preset;
    return std::nullopt;
}

// ---- Values

size_t qHash(const LiveContextMenuKey& key, size_t seed) {
    return qHashMulti(seed, key.key, key.modifiers);
}

LiveContextMenuAction LiveContextMenuAction::of(Case kind) {
    switch (kind) {
    case Case::color:
        return color(RGBAColor::Palette::red);
    case Case::tool:
        return tool(LiveAnnotationTool::pen);
    case Case::backdrop:
        return backdrop(LiveAnnotationBackdrop::none);
    case Case::effect:
        return effect(0);
    case Case::snapshot:
        return snapshot(false);
    case Case::size:
        return size(LiveSizePreset::thin);
    default:
        return {kind, std::monostate()};
    }
}

size_t qHash(const LiveContextMenuAction& action, size_t seed) {
    seed = qHashMulti(seed, int(action.kind()));
    if (const RGBAColor* color = action.asColor())
        return qHash(*color, seed);
    if (const LiveAnnotationTool* tool = action.asTool())
        return qHashMulti(seed, int(*tool));
    if (const LiveAnnotationBackdrop* backdrop = action.asBackdrop())
        return qHashMulti(seed, int(*backdrop));
    if (const int* id = action.asEffect())
        return qHashMulti(seed, *id);
    if (const bool* withBackground = action.asSnapshot())
        return qHashMulti(seed, *withBackground);
    if (const LiveSizePreset* preset = action.asSize())
        return qHashMulti(seed, int(*preset));
    return seed;
}

LiveContextMenuNode::Content::Case LiveContextMenuNode::Content::kind() const {
    return Case(value_.index());
}

bool LiveContextMenuNode::Content::operator==(const Content& other) const {
    return value_ == other.value_;
}

std::optional<LiveContextMenuAction> LiveContextMenuNode::action() const {
    if (const LiveContextMenuAction* action = content.asAction())
        return *action;
    return std::nullopt;
}

std::optional<LiveContextMenuKey> LiveContextMenuEffectRow::digitKey(int index) {
    if (index < 0 || index > 8)
        return std::nullopt;
    return LiveContextMenuKey{QString::number(index + 1), {}};
}

LiveContextMenuContext::LiveContextMenuContext(Target target, LiveAnnotationTool tool, const RGBAColor& color,
                                               std::optional<LiveSizePreset> sizePreset, bool hasInk,
                                               std::optional<bool> canUndo, bool canRedo,
                                               LiveContextMenuEnvironment environment)
    : target(std::move(target)), tool(tool), color(color), sizePreset(sizePreset), hasInk(hasInk),
      canUndo(canUndo.value_or(hasInk)), canRedo(canRedo), environment(std::move(environment)) {}

// ---- Builders

namespace {

using Node = LiveContextMenuNode;
using Action = LiveContextMenuAction;
using Content = LiveContextMenuNode::Content;

const ModifierFlags command = ModifierFlags::command();
const ModifierFlags commandShift = ModifierFlags::command() | ModifierFlags::shift();

// Where a title joins two texts: a space, a middle dot and a space.
QString joined(const QString& first, const QString& second) {
    return first + QStringLiteral(" \u00b7 ") + second;
}

LiveContextMenuKey key(char character, ModifierFlags modifiers = {}) {
    return {QString(QChar::fromLatin1(character)), modifiers};
}

Node entry(const QString& title, const Action& action, std::optional<LiveContextMenuKey> keyEquivalent = {},
           bool isEnabled = true, bool isOn = false, std::optional<QString> symbol = {}) {
    return {title, Content::action(action), isOn, isEnabled, std::move(keyEquivalent), std::move(symbol)};
}

Node entry(const char* titleKey, Action::Case kind, std::optional<LiveContextMenuKey> keyEquivalent = {},
           bool isEnabled = true) {
    return entry(L(QString::fromLatin1(titleKey)), Action::of(kind), std::move(keyEquivalent), isEnabled);
}

Node submenu(const QString& title, const QList<Node>& children, bool isEnabled = true,
             std::optional<QString> symbol = {}) {
    return {title, Content::submenu(children), false, isEnabled, std::nullopt, std::move(symbol)};
}

Node colorStrip(const RGBAColor& current) {
    return {QString(), Content::colorStrip(current), false, true, std::nullopt, std::nullopt};
}

Node sizeSubmenu(std::optional<LiveSizePreset> current, bool isEnabled) {
    QList<Node> rows;
    for (LiveSizePreset preset : LiveSizePresets::allCases())
        rows << entry(L(LiveSizePresets::titleKey(preset)), Action::size(preset), std::nullopt, true,
                      current == preset);
    const QString currentTitle = current ? L(LiveSizePresets::titleKey(*current)) : L("present.size.custom");
    return submenu(joined(L("present.menu.size"), currentTitle), rows, isEnabled);
}

Node scopeRow(PresentationScope scope) {
    // Named after the scope the row switches to.
    const char* titleKey =
        scope == PresentationScope::currentScreen ? "present.menu.scopeAll" : "present.menu.scopeCurrent";
    return entry(L(QString::fromLatin1(titleKey)), Action::of(Action::Case::toggleScope), std::nullopt, true,
                 false, QStringLiteral("rectangle.on.rectangle"));
}

Node snapshotSubmenu() {
    return submenu(L("present.menu.snapshot"),
                   {entry(L("present.snapshot.withBackground"), Action::snapshot(true), key('s', command)),
                    entry(L("present.snapshot.inkOnly"), Action::snapshot(false), key('s', commandShift))},
                   true, QStringLiteral("camera"));
}

Node passthroughRow() {
    return entry("present.menu.passthrough", Action::Case::passthrough);
}

Node resetToolbarRow() {
    return entry("present.menu.resetToolbar", Action::Case::resetToolbarPosition);
}

// The host's rows: the body between redo and the colour strip, the exits after it.
struct HostRows {
    QList<Node> body;
    QList<Node> exits;
};

HostRows hostRows(const LiveContextMenuEnvironment& environment) {
    QList<Node> rows;
    if (environment.offersBackdrop) {
        QList<Node> boards;
        for (const auto& [backdrop, raw] : rawValueTable(LiveAnnotationBackdrop{})) {
            Q_UNUSED(raw);
            boards << entry(title(backdrop), Action::backdrop(backdrop), std::nullopt, true,
                            backdrop == environment.backdrop);
        }
        rows << submenu(joined(L("present.menu.backdrop"), title(environment.backdrop)), boards);
    }
    if (!environment.effects.isEmpty()) {
        QList<Node> effects;
        for (const LiveContextMenuEffectRow& effect : environment.effects)
            effects << entry(effect.title, Action::effect(effect.id), effect.keyEquivalent, true,
                             effect.isOn);
        rows << submenu(L("present.bar.effects"), effects);
    }
    if (environment.magnifier)
        rows << entry(L("present.bar.magnifier"), Action::of(Action::Case::toggleMagnifier), key('z'), true,
                      *environment.magnifier);
    if (environment.scope)
        rows << scopeRow(*environment.scope);

    HostRows result;
    if (!rows.isEmpty())
        result.body << Node::separator() << rows;
    if (environment.offersSnapshot)
        result.body << Node::separator() << snapshotSubmenu();

    QList<Node> exits;
    if (environment.offersPassthrough)
        exits << passthroughRow();
    if (environment.offersExit)
        exits << entry("present.bar.exit", Action::Case::exitPresentation);
    if (!exits.isEmpty())
        result.exits << Node::separator() << exits;
    return result;
}

QList<Node> canvasTree(const LiveContextMenuContext& context) {
    QList<Node> tree;
    tree << entry("present.menu.clearScreen", Action::Case::clearScreen, key('e', ModifierFlags::shift()),
                  context.hasInk);
    tree << Node::separator();
    for (LiveAnnotationTool tool : context.environment.tools)
        tree << entry(L(LiveAnnotationTools::titleKey(tool)), Action::tool(tool),
                      LiveContextMenuKey{QString(LiveAnnotationTools::shortcutKey(tool)), {}}, true,
                      tool == context.tool, LiveAnnotationTools::symbol(tool));
    tree << Node::separator();
    tree << sizeSubmenu(context.sizePreset, LiveAnnotationTools::createsElement(context.tool));
    tree << Node::separator();
    tree << entry("record.bar.annotateUndo", Action::Case::undo, key('z', command), context.canUndo);
    tree << entry("present.menu.redo", Action::Case::redo, key('z', commandShift), context.canRedo);
    const HostRows host = hostRows(context.environment);
    tree << host.body;
    tree << Node::separator();
    tree << colorStrip(context.color);
    tree << host.exits;
    return tree;
}

QList<Node> elementTree(const LiveContextMenuContext& context,
                        const LiveContextMenuContext::Selection& selection) {
    QList<Node> tree;
    tree << sizeSubmenu(context.sizePreset, selection.hasSizeableStroke);
    if (selection.hasEditableLabel)
        tree << entry("present.menu.editLabel", Action::Case::editLabel);
    if (selection.hasLeader)
        tree << entry("present.menu.removeLeader", Action::Case::removeLeader);
    tree << Node::separator();
    tree << entry("present.menu.duplicate", Action::Case::duplicate, key('d', command));
    tree << entry("present.menu.bringToFront", Action::Case::bringToFront, key(']', command));
    tree << entry("present.menu.sendToBack", Action::Case::sendToBack, key('[', command));
    tree << entry("present.menu.delete", Action::Case::deleteSelection, LiveContextMenuKey::deleteKey());
    tree << Node::separator();
    tree << colorStrip(context.color);
    tree << Node::separator();
    tree << entry("present.menu.deselect", Action::Case::deselect, LiveContextMenuKey::escape());
    return tree;
}

QList<Node> toolbarTree(const LiveContextMenuEnvironment& environment) {
    QList<Node> tree;
    if (environment.offersToolbarReset)
        tree << resetToolbarRow();
    if (environment.scope)
        tree << scopeRow(*environment.scope);
    if (environment.offersSnapshot)
        tree << snapshotSubmenu();
    if (environment.offersPassthrough)
        tree << passthroughRow();
    return tree;
}

} // namespace

QList<LiveContextMenuNode> LiveContextMenu::nodes(const LiveContextMenuContext& context) {
    switch (context.target.kind()) {
    case LiveContextMenuContext::Target::Case::canvas:
        return canvasTree(context);
    case LiveContextMenuContext::Target::Case::toolbar:
        return toolbarTree(context.environment);
    case LiveContextMenuContext::Target::Case::elements:
        return elementTree(context, *context.target.asElements());
    }
    return {};
}

const QList<RGBAColor>& LiveContextMenu::palette() {
    return LiveAnnotationToolbarModel::palette();
}

QString LiveContextMenu::colorTitleKey(const RGBAColor& color) {
    using P = RGBAColor::Palette;
    const std::pair<RGBAColor, const char*> names[] = {
        {P::red, "present.color.red"},     {P::yellow, "present.color.yellow"},
        {P::green, "present.color.green"}, {P::blue, "present.color.blue"},
        {P::white, "present.color.white"}, {P::black, "present.color.black"}};
    for (const auto& [named, key] : names)
        if (named == color)
            return QString::fromLatin1(key);
    return QStringLiteral("present.color.custom");
}
