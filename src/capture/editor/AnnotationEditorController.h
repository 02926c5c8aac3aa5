#pragma once
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationTool.h"
#include "annotation/DraftBendGesture.h"
#include "annotation/Handle.h"
#include "annotation/UndoStack.h"
#include "capture/editor/AnnotationStyleStore.h"
#include "capture/editor/EditorTranslationPipeline.h"
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/CancellationToken.h"
#include "core/translation/TranslationLanguagePair.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class MosaicEngine;
class Pasteboard;

// The editing state over one annotation document: tools and their remembered style,
// selection, undo history and the effect of the toolbar's style controls. It draws
// nothing; the canvas redraws when `onChange` is called, the toolbar follows the
// property signals. `aboutToChange` fires before every assignment of a published
// property (also an unchanged one) and before every in-place change of the document.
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
    struct OCRState {
        enum class Case { idle, running, ready };
        Case state = Case::idle;
        bool hasText = false;
        friend bool operator==(const OCRState&, const OCRState&) = default;
    };
    struct TranslateState {
        enum class Case { idle, running, ready, needsLanguagePack, failed };
        Case state = Case::idle;
        int count = 0;
        int overflow = 0;
        QString pairLabel;
        QString engine;
        std::optional<QString> source;
        QString target;
        QString message;
        friend bool operator==(const TranslateState&, const TranslateState&) = default;
    };
    enum class EffectIntensityKind { mosaic, blur, magnifier };
    struct Range {
        double lowerBound;
        double upperBound;
        double clamp(double value) const;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // Fixed defaults of the style memory.
    static const QHash<AnnotationTool, double>& defaultToolWidths();
    static constexpr double defaultTextFontSize = 40;
    static constexpr double defaultStepBadgeFontSize = 32;
    static double defaultFontSize(AnnotationTool tool);
    static constexpr double defaultWatermarkAngle = -45;
    static constexpr double defaultWatermarkOpacity = 0.25;
    static constexpr double defaultWatermarkSpacing = 1.0;
    static constexpr Range watermarkOpacityRange{0.01, 1.0};
    static constexpr double defaultSpotlightVeilOpacity = 0.5;
    static constexpr Range spotlightVeilRange{0.1, 0.95};
    static constexpr double maxCornerRadius = 100000;
    static bool defaultOutline(AnnotationTool tool);
    static bool defaultShadow(AnnotationTool tool);
    static QList<RGBAColor> colorPalette();
    static bool supportsOpacity(AnnotationTool tool);
    static bool supportsOpacity(const AnnotationKind& kind);
    static std::optional<AnnotationTool> toolFor(const AnnotationKind& kind);

    static constexpr int undoLimit = 100;
    static constexpr double burstSeconds = 0.6;

    // No store: the stored one (or the built-in defaults) is loaded.
    explicit AnnotationEditorController(AnnotationDocument document,
                                        std::optional<AnnotationStyleStore> styleStore = std::nullopt,
                                        bool persistsDefaults = true, QObject* parent = nullptr);
    ~AnnotationEditorController() override;

    // Published state.
    const AnnotationDocument& document() const { return document_; }
    AnnotationTool tool() const { return tool_; }
    void setTool(AnnotationTool tool);
    bool toolbarPlacedAbove() const { return toolbarPlacedAbove_; }
    void setToolbarPlacedAbove(bool above);
    bool ocrMode() const { return ocrMode_; }
    OCRState ocrState() const { return ocrState_; }
    bool translateMode() const { return translateMode_; }
    TranslateState translateState() const { return translateState_; }
    int translateElapsedSeconds() const { return translateElapsedSeconds_; }
    std::optional<TranslationLanguagePair> lastTranslationPair() const { return lastTranslationPair_; }
    std::optional<DictionaryEntry> dictionary() const { return dictionary_; }
    QString translateProviderID() const { return translateProviderID_; }
    RGBAColor strokeColor() const { return strokeColor_; }
    double lineWidth() const { return lineWidth_; }
    double mosaicBlockSize() const { return mosaicBlockSize_; }
    double blurRadius() const { return blurRadius_; }
    double magnifierZoom() const { return magnifierZoom_; }
    bool dashed() const { return dashed_; }
    bool shadowEnabled() const { return shadowEnabled_; }
    bool outlineEnabled() const { return outlineEnabled_; }
    bool fillEnabled() const { return fillEnabled_; }
    double textFontSize() const { return textFontSize_; }
    double watermarkAngle() const { return watermarkAngle_; }
    double watermarkOpacity() const { return watermarkOpacity_; }
    double watermarkSpacing() const { return watermarkSpacing_; }
    double spotlightVeilOpacity() const { return spotlightVeilOpacity_; }
    double elementOpacity() const { return elementOpacity_; }
    std::optional<QUuid> selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<QUuid> id);
    QSet<QUuid> coSelectedIDs() const { return coSelectedIDs_; }
    void setCoSelectedIDs(const QSet<QUuid>& ids);
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }

    // Host-set fields.
    std::function<void()> onChange = [] {};
    std::function<bool()> onCopyAllRecognizedText;
    // The recent colours offered after the palette, newest first.
    std::function<QList<RGBAColor>()> recentColors;
    bool supportsOCR = false;
    bool supportsTranslation = false;
    bool allowsCropTool = true;
    bool spacePanActive = false;

    // The co-selected ids, then the primary.
    QList<QUuid> allSelectedIDs() const;
    std::optional<AnnotationElement> element(const QUuid& id) const;

    // Selection.
    void clearSelection();
    void selectAll();
    // Anchors a move of the selection at the point; false when nothing is selected.
    bool beginSelectionMove(const QPointF& point);
    // The total drag offset, locked to one axis while constrained.
    QSizeF lockedMoveOffset(const QSizeF& offset, bool constrained);
    bool isMarqueeSelecting() const { return marqueeStart_.has_value(); }
    std::optional<QRectF> marqueeRect() const { return marqueeRect_; }

    // Pointer gestures and drafts. Points are base-image pixels, y down.
    struct TextEditRequest {
        QString text;
        QPointF anchor;
        double fontSize = 0;
        friend bool operator==(const TextEditRequest&, const TextEditRequest&) = default;
    };
    static constexpr double hitTolerance = 6;
    static constexpr double minimumCropSide = 4;
    static constexpr double minimumDraftSize = 3;
    void pointerDown(const QPointF& point, bool constrained, bool fromCenter, bool additive);
    void pointerDragged(const QPointF& point, bool constrained, bool fromCenter);
    void pointerUp();
    void beginTextDraft(const QPointF& anchor);
    std::optional<TextEditRequest> promoteTextDraftToEdit();
    QString nextStepLabel() const;
    std::optional<QUuid> activeDraftID() const { return draftID_; }
    bool isMovingWatermark() const { return watermarkMove_.has_value(); }

    // Inline edits of texts, badge labels and the watermark.
    struct BadgeEditRequest {
        QString text;
        QPointF center;
        double radius = 0;
        friend bool operator==(const BadgeEditRequest&, const BadgeEditRequest&) = default;
    };
    struct WatermarkEditRequest {
        QString text;
        double fontSize = 0;
        friend bool operator==(const WatermarkEditRequest&, const WatermarkEditRequest&) = default;
    };
    std::optional<QUuid> editingText() const { return editingText_; }
    std::optional<QUuid> editingTextID() const { return editingText_; }
    std::optional<QUuid> editingBadgeID() const { return editingBadge_; }
    bool isEditingText() const { return editingText_.has_value(); }
    bool isEditingBadge() const { return editingBadge_.has_value(); }
    bool isEditingWatermark() const { return editingWatermark_.has_value(); }
    double newTextFontSize() const { return textFontSize_; }
    std::optional<TextEditRequest> beginTextEdit(const QUuid& id);
    void finishTextEdit(const QString& text);
    void cancelTextEdit();
    void placeText(const QString& text, const QPointF& point);
    std::optional<BadgeEditRequest> beginBadgeEdit(const QUuid& id);
    void finishBadgeEdit(const QString& text);
    void cancelBadgeEdit();
    static QString sanitizedBadgeLabel(const QString& label);
    WatermarkEditRequest beginWatermarkEdit(std::optional<QPointF> point);
    void updateWatermarkText(const QString& text);
    void finishWatermarkEdit(const QString& text);
    void cancelWatermarkEdit();
    // The new size, 10 to 200.
    double adjustEditingFontSize(double steps);
    void setTextFontSize(double size);

    // Handle gestures on the primary element.
    static constexpr double draftCurveInterval = 1.0 / 60;
    static constexpr double draftCurveEasing = 0.22;
    void beginResize(const Handle& handle);
    std::optional<Handle> updateResize(const QPointF& point, bool constrained, bool fromCenter);
    void beginRotation();
    void updateRotation(double degrees);
    void beginLensPan(const QPointF& point);
    void setLensZoom(double zoom);
    void insertMidPoint(const QPointF& point);
    void removeMidPoint(int index);
    void straightenSelectedCurve();

    // Colour, fill, width, outline, shadow and dash adjustments.
    static constexpr double colorCommitSeconds = 0.4;
    static constexpr Range outlineWidthRange{1, 24};
    static constexpr Range shadowRadiusRange{1, 24};
    static constexpr Range dashLengthRange{4, 60};
    void setStrokeColor(const RGBAColor& color);
    void setStrokeColorLive(const RGBAColor& color);
    void setFilled(bool on);
    void setLineWidth(double width);
    void setOutline(bool on);
    void setTextOutline(bool on);
    void setEffectOutline(bool on);
    void setDashed(bool on);
    void setShadow(bool on);
    void setEffectShadow(bool on) { setShadow(on); }
    std::optional<double> selectedFillOpacity() const;
    double effectiveFillOpacity() const;
    void adjustFillOpacity(double steps);
    std::optional<double> selectedOutlineWidth() const;
    std::optional<double> selectedShadowRadius() const;
    std::optional<double> selectedDashLength() const;
    double effectiveOutlineWidth() const;
    double effectiveShadowRadius() const;
    double effectiveDashLength() const;
    double derivedOutlineWidth(AnnotationTool tool) const;
    void adjustOutlineWidth(double steps);
    void adjustShadowRadius(double steps);
    void adjustShadowVector(const QSizeF& vector);
    void adjustDashLength(double steps);
    void resetDashedToDefault();
    void resetShadowToDefault();
    void resetOutlineToDefault();
    void resetFillToDefault();
    void resetTextOutlineToDefault();
    void resetWatermarkOutlineToDefault();
    void resetEffectOutlineToDefault();
    void resetEffectShadowToDefault();
    // The document's watermark element, if any.
    std::optional<AnnotationElement> existingWatermark() const;

    // Text recognition and translate modes.
    void setOCRState(const OCRState& state);
    void toggleOCRMode();
    void toggleTranslate();
    void translateNow();
    void setTranslationsHidden(bool hidden);
    void switchTranslateProvider(const TranslationProviderConfiguration& configuration);
    void downloadLanguagePackAndRetry();
    void retranslate(const QString& target);
    // False, writing nothing, when there is no translated text.
    bool copyTranslations(Pasteboard& pasteboard);
    static QString pairLabel(const TranslationLanguagePair& pair);
    QList<QUuid> translatedElementIDs() const;
    bool hasTranslations() const { return !translatedElementIDs().isEmpty(); }
    bool translationsHidden() const;
    bool translationsShown() const { return hasTranslations() && !translationsHidden(); }
    bool showsStyleControls() const;
    bool showsTranslateRow() const;
    QList<TranslationProviderConfiguration> translateProviders() const;

    // Wheel and key steps.
    // The new opacity; nothing when no element has the id.
    std::optional<double> adjustOpacity(const QUuid& id, double steps);
    void adjustLeaderWidth(const QUuid& id, double steps);
    void adjustPrimaryProperty(double steps);
    void adjustToolProperty(double steps);
    void cycleColor(bool backward);
    void nudgeSelected(double dx, double dy);

    // Element commands.
    static constexpr QSizeF copyOffset{16, 16};
    void deleteSelected();
    void duplicateSelected();
    // Puts the primary element on the element clipboard; false when nothing is selected.
    bool copySelected(const Pasteboard& pasteboard);
    // Copies every element it deletes, in document order; false when nothing is selected.
    bool cutSelected();
    bool pasteElement();
    void changeSelectionLayer(bool forward, bool toEdge);
    void moveSelected(bool forward);
    void moveSelectedToEdge(bool front);
    QUuid insertImage(const AnnotationImage& image, std::optional<QPointF> point);
    // `elementOffsetPixels`: the old region's origin minus the new one's, y down.
    void adjustRegion(const QImage& newBase, const QSizeF& elementOffsetPixels);
    // Null, respectively empty, when rendering fails.
    QImage flattenImage() const;
    QByteArray flattenPNG() const;
    // Draws the effect regions of this document's base image.
    MosaicEngine& mosaic();

    // Undo.
    void performUndo();
    void performRedo();
    void beginStyleGesture();
    void endStyleGesture();

    // Tools and their memory.
    void handleToolTap(AnnotationTool tool);
    void resetToolToDefault(AnnotationTool tool);
    QList<RGBAColor> availableColors() const;
    double activeToolDefaultFontSize() const;
    AnnotationTool styleStateTool() const;

    // Style controls.
    AnnotationStyle currentStyle() const;
    bool showsOpacityControl() const;
    bool isCensorActive() const;
    bool isBlurActive() const;
    bool showsCensorKindSwitch() const { return isCensorActive(); }
    bool showsTextControls() const;
    bool showsEffectStyleControls() const;
    bool showsFillControl() const;
    bool showsOutlineControl() const;
    bool showsLeaderDashToggle() const;
    bool showsWatermarkControls() const;
    bool showsSpotlightVeilControl() const;
    bool showsColorControl() const;
    bool showsWidthControl() const;
    AnnotationTool activeCensorTool() const;
    QString fillGlyph() const;
    std::optional<EffectIntensityKind> intensityKind() const;
    double effectIntensity() const;
    Range effectIntensityRange() const;
    double defaultEffectIntensity() const;
    double defaultLineWidth() const;
    bool textOutlineEnabled() const { return outlineEnabled_; }
    bool effectOutlineEnabled() const { return outlineEnabled_; }
    bool effectShadowEnabled() const { return shadowEnabled_; }

    void setCensorBlur(bool blur);
    void setWatermarkAngle(double degrees);
    void setWatermarkOpacity(double opacity);
    void setSpotlightVeilOpacity(double opacity);
    void setElementOpacity(double opacity);
    void toggleElementOpacity();
    void adjustElementOpacity(double steps);
    void resetElementOpacity();
    void setEffectIntensity(double value);

signals:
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
    using ElementChange = std::function<void(AnnotationElement&)>;

    // Assigns a published field, announcing it first and reporting it after.
    template <typename T, typename... Args>
    void publish(T& field, const T& value, void (AnnotationEditorController::*changed)(Args...)) {
        emit aboutToChange();
        field = value;
        if constexpr (sizeof...(Args) == 0)
            emit(this->*changed)();
        else
            emit(this->*changed)(field);
    }
    // One in-place change of the document.
    void changeDocument(const std::function<void(AnnotationDocument&)>& change);

    // Undo steps.
    void refreshUndoFlags();
    void recordStep(const AnnotationSnapshot& before);
    void commitBaseline(std::optional<AnnotationSnapshot>& baseline);
    void commitColorGesture();
    void transientChange(const std::function<void()>& change);
    void armBurstEnd();
    void restore(bool forward);

    // Element changes.
    void mutate(const QUuid& id, const ElementChange& change);
    std::optional<qsizetype> indexOfElement(const QUuid& id) const;
    QList<QUuid> selectionTargets() const;
    void applyStyleToSelection(const ElementChange& change);
    void mutateSelection(const ElementChange& change);

    // Tool memory.
    void toolSwitched(AnnotationTool previous, AnnotationTool next);
    void refreshStyleToggles();
    void syncStyleControls(const AnnotationElement& element);
    void rememberFontSize(double size);
    void resetToggles(AnnotationTool tool);
    void resetSpotlights();
    void loadDefaults(const AnnotationStyleStore& store);
    void persistDefaults();
    RGBAColor persistableSharedColor() const;
    std::optional<AnnotationKind::Case> primaryKindUnderSelectTool(bool* decided) const;
    bool visibleFor(std::initializer_list<AnnotationTool> tools,
                    std::initializer_list<AnnotationKind::Case> kinds) const;
    void applyVeilToAllSpotlights(double opacity);

    // Translate runs.
    void setTranslateState(const TranslateState& state);
    void enterTranslateMode();
    void applyTranslation(const EditorTranslationPipeline::Output& output,
                          const TranslationDiagnostics::RunPointer& run);
    void startTranslateTicker();
    void stopTranslateTicker();
    void replaceTranslations(const QList<AnnotationElement>& elements);
    void lookUpWord(const QString& text);

    // Inline edits.
    void removeElement(const QUuid& id);
    bool revertToGestureBaseline();
    std::optional<AnnotationElement> beginInlineEdit(const QUuid& id, AnnotationKind::Case kind,
                                                     std::optional<QUuid>& editing);
    void finishRemovableEdit(std::optional<QUuid>& editing, const QString& text,
                             const std::function<void(AnnotationElement&, const QString&)>& write);
    bool cancelInlineEdit(std::optional<QUuid>& editing);

    // Adjustments.
    std::optional<AnnotationElement> primaryElement() const;
    std::optional<AnnotationElement> outlineTarget() const;
    double defaultDashLength(AnnotationTool tool) const;
    bool adjusterBlocked() const;
    void finishAdjustment(const ElementChange& change);
    void setSwitch(bool& flag, void (AnnotationEditorController::*changed)(bool),
                   QHash<AnnotationTool, bool>& memory, bool on, const ElementChange& change);

    // Drafts and the bend animation.
    void insertRespectingZOrder(const AnnotationElement& element);
    void updateDraft(const QUuid& id, const QPointF& start, const QPointF& current);
    void pressOnElement(const QUuid& id, const QPointF& point, bool additive);
    void startMove(const QUuid& id, const QPointF& point);
    void panLens(const QUuid& id, const QPointF& from, const QPointF& to);
    void replaceElement(const QUuid& id, const AnnotationElement& replacement);
    void recordedChange(const std::function<void()>& change);
    void resetDraftCurveGesture(const QPointF& point);
    void ensureDraftCurveAnimation();
    void stepDraftCurveAnimation();
    void finishDraftCurveAnimation();
    bool bendsWhileDrawn(const QUuid& id) const;

    // Steps of the pointer gestures.
    QSizeF clampWatermarkOffset(const QSizeF& offset) const;
    void moveStep(const QPointF& point, bool constrained);
    void watermarkMoveStep(const QPointF& point, bool constrained);
    void startMarquee(const QPointF& point);
    void updateMarquee(const QPointF& point);
    void endMarquee();
    void applyMarqueeSelection(const QRectF& rect);
    void clearMoveState();

    AnnotationDocument document_;
    bool keepSelectionOnToolChange_ = false;
    AnnotationTool tool_ = AnnotationTool::arrow;
    bool toolbarPlacedAbove_ = false;
    bool ocrMode_ = false;
    OCRState ocrState_;
    bool translateMode_ = false;
    TranslateState translateState_;
    int translateElapsedSeconds_ = 0;
    std::optional<TranslationLanguagePair> lastTranslationPair_;
    std::optional<DictionaryEntry> dictionary_;
    QString translateProviderID_;
    RGBAColor strokeColor_ = RGBAColor::Palette::red;
    QHash<AnnotationTool, RGBAColor> toolColors_;
    double lineWidth_ = 24;
    double mosaicBlockSize_ = 16;
    double blurRadius_ = 12;
    double magnifierZoom_ = 4;
    bool dashed_ = false;
    bool shadowEnabled_ = false;
    bool outlineEnabled_ = true;
    bool fillEnabled_ = false;
    double textFontSize_ = 40;
    QHash<AnnotationTool, double> rememberedFontSizes_;
    double watermarkAngle_ = defaultWatermarkAngle;
    double watermarkOpacity_ = defaultWatermarkOpacity;
    double watermarkSpacing_ = defaultWatermarkSpacing;
    double spotlightVeilOpacity_ = defaultSpotlightVeilOpacity;
    double elementOpacity_ = 1;
    QHash<AnnotationTool, bool> toolDashed_;
    QHash<AnnotationTool, bool> toolShadow_;
    QHash<AnnotationTool, bool> toolOutline_;
    QHash<AnnotationTool, bool> toolFill_;
    QHash<AnnotationTool, double> toolOutlineWidth_;
    QHash<AnnotationTool, double> toolShadowRadius_;
    QHash<AnnotationTool, QSizeF> toolShadowOffset_;
    QHash<AnnotationTool, double> toolDashLength_;
    QHash<AnnotationTool, double> toolOpacity_;
    QHash<AnnotationTool, double> toolFillOpacity_;
    QHash<AnnotationTool, double> toolWidths_ = defaultToolWidths();
    std::optional<QUuid> selectedID_;
    QSet<QUuid> coSelectedIDs_;
    bool canUndo_ = false;
    bool canRedo_ = false;
    UndoStack undo_{undoLimit};
    std::optional<AnnotationSnapshot> gestureBaseline_;
    std::optional<AnnotationSnapshot> styleGestureBaseline_;
    std::optional<AnnotationSnapshot> colorGestureBaseline_;
    ScheduledWork colorGestureCommit_;
    bool transientActive_ = false;
    ScheduledWork transientEnd_;
    bool isLoadingDefaults_ = false;
    bool persistsDefaults_ = true;
    struct ToolTap {
        AnnotationTool tool;
        double time;
    };
    std::optional<ToolTap> lastToolTap_;
    std::optional<QPointF> moveStart_;
    QHash<QUuid, Geometry> moveOriginalGeometries_;
    QHash<QUuid, QList<QPointF>> moveOriginalMidPoints_;
    struct WatermarkMove {
        QUuid id;
        QPointF grab;
        QSizeF offset;
    };
    std::optional<WatermarkMove> watermarkMove_;
    std::optional<bool> moveAxisHorizontal_;
    std::optional<QPointF> marqueeStart_;
    struct SelectionBaseline {
        std::optional<QUuid> primary;
        QSet<QUuid> co;
    };
    std::optional<SelectionBaseline> marqueeBaseline_;
    std::optional<QRectF> marqueeRect_;
    bool draftConstrained_ = false;
    bool draftFromCenter_ = false;
    std::optional<QUuid> draftID_;
    std::optional<QPointF> draftStart_;
    std::optional<QUuid> lensPanID_;
    std::optional<QPointF> lensPanLast_;
    std::optional<QPointF> cropStart_;
    std::optional<QUuid> editingText_;
    std::optional<QUuid> editingBadge_;
    std::optional<QUuid> editingWatermark_;
    std::optional<Handle> activeHandle_;
    std::optional<AnnotationElement> resizeOriginalElement_;
    DraftBendGesture bendGesture_;
    double draftCurveTarget_ = 0;
    double draftCurveDisplayed_ = 0;
    ScheduledWork draftCurveAnimation_;
    std::shared_ptr<MosaicEngine> mosaic_;
    CancellationToken translateCancellation_;
    // Tells a run's late cancellation whether the ticker is still its own.
    int translateGeneration_ = 0;
    ScheduledWork translateTicker_;
};
