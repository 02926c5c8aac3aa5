#pragma once
// The floating toolbar of the annotation editor over one editor controller: a main row of
// tool, mode and finishing buttons and a second line that shows the row the editor's
// state calls for (text recognition, translate, watermark or style) or nothing. Its
// controls are made once and take new options in place whenever the editor or the
// recent colours change; the only state of its own is the short copy feedback.
#include "annotation/AnnotationTool.h"
#include "core/dictionary/DictionaryEntry.h"
#include "editor/session/AnnotationAction.h"
#include "shared/ui/BarMenuButton.h"
#include "shared/ui/ToolbarDragModifier.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class AdjustableGlyphButton;
class AnnotationEditorController;
class AnnotationTooltip;
class BarButton;
class Clipboard;
class ColorSwatch;
class EasedValue;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QShortcut;
class QVBoxLayout;
class RecentAnnotationColors;
class TranslateRowServices;
class ToolbarSlider;
struct AdjustableGlyphButtonOptions;
struct RGBAColor;

// Services the toolbar reaches besides the editor: the system's clipboard and recent
// colours where none are given, and for translation the unconfigured row (no engine);
// tests pass fakes.
struct AnnotationToolbarServices {
    TranslateRowServices* translation = nullptr;
    Clipboard* clipboard = nullptr;
    RecentAnnotationColors* recentColors = nullptr;
    // The help text of the controls (none: the parent's, else nothing).
    AnnotationTooltip* tooltip = nullptr;
};

class AnnotationToolbar : public QWidget {
    Q_OBJECT
public:
    struct ToolEntry {
        AnnotationTool tool;
        QString symbol;
        QString key;
    };
    // The tool buttons of the main row, in order; the mosaic entry is the censor button.
    static const QList<ToolEntry>& tools();

    enum class SecondLine { none, ocr, translate, watermark, style };

    // One toggle of a style group, as the glyph button gets it.
    struct StyleToggle {
        QString symbol;
        QString caption;
        bool isActive = false;
        std::optional<QString> value;
        // Shown when `value` is none; none when the toggle has no hover value.
        std::optional<std::optional<QString>> hoverValue;
        std::function<void()> toggle;
        std::function<void(double)> adjust;
        std::function<void()> reset;
        std::function<void(QSizeF)> adjustVector;
    };

    using Services = AnnotationToolbarServices;

    static constexpr double rowHeight = 28;
    static constexpr double fadeSeconds = 0.2;
    static constexpr double copyFeedbackSeconds = 2.0;

    AnnotationToolbar(AnnotationEditorController& controller, std::function<void(AnnotationAction)> onFinish,
                      std::function<void()> onCancel, bool showsPinAction = true,
                      std::function<void()> onSwitchToRecording = {},
                      std::function<void()> onSwitchToScrollCapture = {},
                      ToolbarDragModifier::OnDrag onDrag = {}, std::function<void()> onDragEnded = {},
                      Services services = {}, QWidget* parent = nullptr);
    ~AnnotationToolbar() override;

    AnnotationEditorController& controller() const { return controller_; }
    bool showsPinAction() const { return showsPinAction_; }
    RecentAnnotationColors& recentColors() const { return *recentColors_; }

    // Which row the editor's state calls for now.
    SecondLine chosenSecondLine() const;
    // The row shown (or fading in); none when the second line is gone.
    SecondLine secondLine() const { return shownLine_; }
    QWidget* rowWidget(SecondLine line) const;
    // The opacity of a row's fade, 0 to 1.
    double rowOpacity(SecondLine line) const;

    // Texts and menus of the rows, as they stand now.
    QString translateCaption() const;
    QString ocrStatusText() const;
    QString translateStatusText() const;
    QString currentTargetLanguage() const;
    QList<BarMenuEntry> engineMenuEntries() const;
    QList<BarMenuEntry> targetMenuEntries() const;
    bool ocrCopiedFeedback() const { return ocrCopiedFeedback_; }
    bool translationCopiedFeedback() const { return translationCopiedFeedback_; }

    // The style groups as the rows show them now.
    QList<StyleToggle> lineStyleToggles() const;
    QList<StyleToggle> textStyleToggles() const;
    QList<StyleToggle> effectStyleToggles() const;
    QList<StyleToggle> watermarkStyleToggles() const;
    StyleToggle leaderDashToggle() const;

    // The controls as they stand (tests and the gallery look at them).
    QList<QWidget*> mainRowItems() const;
    // The visible controls of the shown row, in order.
    QList<QWidget*> rowItems(SecondLine line) const;
    BarButton* toolButton(AnnotationTool tool) const;
    BarButton* censorButton() const { return censorButton_; }
    BarButton* ocrButton() const { return ocrButton_; }
    BarButton* translateButton() const { return translateButton_; }
    BarButton* pinButton() const { return pinButton_; }
    BarButton* saveButton() const { return saveButton_; }
    BarButton* cancelButton() const { return cancelButton_; }
    BarButton* copyButton() const { return copyButton_; }
    QList<QWidget*> dividers() const { return {firstDivider_, secondDivider_}; }
    std::array<BarButton*, 2> censorSwitch() const { return {censorMosaic_, censorBlur_}; }
    QList<ColorSwatch*> swatches(SecondLine line) const;
    BarButton* customColorButton(SecondLine line) const;
    ToolbarSlider* widthSlider() const { return widthSlider_; }
    ToolbarSlider* fontSizeSlider() const { return fontSizeSlider_; }
    ToolbarSlider* intensitySlider() const { return intensitySlider_; }
    ToolbarSlider* magnifierZoomSlider() const { return magnifierZoomSlider_; }
    ToolbarSlider* spotlightVeilSlider() const { return veilSlider_; }
    ToolbarSlider* watermarkOpacitySlider() const { return watermarkOpacitySlider_; }
    AdjustableGlyphButton* opacityDial() const { return opacityDial_; }
    QLabel* ocrStatusLabel() const { return ocrStatus_; }
    BarButton* ocrCopyButton() const { return ocrCopyButton_; }
    QLabel* translateStatusLabel() const { return translateStatus_; }
    QWidget* dictionaryView() const { return dictionaryView_; }
    // The target languages offered while the text is already in the target; none otherwise.
    QWidget* targetChoices() const { return targetChoices_; }
    BarButton* redoButton() const { return redoButton_; }
    BarButton* copyTranslationsButton() const { return copyTranslationsButton_; }
    BarMenuButton* engineMenuButton() const { return engineMenu_; }
    BarMenuButton* targetMenuButton() const { return targetMenu_; }
    BarButton* packButton() const { return packButton_; }

    // The swatch and colour-panel actions (a click count of 2 or more opens the panel).
    void swatchClicked(const RGBAColor& color, int clickCount);
    void openColorPanel(std::optional<RGBAColor> initial);

    // Takes the editor's state into every control (called on each change).
    void refresh();
    // Builds every row's controls anew; what a toolbar without in-place refresh would do
    // on each change (the benchmark compares the two).
    void rebuildRows();

signals:
    // The second line was shown, hidden or switched to another row.
    void secondLineChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildMainRow();
    void buildRows();
    void buildOcrRow();
    void buildTranslateRow();
    void buildStyleRows();
    QWidget* newRow(SecondLine line, int spacing);
    void placeLines();
    void refreshMainRow();
    void refreshSecondLine();
    void refreshOcrRow();
    void refreshTranslateRow();
    void refreshStyleRow();
    void refreshWatermarkRow();
    void refreshSwatches(SecondLine line);
    void refreshSliders();
    void refreshToggles(QList<AdjustableGlyphButton*>& buttons, QWidget* group,
                        const QList<StyleToggle>& toggles);
    void setGlyphOptions(AdjustableGlyphButton* button, const StyleToggle& toggle);
    AdjustableGlyphButtonOptions guardedOptions(const StyleToggle& toggle);
    void switchRow(SecondLine line);
    void finishFade(SecondLine line);
    void copyAllRecognizedText();
    void copyTranslations();
    void finish(AnnotationAction action);
    void returnPressed();
    BarButton* addMainButton(const QString& symbol);
    StyleToggle adjustableToggle(const QString& symbol, const QString& captionKey, bool isActive,
                                 std::optional<double> value, std::optional<std::optional<double>> effective,
                                 std::function<void()> toggle, std::function<void(double)> adjust,
                                 std::function<void()> reset, bool vector) const;
    static AdjustableGlyphButtonOptions glyphOptions(const StyleToggle& toggle);

public:
    // The opacity dial's look and texts as they stand (its actions are added on refresh).
    AdjustableGlyphButtonOptions opacityDialOptions() const;

private:
    AnnotationEditorController& controller_;
    std::function<void(AnnotationAction)> onFinish_;
    std::function<void()> onCancel_;
    bool showsPinAction_;
    std::function<void()> onSwitchToRecording_;
    std::function<void()> onSwitchToScrollCapture_;
    TranslateRowServices* translation_;
    Clipboard* clipboard_;
    RecentAnnotationColors* recentColors_;
    bool ocrCopiedFeedback_ = false;
    bool translationCopiedFeedback_ = false;
    int glyphActionDepth_ = 0;
    bool glyphRefreshQueued_ = false;

    QVBoxLayout* lines_ = nullptr;
    QWidget* mainRow_ = nullptr;
    QWidget* secondLine_ = nullptr;
    bool linesPlacedAbove_ = false;
    SecondLine shownLine_ = SecondLine::none;

    QList<BarButton*> toolButtons_;
    BarButton* censorButton_ = nullptr;
    QWidget* firstDivider_ = nullptr;
    BarButton* ocrButton_ = nullptr;
    BarButton* translateButton_ = nullptr;
    BarButton* recordButton_ = nullptr;
    BarButton* scrollButton_ = nullptr;
    QWidget* secondDivider_ = nullptr;
    BarButton* pinButton_ = nullptr;
    BarButton* saveButton_ = nullptr;
    BarButton* cancelButton_ = nullptr;
    BarButton* copyButton_ = nullptr;
    QShortcut* pinShortcut_ = nullptr;

    struct Row {
        QWidget* widget = nullptr;
        QHBoxLayout* layout = nullptr;
        EasedValue* opacity = nullptr;
    };
    std::array<Row, 5> rows_{};

    QLabel* ocrStatus_ = nullptr;
    BarButton* ocrCopyButton_ = nullptr;

    QLabel* translateStatus_ = nullptr;
    QWidget* dictionaryView_ = nullptr;
    std::optional<DictionaryEntry> shownEntry_;
    QWidget* targetChoices_ = nullptr;
    BarButton* redoButton_ = nullptr;
    BarButton* copyTranslationsButton_ = nullptr;
    BarMenuButton* engineMenu_ = nullptr;
    BarMenuButton* targetMenu_ = nullptr;
    BarButton* packButton_ = nullptr;

    struct ColorGroup {
        QList<ColorSwatch*> swatches;
        int firstIndex = 0; // where the swatches start in the row's layout
        BarButton* customColor = nullptr;
    };
    ColorGroup styleColors_;
    ColorGroup watermarkColors_;
    QWidget* censorSwitch_ = nullptr;
    BarButton* censorMosaic_ = nullptr;
    BarButton* censorBlur_ = nullptr;
    ToolbarSlider* widthSlider_ = nullptr;
    ToolbarSlider* fontSizeSlider_ = nullptr;
    ToolbarSlider* intensitySlider_ = nullptr;
    ToolbarSlider* magnifierZoomSlider_ = nullptr;
    ToolbarSlider* veilSlider_ = nullptr;
    ToolbarSlider* watermarkOpacitySlider_ = nullptr;
    QWidget* lineToggles_ = nullptr;
    QWidget* textToggles_ = nullptr;
    QWidget* effectToggles_ = nullptr;
    QWidget* watermarkToggles_ = nullptr;
    QList<AdjustableGlyphButton*> lineToggleButtons_;
    QList<AdjustableGlyphButton*> textToggleButtons_;
    QList<AdjustableGlyphButton*> effectToggleButtons_;
    QList<AdjustableGlyphButton*> watermarkToggleButtons_;
    AdjustableGlyphButton* opacityDial_ = nullptr;
    AdjustableGlyphButton* leaderDash_ = nullptr;
};
