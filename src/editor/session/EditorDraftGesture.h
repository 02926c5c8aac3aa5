#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationTool.h"
#include "annotation/DraftBendGesture.h"
#include "editor/session/SurfaceRules.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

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
    EditorDraftGesture(EditorDocumentSession& session, EditorStyleMemory* style, EditorDraftRules rules = {});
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
