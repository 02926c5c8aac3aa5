// The editor controller owns its parts and wires them together; what each does lives in
// its part. What a press starts is the input router's answer; carrying it out, the drags and
// releases that follow and tool switches are done here, as they span several parts.
#include "editor/session/AnnotationEditorController.h"

#include "editor/session/RecentAnnotationColors.h"

#include <QGuiApplication>
#include <QStyleHints>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

AnnotationEditorController::AnnotationEditorController(AnnotationDocument document, EditorServices services,
                                                       std::optional<AnnotationStyleStore> styleStore,
                                                       bool persistsDefaults, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    constexpr SurfaceRules rules = SurfaceRules::editor();
    session_ = std::make_unique<EditorDocumentSession>(
        std::move(document), services_.scheduler, [this] { didChange(); },
        EditorDocumentSession::SelectionOnRestore::dropPrimary, rules.bursts);
    router_ = std::make_unique<CanvasInputRouter>(*session_, rules);
    style_ = std::make_unique<EditorStyleMemory>(*session_, services_.styleStorage, persistsDefaults);
    session_->onColorGestureCommit = [this] { style_->persist(); };
    visibility_ = std::make_unique<EditorStyleVisibility>(*session_, *style_);
    adjuster_ = std::make_unique<EditorStyleAdjuster>(*session_, *style_, *visibility_);
    resets_ = std::make_unique<EditorStyleResets>(*session_, *style_);
    wheel_ = std::make_unique<EditorWheelSteps>(*session_, *style_);
    commands_ = std::make_unique<EditorElementCommands>(*session_, rules.commands);
    drafts_ = std::make_unique<EditorDraftGesture>(*session_, style_.get(), rules.drafts);
    moves_ = std::make_unique<EditorMoveGesture>(*session_, style_.get(), rules.moves);
    handles_ = std::make_unique<EditorHandleGesture>(*session_, style_.get(), rules.handles);
    textEdit_ = std::make_unique<EditorTextEditSession>(*session_, style_.get(), rules.textEdits);
    translate_ = std::make_unique<EditorTranslateSession>(*session_, *visibility_, services_.translation,
                                                          services_.language, [this] {
                                                              if (style_->tool() != Tool::select)
                                                                  setTool(Tool::select);
                                                          });
    forwardSignals();
    style_->load(styleStore ? *styleStore : style_->stored());
}

// Each part cancels its own pending work as it goes.
AnnotationEditorController::~AnnotationEditorController() = default;

void AnnotationEditorController::forwardSignals() {
    using C = AnnotationEditorController;
    const auto* s = session_.get();
    connect(s, &EditorDocumentSession::aboutToChange, this, &C::aboutToChange);
    connect(s, &EditorDocumentSession::documentChanged, this, &C::documentChanged);
    connect(s, &EditorDocumentSession::selectedIDChanged, this, &C::selectedIDChanged);
    connect(s, &EditorDocumentSession::coSelectedIDsChanged, this, &C::coSelectedIDsChanged);
    connect(s, &EditorDocumentSession::canUndoChanged, this, &C::canUndoChanged);
    connect(s, &EditorDocumentSession::canRedoChanged, this, &C::canRedoChanged);
    const auto* m = style_.get();
    connect(m, &EditorStyleMemory::aboutToChange, this, &C::aboutToChange);
    connect(m, &EditorStyleMemory::toolChanged, this, &C::toolChanged);
    connect(m, &EditorStyleMemory::strokeColorChanged, this, &C::strokeColorChanged);
    connect(m, &EditorStyleMemory::lineWidthChanged, this, &C::lineWidthChanged);
    connect(m, &EditorStyleMemory::mosaicBlockSizeChanged, this, &C::mosaicBlockSizeChanged);
    connect(m, &EditorStyleMemory::blurRadiusChanged, this, &C::blurRadiusChanged);
    connect(m, &EditorStyleMemory::magnifierZoomChanged, this, &C::magnifierZoomChanged);
    connect(m, &EditorStyleMemory::dashedChanged, this, &C::dashedChanged);
    connect(m, &EditorStyleMemory::shadowEnabledChanged, this, &C::shadowEnabledChanged);
    connect(m, &EditorStyleMemory::outlineEnabledChanged, this, &C::outlineEnabledChanged);
    connect(m, &EditorStyleMemory::fillEnabledChanged, this, &C::fillEnabledChanged);
    connect(m, &EditorStyleMemory::textFontSizeChanged, this, &C::textFontSizeChanged);
    connect(m, &EditorStyleMemory::watermarkAngleChanged, this, &C::watermarkAngleChanged);
    connect(m, &EditorStyleMemory::watermarkOpacityChanged, this, &C::watermarkOpacityChanged);
    connect(m, &EditorStyleMemory::watermarkSpacingChanged, this, &C::watermarkSpacingChanged);
    connect(m, &EditorStyleMemory::spotlightVeilOpacityChanged, this, &C::spotlightVeilOpacityChanged);
    connect(m, &EditorStyleMemory::elementOpacityChanged, this, &C::elementOpacityChanged);
    const auto* t = translate_.get();
    connect(t, &EditorTranslateSession::aboutToChange, this, &C::aboutToChange);
    connect(t, &EditorTranslateSession::ocrModeChanged, this, &C::ocrModeChanged);
    connect(t, &EditorTranslateSession::ocrStateChanged, this, &C::ocrStateChanged);
    connect(t, &EditorTranslateSession::translateModeChanged, this, &C::translateModeChanged);
    connect(t, &EditorTranslateSession::translateStateChanged, this, &C::translateStateChanged);
    connect(t, &EditorTranslateSession::translateElapsedSecondsChanged, this,
            &C::translateElapsedSecondsChanged);
    connect(t, &EditorTranslateSession::lastTranslationPairChanged, this, &C::lastTranslationPairChanged);
    connect(t, &EditorTranslateSession::dictionaryChanged, this, &C::dictionaryChanged);
    connect(t, &EditorTranslateSession::translateProviderIDChanged, this, &C::translateProviderIDChanged);
}

void AnnotationEditorController::didChange() {
    onChange();
    emit changed();
}

// MARK: Tools

void AnnotationEditorController::setTool(AnnotationTool tool) {
    const auto previous = style_->tool();
    style_->assignTool(tool);
    if (previous != tool)
        toolSwitched(previous, tool);
}

void AnnotationEditorController::toolSwitched(AnnotationTool previous, AnnotationTool next) {
    if (!keepSelectionOnToolChange_ && session_->hasSelection()) {
        session_->setSelectedID(std::nullopt);
        session_->setCoSelectedIDs({});
        didChange();
    }
    style_->toolSwitched(previous, next);
    translate_->leaveOCRMode();
}

void AnnotationEditorController::handleToolTap(AnnotationTool tool) {
    const double now = services_.scheduler.now();
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    if (lastToolTap_ && lastToolTap_->tool == tool && now - lastToolTap_->time <= interval) {
        lastToolTap_.reset();
        setTool(tool);
        resets_->resetToolToDefault(tool);
        return;
    }
    lastToolTap_ = ToolTap{tool, now};
    setTool(tool == style_->tool() ? Tool::select : tool);
}

void AnnotationEditorController::setCensorBlur(bool blur) {
    if (session_->hasSelection()) {
        session_->applyStyleToSelection([blur](AnnotationElement& e) {
            if (blur && e.kind.is(Kind::mosaic))
                e.kind = AnnotationKind::blur();
            else if (!blur && e.kind.is(Kind::blur))
                e.kind = AnnotationKind::mosaic();
        });
    }
    keepSelectionOnToolChange_ = session_->hasSelection();
    setTool(blur ? Tool::blur : Tool::mosaic);
    keepSelectionOnToolChange_ = false;
    if (const auto selected = session_->primaryElement())
        style_->syncStyleControls(*selected);
    style_->persist();
}

void AnnotationEditorController::setToolbarPlacedAbove(bool above) {
    emit aboutToChange();
    toolbarPlacedAbove_ = above;
    emit toolbarPlacedAboveChanged(toolbarPlacedAbove_);
}

QList<RGBAColor> AnnotationEditorController::availableColors() const {
    return EditorStyleMemory::availableColors(RecentAnnotationColors::shared().colors());
}

void AnnotationEditorController::cycleColor(bool backward) {
    adjuster_->cycleColor(backward, availableColors());
}

// MARK: Pointer gestures

void AnnotationEditorController::pointerDown(const QPointF& point, bool constrained, bool fromCenter,
                                             bool additive) {
    PressInput input;
    input.point = point;
    input.viewPoint = point;
    input.additive = additive;
    input.drawsOverElements = style_->tool() == Tool::crop;
    pointerDown(router_->pressAt(input), point, constrained, fromCenter);
}

void AnnotationEditorController::pointerDown(const PressAnswer& answer, const QPointF& point,
                                             bool constrained, bool fromCenter) {
    drafts_->setModifiers(constrained, fromCenter);
    session_->beginGesture();
    moves_->resetAxis();

    switch (answer.start) {
    case PressStart::lensPan:
    case PressStart::selectAndMove:
    case PressStart::deselect:
        pressOnElement(answer, point);
        return;
    case PressStart::marquee:
        moves_->startMarquee(point);
        didChange();
        return;
    case PressStart::textEdit:
    case PressStart::badgeEdit:
    case PressStart::handle:
    case PressStart::draft:
        break;
    }
    session_->setSelectedID(std::nullopt);
    session_->setCoSelectedIDs({});
    drafts_->begin(style_->tool(), point);
    didChange();
}

void AnnotationEditorController::pressOnElement(const PressAnswer& answer, const QPointF& point) {
    const QUuid id = *answer.element;
    const auto pressed = session_->element(id);
    if (!pressed) {
        didChange();
        return;
    }
    if (answer.start == PressStart::lensPan) {
        session_->setCoSelectedIDs({});
        session_->setSelectedID(id);
        handles_->startLensPan(id, point);
        style_->syncStyleControls(*pressed);
        didChange();
        return;
    }
    if (answer.takesElementTool) {
        session_->setCoSelectedIDs({});
        if (const auto owner = EditorStyleDefaults::toolFor(pressed->kind); owner && *owner != style_->tool())
            setTool(*owner);
    } else if (!session_->pressSelect(id, answer.additive)) {
        // Ctrl took it out of the selection; the style controls stay.
        didChange();
        return;
    }
    startMove(id, point);
}

void AnnotationEditorController::startMove(const QUuid& id, const QPointF& point) {
    session_->setSelectedID(id);
    moves_->beginSelectionMove(point);
    if (auto e = session_->element(id))
        style_->syncStyleControls(*e);
    didChange();
}

void AnnotationEditorController::pointerDragged(const QPointF& point, bool constrained, bool fromCenter) {
    drafts_->setModifiers(constrained, fromCenter);
    if (handles_->panLensTo(point)) {
        didChange();
        return;
    }
    if (moves_->isMovingWatermark()) {
        moves_->watermarkMoveStep(point, constrained);
        return;
    }
    if (moves_->isMarqueeSelecting()) {
        moves_->updateMarquee(point);
        return;
    }
    if (drafts_->drag(point)) {
        didChange();
        return;
    }
    moves_->moveStep(point, constrained);
    didChange();
}

void AnnotationEditorController::pointerUp() {
    if (moves_->isMarqueeSelecting())
        moves_->endMarquee();
    handles_->endLensPan();
    if (handles_->isResizing())
        handles_->endResize();
    else
        drafts_->finishShape();
    drafts_->simplifyFreehand();
    drafts_->finishCurveAnimation();
    session_->commitGesture();
    if (const auto draft = drafts_->takeFinishedDraft())
        session_->setSelectedID(draft);
    moves_->clearMoveState();
    didChange();
}

std::optional<AnnotationEditorController::TextEditRequest>
AnnotationEditorController::promoteTextDraftToEdit() {
    const auto draft = drafts_->takeTextDraft();
    if (!draft)
        return std::nullopt;
    textEdit_->adoptTextDraft(draft->id);
    session_->setSelectedID(draft->id);
    didChange();
    return TextEditRequest{QString(), *draft->geometry.asPoint(), draft->style.fontSize};
}

// MARK: Modes

void AnnotationEditorController::toggleOCRMode() {
    if (supportsOCR)
        translate_->toggleOCRMode();
}

void AnnotationEditorController::toggleTranslate() {
    if (supportsTranslation)
        translate_->toggleTranslate();
}
