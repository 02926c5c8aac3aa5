#pragma once
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationTool.h"
#include "annotation/Handle.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/CanvasInputRouter.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorDraftGesture.h"
#include "editor/session/EditorElementCommands.h"
#include "editor/session/EditorHandleGesture.h"
#include "editor/session/EditorMoveGesture.h"
#include "editor/session/EditorServices.h"
#include "editor/session/EditorStyleAdjuster.h"
#include "editor/session/EditorStyleDefaults.h"
#include "editor/session/EditorStyleMemory.h"
#include "editor/session/EditorStyleResets.h"
#include "editor/session/EditorStyleVisibility.h"
#include "editor/session/EditorTextEditSession.h"
#include "editor/session/EditorTranslateSession.h"
#include "editor/session/EditorWheelSteps.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class MosaicEngine;
class Clipboard;

// The editing state over one annotation document: tools and their remembered style,
// selection, undo history and the effect of the toolbar's style controls. It draws
// nothing; the canvas redraws when `onChange` is called; `changed` is emitted beside
// it for observers such as the toolbar, which also follows the property signals. `aboutToChange` fires before
// every assignment of a published property (also an unchanged one) and before every in-place change of the
// document. It owns the parts that do the work and hands them out: the toolbar and the canvas
// drive each part they use themselves (the document session's selection and history, moves,
// element commands, translation, style memory, adjustments, resets and visibility, inline
// edits, handle gestures, drafts, wheel steps). What spans several parts stays here: tool
// switches, the published state, and carrying out what the input router answers a press starts.
class AnnotationEditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(AnnotationTool tool READ tool WRITE setTool NOTIFY toolChanged)
    Q_PROPERTY(bool toolbarPlacedAbove READ toolbarPlacedAbove WRITE setToolbarPlacedAbove NOTIFY
                   toolbarPlacedAboveChanged)
    Q_PROPERTY(bool ocrMode READ ocrMode NOTIFY ocrModeChanged)
    Q_PROPERTY(bool translateMode READ translateMode NOTIFY translateModeChanged)
    Q_PROPERTY(int translateElapsedSeconds READ translateElapsedSeconds NOTIFY translateElapsedSecondsChanged)
    Q_PROPERTY(QString translateProviderID READ translateProviderID NOTIFY translateProviderIDChanged)
    Q_PROPERTY(RGBAColor strokeColor READ strokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(double mosaicBlockSize READ mosaicBlockSize NOTIFY mosaicBlockSizeChanged)
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(double magnifierZoom READ magnifierZoom NOTIFY magnifierZoomChanged)
    Q_PROPERTY(bool dashed READ dashed NOTIFY dashedChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled NOTIFY shadowEnabledChanged)
    Q_PROPERTY(bool outlineEnabled READ outlineEnabled NOTIFY outlineEnabledChanged)
    Q_PROPERTY(bool fillEnabled READ fillEnabled NOTIFY fillEnabledChanged)
    Q_PROPERTY(double textFontSize READ textFontSize NOTIFY textFontSizeChanged)
    Q_PROPERTY(double watermarkAngle READ watermarkAngle NOTIFY watermarkAngleChanged)
    Q_PROPERTY(double watermarkOpacity READ watermarkOpacity NOTIFY watermarkOpacityChanged)
    Q_PROPERTY(double watermarkSpacing READ watermarkSpacing NOTIFY watermarkSpacingChanged)
    Q_PROPERTY(double spotlightVeilOpacity READ spotlightVeilOpacity NOTIFY spotlightVeilOpacityChanged)
    Q_PROPERTY(double elementOpacity READ elementOpacity NOTIFY elementOpacityChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)

public:
    using OCRState = EditorTranslateSession::OCRState;
    using TranslateState = EditorTranslateSession::TranslateState;
    using EffectIntensityKind = EditorStyleVisibility::EffectIntensityKind;
    using Range = EditorStyleDefaults::Range;

    // Fixed defaults of the style memory.
    static constexpr double defaultTextFontSize = EditorStyleDefaults::textFontSize;
    static constexpr double defaultStepBadgeFontSize = EditorStyleDefaults::stepBadgeFontSize;
    static constexpr double defaultWatermarkAngle = EditorStyleDefaults::watermarkAngle;
    static constexpr double defaultWatermarkOpacity = EditorStyleDefaults::watermarkOpacity;
    static constexpr double defaultWatermarkSpacing = EditorStyleDefaults::watermarkSpacing;
    static constexpr Range watermarkOpacityRange = EditorStyleDefaults::watermarkOpacityRange;
    static constexpr double defaultSpotlightVeilOpacity = EditorStyleDefaults::spotlightVeilOpacity;
    static constexpr Range spotlightVeilRange = EditorStyleDefaults::spotlightVeilRange;
    static constexpr double maxCornerRadius = EditorStyleDefaults::maxCornerRadius;

    static constexpr int undoLimit = EditorDocumentSession::undoLimit;
    static constexpr double burstSeconds = EditorDocumentSession::burstSeconds;

    // No store: the one in the services' storage (or the built-in defaults) is loaded.
    AnnotationEditorController(AnnotationDocument document, EditorServices services,
                               std::optional<AnnotationStyleStore> styleStore = std::nullopt,
                               bool persistsDefaults = true, QObject* parent = nullptr);
    ~AnnotationEditorController() override;

    // Published state.
    const AnnotationDocument& document() const { return session_->document(); }
    AnnotationTool tool() const { return style_->tool(); }
    void setTool(AnnotationTool tool);
    bool toolbarPlacedAbove() const { return toolbarPlacedAbove_; }
    void setToolbarPlacedAbove(bool above);
    bool ocrMode() const { return translate_->ocrMode(); }
    bool translateMode() const { return translate_->translateMode(); }
    int translateElapsedSeconds() const { return translate_->translateElapsedSeconds(); }
    QString translateProviderID() const { return translate_->translateProviderID(); }
    RGBAColor strokeColor() const { return style_->strokeColor(); }
    double lineWidth() const { return style_->lineWidth(); }
    double mosaicBlockSize() const { return style_->mosaicBlockSize(); }
    double blurRadius() const { return style_->blurRadius(); }
    double magnifierZoom() const { return style_->magnifierZoom(); }
    bool dashed() const { return style_->dashed(); }
    bool shadowEnabled() const { return style_->shadowEnabled(); }
    bool outlineEnabled() const { return style_->outlineEnabled(); }
    bool fillEnabled() const { return style_->fillEnabled(); }
    double textFontSize() const { return style_->textFontSize(); }
    double watermarkAngle() const { return style_->watermarkAngle(); }
    double watermarkOpacity() const { return style_->watermarkOpacity(); }
    double watermarkSpacing() const { return style_->watermarkSpacing(); }
    double spotlightVeilOpacity() const { return style_->spotlightVeilOpacity(); }
    double elementOpacity() const { return style_->elementOpacity(); }
    std::optional<QUuid> selectedID() const { return session_->selectedID(); }
    void setSelectedID(std::optional<QUuid> id) { session_->setSelectedID(id); }
    QSet<QUuid> coSelectedIDs() const { return session_->coSelectedIDs(); }
    void setCoSelectedIDs(const QSet<QUuid>& ids) { session_->setCoSelectedIDs(ids); }
    bool canUndo() const { return session_->canUndo(); }
    bool canRedo() const { return session_->canRedo(); }

    // Host-set fields.
    std::function<void()> onChange = [] {};
    std::function<bool()> onCopyAllRecognizedText;
    bool supportsOCR = false;
    bool supportsTranslation = false;
    bool allowsCropTool = true;
    bool spacePanActive = false;

    // The session parts the toolbar and the canvas drive directly. The document session holds
    // the elements, the selection (the co-selected ids, then the primary) and the undo history;
    // the moves select all, move and nudge the selection and run the marquee; the element
    // commands delete, duplicate, copy, paste, layer, insert and flatten; the translation part
    // runs text recognition and the translate row; the style memory holds the tool's style.
    EditorDocumentSession& session() { return *session_; }
    const EditorDocumentSession& session() const { return *session_; }
    EditorMoveGesture& moves() { return *moves_; }
    const EditorMoveGesture& moves() const { return *moves_; }
    EditorElementCommands& elementCommands() { return *commands_; }
    const EditorElementCommands& elementCommands() const { return *commands_; }
    EditorTranslateSession& translation() { return *translate_; }
    const EditorTranslateSession& translation() const { return *translate_; }
    const EditorStyleMemory& styles() const { return *style_; }

    // Pointer gestures and drafts. Points are base-image pixels, y down.
    using TextEditRequest = EditorTextEditSession::TextEditRequest;
    static constexpr double minimumCropSide = EditorDraftGesture::minimumCropSide;
    static constexpr double minimumDraftSize = EditorDraftGesture::minimumDraftSize;
    // What a press starts is the router's answer; the canvas asks it with the handles it shows
    // and hands the answer back here for what it does not carry out itself.
    const CanvasInputRouter& inputRouter() const { return *router_; }
    void pointerDown(const QPointF& point, bool constrained, bool fromCenter, bool additive);
    void pointerDown(const PressAnswer& answer, const QPointF& point, bool constrained, bool fromCenter);
    void pointerDragged(const QPointF& point, bool constrained, bool fromCenter);
    void pointerUp();
    std::optional<TextEditRequest> promoteTextDraftToEdit();

    // Inline edits of texts, badge labels and the watermark: the canvas drives the part.
    EditorTextEditSession& textEditing() { return *textEdit_; }
    const EditorTextEditSession& textEditing() const { return *textEdit_; }
    using BadgeEditRequest = EditorTextEditSession::BadgeEditRequest;
    using WatermarkEditRequest = EditorTextEditSession::WatermarkEditRequest;
    bool isEditingText() const { return textEdit_->editingText().has_value(); }
    bool isEditingBadge() const { return textEdit_->editingBadge().has_value(); }
    bool isEditingWatermark() const { return textEdit_->editingWatermark().has_value(); }

    // Handle gestures on the primary element, drafts and wheel steps: the canvas drives the parts.
    EditorHandleGesture& handleGesture() { return *handles_; }
    EditorDraftGesture& draftGesture() { return *drafts_; }
    const EditorDraftGesture& draftGesture() const { return *drafts_; }
    EditorWheelSteps& wheelSteps() { return *wheel_; }
    static constexpr double draftCurveInterval = EditorDraftGesture::draftCurveInterval;
    static constexpr double draftCurveEasing = EditorDraftGesture::draftCurveEasing;

    // The style controls' parts, which the toolbar and the canvas drive directly: the
    // adjustments of colour, fill, width, outline, shadow, dash, opacity, effect intensity and
    // the watermark; the resets to the defaults; which controls show.
    EditorStyleAdjuster& styleAdjuster() { return *adjuster_; }
    const EditorStyleAdjuster& styleAdjuster() const { return *adjuster_; }
    EditorStyleResets& styleResets() { return *resets_; }
    const EditorStyleVisibility& styleVisibility() const { return *visibility_; }
    static constexpr double colorCommitSeconds = EditorDocumentSession::colorCommitSeconds;
    static constexpr Range outlineWidthRange = EditorStyleAdjuster::outlineWidthRange;
    static constexpr Range shadowRadiusRange = EditorStyleAdjuster::shadowRadiusRange;
    static constexpr Range dashLengthRange = EditorStyleAdjuster::dashLengthRange;
    // Writes the crop rectangle in place, for a host that edits the crop with its own
    // chrome: one document change, no undo step.
    void setCropRectInPlace(std::optional<QRectF> rect) {
        session_->changeDocument([&](AnnotationDocument& document) { document.cropRect = rect; });
    }

    // Text recognition and translate modes.
    void toggleOCRMode();
    void toggleTranslate();
    bool translationsShown() const {
        return translate_->hasTranslations() && !translate_->translationsHidden();
    }

    // Key steps.
    void cycleColor(bool backward);

    // Element commands.
    static constexpr QSizeF copyOffset = EditorElementCommands::copyOffset;

    // Undo.
    void performUndo() { session_->restore(false); }
    void performRedo() { session_->restore(true); }

    // Tools and their memory.
    void handleToolTap(AnnotationTool tool);
    QList<RGBAColor> availableColors() const;
    double activeToolDefaultFontSize() const {
        return EditorStyleDefaults::fontSize(style_->styleStateTool());
    }

    // Style controls.
    void setCensorBlur(bool blur);

signals:
    // Emitted right after each `onChange` call.
    void changed();
    void aboutToChange();
    void documentChanged();
    void toolChanged(AnnotationTool tool);
    void toolbarPlacedAboveChanged(bool above);
    void ocrModeChanged(bool on);
    void ocrStateChanged();
    void translateModeChanged(bool on);
    void translateStateChanged();
    void translateElapsedSecondsChanged(int seconds);
    void lastTranslationPairChanged();
    void dictionaryChanged();
    void translateProviderIDChanged(const QString& id);
    void strokeColorChanged(const RGBAColor& color);
    void lineWidthChanged(double width);
    void mosaicBlockSizeChanged(double size);
    void blurRadiusChanged(double radius);
    void magnifierZoomChanged(double zoom);
    void dashedChanged(bool on);
    void shadowEnabledChanged(bool on);
    void outlineEnabledChanged(bool on);
    void fillEnabledChanged(bool on);
    void textFontSizeChanged(double size);
    void watermarkAngleChanged(double degrees);
    void watermarkOpacityChanged(double opacity);
    void watermarkSpacingChanged(double spacing);
    void spotlightVeilOpacityChanged(double opacity);
    void elementOpacityChanged(double opacity);
    void selectedIDChanged();
    void coSelectedIDsChanged();
    void canUndoChanged(bool can);
    void canRedoChanged(bool can);

private:
    // Calls `onChange`, then emits `changed`.
    void didChange();
    // The tool switch with what follows it: the selection goes unless kept, the style
    // memory shows the new tool's values and text recognition ends.
    void toolSwitched(AnnotationTool previous, AnnotationTool next);
    void pressOnElement(const PressAnswer& answer, const QPointF& point);
    void startMove(const QUuid& id, const QPointF& point);
    void forwardSignals();

    EditorServices services_;
    std::unique_ptr<EditorDocumentSession> session_;
    std::unique_ptr<CanvasInputRouter> router_;
    std::unique_ptr<EditorStyleMemory> style_;
    std::unique_ptr<EditorStyleVisibility> visibility_;
    std::unique_ptr<EditorStyleAdjuster> adjuster_;
    std::unique_ptr<EditorStyleResets> resets_;
    std::unique_ptr<EditorWheelSteps> wheel_;
    std::unique_ptr<EditorElementCommands> commands_;
    std::unique_ptr<EditorDraftGesture> drafts_;
    std::unique_ptr<EditorMoveGesture> moves_;
    std::unique_ptr<EditorHandleGesture> handles_;
    std::unique_ptr<EditorTextEditSession> textEdit_;
    std::unique_ptr<EditorTranslateSession> translate_;
    bool toolbarPlacedAbove_ = false;
    bool keepSelectionOnToolChange_ = false;
    struct ToolTap {
        AnnotationTool tool;
        double time;
    };
    std::optional<ToolTap> lastToolTap_;
};
