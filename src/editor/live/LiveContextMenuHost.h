#pragma once
// What the owner of a live canvas (a recording's drawing overlay, presentation mode) takes
// part in the canvas's context menu with. The canvas keeps its host weakly.
#include "editor/live/LiveContextMenu.h"

#include <optional>

class LiveAnnotationCanvasView;

class LiveContextMenuHost {
public:
    virtual ~LiveContextMenuHost() = default;

    // What the host offers for a menu on this canvas now; none: no menu is shown.
    virtual std::optional<LiveContextMenuEnvironment>
    contextMenuEnvironment(LiveAnnotationCanvasView& canvas) = 0;
    // Carries out a chosen action that the canvas leaves to its host.
    virtual void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) = 0;
    // Told after the menu has closed, whether or not anything was chosen.
    virtual void contextMenuDidClose(LiveAnnotationCanvasView& canvas) { Q_UNUSED(canvas); }
};
