#pragma once
// What the presentation toolbar shows and does: the mode button, the tools, the palette,
// undo, board, magnifier, effects, snapshot and exit, in a row or (docked to a side) a
// column. It never changes presentation state itself: every item calls one of the owner's
// actions, and the bar redraws from the model the owner writes.
#include "annotation/RGBAColor.h"
#include "presentation/PresentationToolbarModel.h"
#include "shared/settings/FeatureChoices.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BarButton;
class ScreenFrameHolder;
class QBoxLayout;
class QPainter;

// The owner's callbacks, one per kind of item.
struct PresentationToolbarActions {
    std::function<void(LiveAnnotationTool)> selectTool;
    std::function<void(const RGBAColor&)> selectColor;
    std::function<void()> toggleMode;
    std::function<void()> undo;
    // A double click on the eraser.
    std::function<void()> clear;
    std::function<void()> cycleBackdrop;
    std::function<void()> toggleMagnifier;
    // The button's frame on screen (global coordinates, y upwards); none when unknown.
    std::function<void(std::optional<QRectF>)> presentEffectsMenu;
    std::function<void(std::optional<QRectF>)> presentSnapshotMenu;
    std::function<void()> close;
};

class PresentationToolbarBar final : public QWidget {
public:
    static constexpr double buttonSize = 32;
    static constexpr double itemSpacing = 5;
    static constexpr double dividerLength = 20;
    static constexpr double swatchDiameter = 15;
    static constexpr double swatchSpacing = 7;
    static constexpr double swatchPadding = 5;
    static constexpr double swatchHitMargin = 4;

    // The anchors receive the effects and snapshot buttons, so a menu can open beside them;
    // they outlive the bar.
    PresentationToolbarBar(PresentationToolbarModel& model, PresentationToolbarActions actions,
                           ScreenFrameHolder& effectsAnchor, ScreenFrameHolder& snapshotAnchor,
                           QWidget* parent = nullptr);
    ~PresentationToolbarBar() override;

    // Captions of the buttons.
    static QString undoCaption();
    static QString magnifierCaption();
    static QString effectsCaption(int offeredEffects);
    static QString snapshotCaption();
    static QString boardSymbol(LiveAnnotationBackdrop backdrop);
    // The mode button's symbol, text (a row's only) and hover help.
    static QString modeSymbol(LiveDrawing mode);
    static QString modeTitleKey(LiveDrawing mode);
    static QString modeHelpKey(LiveDrawing mode);

    // The swatch squares in the bar's coordinates, in palette order.
    QList<QRectF> swatchRects() const;

    // The swatches and the ring round the chosen one, drawn by the plate below the bar (a
    // ring reaches past the bar's edge in a column); `offset` is the bar's place on it.
    void paintSwatches(QPainter& painter, const QPointF& offset) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays out every item anew for the model's orientation.
    void rebuild();
    // Brings the items' looks up to date with the model.
    void refresh();
    BarButton* addButton(const QString& name, const QString& symbol, const QString& caption,
                         std::function<void()> action);
    void addDivider();

    QPointer<PresentationToolbarModel> model_;
    PresentationToolbarActions actions_;
    ScreenFrameHolder& effectsAnchor_;
    ScreenFrameHolder& snapshotAnchor_;
    QBoxLayout* layout_ = nullptr;
    bool vertical_ = false;
    struct Items;
    std::unique_ptr<Items> items_;
};
