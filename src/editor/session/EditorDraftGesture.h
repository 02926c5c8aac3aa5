#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationTool.h"
#include "annotation/DraftBendGesture.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// Where the editor window and the live canvas draw differently.
struct EditorDraftRules {
    // A new step badge is selected at its press; the live canvas selects nothing it draws.
    bool selectsNewBadge = true;
    // A badge grows a leader once its tip is more than this from the centre (on the live
    // canvas at this distance already), and the leader bends while drawn; on the live canvas
    // it stays straight.
    double badgeLeaderMinimum = 3;
    bool badgeLeaderAtMinimum = false;
    bool badgeLeaderBends = true;
    // Shapes are rebuilt by the tool that draws their kind; on the live canvas by the
    // surface's current tool (see surfaceTool), and not at all while that tool draws no shapes.
    bool rebuildsWithSurfaceTool = false;
    // A rectangle narrower or lower than the minimum is dropped; on the live canvas only one
    // that is both.
    bool dropsRectWithOneShortSide = true;
    // Finished strokes are thinned by this tolerance; the editor keeps highlighter strokes as
    // drawn, the live canvas thins them too.
    double strokeSimplifyTolerance = 3;
    bool simplifiesHighlighter = false;
    // A dropped draft takes the document back to the press, so the gesture leaves no trace at
    // all (the live canvas counts any draft as a change); the editor removes the element and
    // compares documents at the release.
    bool dropRevertsToPress = false;

    static EditorDraftRules editor() { return {}; }
    static EditorDraftRules live() { return {false, 12, true, false, true, false, 0.75, true, true}; }
};

// The pointer gesture that makes something new: the draft of an element while it is drawn
// (with the eased bend of an arrow or leader), a text draft, and the crop rectangle.
class EditorDraftGesture : public QObject {
    Q_OBJECT

public:
    static constexpr double minimumCropSide = 4;
    static constexpr double minimumDraftSize = 3;
    static constexpr double draftCurveInterval = 1.0 / 60;
    static constexpr double draftCurveEasing = 0.22;

    // Text drafts and a press without a style take the style controls' style; a surface
    // without them (the live canvas) passes none and gives each press its style.
    EditorDraftGesture(EditorDocumentSession& session, EditorStyleMemory* style,
                       EditorDraftRules rules = EditorDraftRules::editor());
    ~EditorDraftGesture() override;

    // The tool the surface draws with now, for rules that rebuild shapes by it.
    std::function<std::optional<AnnotationTool>()> surfaceTool;
    // Wraps each step of the bend's easing; without it a step publishes the session's change.
    std::function<void(const std::function<void()>& step)> curveStepper;

    std::optional<QUuid> activeDraftID() const { return draftID_; }
    bool isCropping() const { return cropStart_.has_value(); }
    void setModifiers(bool constrained, bool fromCenter);
    // Starts what the tool draws at the point, if anything.
    void begin(AnnotationTool tool, const QPointF& point);
    void begin(AnnotationTool tool, const QPointF& point, const AnnotationStyle& style);
    // False when no crop or draft is running.
    bool drag(const QPointF& point);
    // Drops a crop or draft too small to keep.
    void finishShape();
    void simplifyFreehand();
    // Settles the bend at its target.
    void finishCurveAnimation();
    // The draft that ends with the gesture, if it still exists; the draft is over.
    std::optional<QUuid> takeFinishedDraft();
    void beginTextDraft(const QPointF& anchor);
    // The text draft, if one is running, ended so that an edit can take it over.
    std::optional<AnnotationElement> takeTextDraft();
    QString nextStepLabel() const;

private:
    // The live canvas's tests reach the bend's easing through it.
    friend struct LiveCanvasTestAccess;

    void updateDraft(const QUuid& id, const QPointF& start, const QPointF& current);
    void resetCurveGesture(const QPointF& point);
    bool tooSmall(const Geometry& geometry) const;
    void ensureCurveAnimation();
    void stepCurveAnimation();
    bool bendsWhileDrawn(const QUuid& id) const;

    EditorDocumentSession& session_;
    EditorStyleMemory* style_;
    EditorDraftRules rules_;
    bool constrained_ = false;
    bool fromCenter_ = false;
    std::optional<QUuid> draftID_;
    std::optional<QPointF> draftStart_;
    AnnotationTool draftTool_ = AnnotationTool::select;
    std::optional<QPointF> cropStart_;
    DraftBendGesture bendGesture_;
    double curveTarget_ = 0;
    double curveDisplayed_ = 0;
    ScheduledWork curveAnimation_;
};
