// The live canvas's context menu: a right press selects what it hit (or drops the selection
// on the empty canvas), the host says what it offers, the menu model builds the entries and
// the presenter shows them; the chosen entry is carried out on the canvas or handed to the
// host. The host may end the canvas while the menu is open (its exit entry, a hot key), so
// nothing of the canvas is touched after the menu returns unless it is still there.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/LeaderSupport.h"
#include "editor/live/LiveContextMenu.h"
#include "editor/live/LiveContextMenuHost.h"
#include "editor/live/LiveContextMenuPresenter.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace {

bool isTypeKind(const AnnotationKind& kind) {
    return kind.is(AnnotationKind::Case::text) || kind.is(AnnotationKind::Case::stepBadge);
}

bool hasLeader(const AnnotationElement& element) {
    return element.kind.is(AnnotationKind::Case::stepBadge) && element.style.leaderTip.has_value();
}

// The entries that concern the host rather than the ink: tools, colours, backdrop, effects,
// snapshots, the magnifier, passthrough, exit, the toolbar and the scope.
bool belongsToHost(LiveContextMenuAction::Case kind) {
    using Case = LiveContextMenuAction::Case;
    switch (kind) {
    case Case::color:
    case Case::tool:
    case Case::backdrop:
    case Case::effect:
    case Case::snapshot:
    case Case::toggleMagnifier:
    case Case::passthrough:
    case Case::exitPresentation:
    case Case::resetToolbarPosition:
    case Case::toggleScope:
        return true;
    case Case::size:
    case Case::undo:
    case Case::redo:
    case Case::clearScreen:
    case Case::editLabel:
    case Case::removeLeader:
    case Case::duplicate:
    case Case::bringToFront:
    case Case::sendToBack:
    case Case::deleteSelection:
    case Case::deselect:
        return false;
    }
    return false;
}

} // namespace

// MARK: Opening

void LiveAnnotationCanvasView::rightMouseDown(const QPointF& widgetPoint) {
    if (!isDrawingEnabled_)
        return;
    LiveContextMenuHost* host = contextMenuHost();
    if (!host)
        return;
    const std::optional<LiveContextMenuEnvironment> environment = host->contextMenuEnvironment(*this);
    if (!environment)
        return;
    const QPointer<LiveAnnotationCanvasView> self(this);
    // The menu takes the pointer: the release of a gesture still running would go to it.
    endStroke();
    if (isEditingText())
        commitTextEditing();

    const LiveContextMenuContext context = contextMenuContext(viewPointFromImage(widgetPoint), *environment);
    contextMenuPresenter_ =
        std::make_unique<LiveContextMenuPresenter>([self](const LiveContextMenuAction& action) {
            if (self)
                self->perform(action);
        });
    // The menu is no child of the canvas: a canvas ended while it is open must not take the
    // menu whose loop is still running with it.
    const std::unique_ptr<QMenu> menu = contextMenuPresenter_->menu(LiveContextMenu::nodes(context));
    menu->exec(mapToGlobal(widgetPoint.toPoint()));
    if (!self)
        return;
    contextMenuPresenter_.reset();
    if (LiveContextMenuHost* stillThere = contextMenuHost())
        stillThere->contextMenuDidClose(*this);
}

// MARK: The situation

LiveContextMenuContext
LiveAnnotationCanvasView::contextMenuContext(const QPointF& viewPoint,
                                             const LiveContextMenuEnvironment& environment) {
    using Target = LiveContextMenuContext::Target;
    const std::optional<QUuid> hitID = router_.elementAt(imagePointFromView(viewPoint));
    std::optional<LiveSizePreset> preset;
    std::optional<Target> target;
    if (!hitID) {
        clearSelection();
        const bool typeTool = tool_ == LiveAnnotationTool::text || tool_ == LiveAnnotationTool::step;
        const double base = typeTool ? fontSize_ : LiveAnnotationTools::defaultLineWidth(tool_);
        if (tool_ != LiveAnnotationTool::laser && tool_ != LiveAnnotationTool::eraser)
            preset = LiveSizePresets::matching(pendingSize(tool_), base);
        target = Target::canvas();
    } else {
        if (!allSelectedIDs().contains(*hitID)) {
            select(*hitID);
            requestFullRepaint();
        }
        LiveContextMenuContext::Selection selection;
        const QList<QUuid> ids = liveSelection();
        for (const QUuid& id : ids) {
            const AnnotationElement& element = document().elements.at(elementIndex(id));
            ++selection.count;
            selection.hasLeader = selection.hasLeader || hasLeader(element);
            selection.hasSizeableStroke = selection.hasSizeableStroke || liveTool(element.kind).has_value();
        }
        // The primary: the element of selectedID, else the topmost of the selection, so
        // that the choice does not depend on the set's order.
        int primaryIndex = selectedID() ? elementIndex(*selectedID()) : -1;
        if (primaryIndex < 0)
            for (const QUuid& id : ids)
                primaryIndex = std::max(primaryIndex, elementIndex(id));
        selection.hasEditableLabel =
            ids.size() == 1 && isTypeKind(document().elements.at(elementIndex(ids.first())).kind);
        if (primaryIndex >= 0) {
            const AnnotationElement& primary = document().elements.at(primaryIndex);
            if (isTypeKind(primary.kind)) {
                preset = LiveSizePresets::matching(primary.style.fontSize, fontSize_);
            } else if (const auto tool = liveTool(primary.kind)) {
                preset = LiveSizePresets::matching(primary.style.lineWidth,
                                                   LiveAnnotationTools::defaultLineWidth(*tool));
            }
        }
        target = Target::elements(selection);
    }
    return LiveContextMenuContext(*target, tool_, currentColor_, preset, hasStrokes(), canUndo(), canRedo(),
                                  environment);
}

// MARK: Carrying out

void LiveAnnotationCanvasView::perform(const LiveContextMenuAction& action) {
    using Case = LiveContextMenuAction::Case;
    if (belongsToHost(action.kind())) {
        // The host may end the canvas here: nothing of it is touched afterwards.
        if (LiveContextMenuHost* host = contextMenuHost())
            host->perform(action, *this);
        return;
    }
    // A run of nudges or wheel steps still open is its own step, before the chosen change:
    // recorded after it, the run's baseline would come back with the first undo.
    session_.endBurst();
    switch (action.kind()) {
    case Case::size:
        applySize(*action.asSize());
        break;
    case Case::undo:
        undo();
        break;
    case Case::redo:
        redo();
        break;
    case Case::clearScreen:
        clear();
        break;
    case Case::editLabel: {
        const std::optional<AnnotationElement> primary = session_.primaryElement();
        if (primary && primary->kind.is(AnnotationKind::Case::stepBadge))
            beginBadgeEditing(*primary);
        else if (primary && primary->kind.is(AnnotationKind::Case::text))
            beginTextEditing(*primary);
        break;
    }
    case Case::removeLeader:
        removeSelectedLeaders();
        break;
    case Case::duplicate:
        duplicateSelection();
        if (onDocumentChange)
            onDocumentChange();
        break;
    case Case::bringToFront:
        changeSelectionLayer(true, true);
        break;
    case Case::sendToBack:
        changeSelectionLayer(false, true);
        break;
    case Case::deleteSelection:
        deleteSelection();
        break;
    case Case::deselect:
        clearSelection();
        break;
    default:
        // The host's entries, handled above.
        break;
    }
}

void LiveAnnotationCanvasView::removeSelectedLeaders() {
    const QList<QUuid> ids = liveSelection();
    if (std::none_of(ids.begin(), ids.end(), [this](const QUuid& id) { return hasLeader(*element(id)); }))
        return;
    session_.applyStyleToSelection([](AnnotationElement& element) {
        if (hasLeader(element))
            LeaderSupport::removeLeader(element);
    });
    gestureChanged_ = true;
    if (onDocumentChange)
        onDocumentChange();
}
