#pragma once
// The views in a sticker's chrome groups: the leading tools (image transforms, text edit,
// browse, video transport), the centre sliders (opacity, font size, and the text sticker's
// choice between them) and the trailing actions. They read the sticker's session (or its
// video playback) and redraw when what they show changes; what a button does is a closure
// of the window controller. Every group is a dark capsule around a row of 20-point items.
#include "stickers/PinnedImageChromeIconButtonView.h"

#include <QWidget>
#include <functional>

class MediaPlayback;
class PinnedImageChromeSlider;
class PinnedImageSessionController;
class QHBoxLayout;
class QLabel;

// The common group style: items 5 points apart in a row, 6 points of padding all round, on
// black at 0.75 shaped as a capsule.
class PinnedImageChromeGroup : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 6;
    static constexpr double spacing = 5;

    explicit PinnedImageChromeGroup(QWidget* parent = nullptr);

    // The help text (a localization key, looked up when shown) while the pointer is over
    // the group; none by default.
    void setHelpKey(const QString& key);
    QString helpKey() const { return helpKey_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QHBoxLayout* row() const { return row_; }
    PinnedImageChromeIconButtonView* addButton();

private:
    QHBoxLayout* row_ = nullptr;
    QString helpKey_;
};

class PinnedImageTransformControlsView final : public PinnedImageChromeGroup {
    Q_OBJECT
public:
    PinnedImageTransformControlsView(PinnedImageSessionController& session, std::function<void()> onRotate,
                                     std::function<void()> onToggleImageTextSelection,
                                     bool showsImageTextSelection, QWidget* parent = nullptr);
    PinnedImageChromeIconButtonView* rotateButton() const { return rotate_; }
    // None without text selection in pictures.
    PinnedImageChromeIconButtonView* selectionButton() const { return selection_; }

private:
    void refresh();
    PinnedImageSessionController& session_;
    std::function<void()> onRotate_;
    std::function<void()> onToggleImageTextSelection_;
    PinnedImageChromeIconButtonView* rotate_ = nullptr;
    PinnedImageChromeIconButtonView* selection_ = nullptr;
};

class PinnedTextEditView final : public PinnedImageChromeGroup {
    Q_OBJECT
public:
    PinnedTextEditView(PinnedImageSessionController& session, std::function<void()> onToggleEdit,
                       QWidget* parent = nullptr);
    PinnedImageChromeIconButtonView* button() const { return button_; }

private:
    void refresh();
    PinnedImageSessionController& session_;
    std::function<void()> onToggleEdit_;
    PinnedImageChromeIconButtonView* button_ = nullptr;
};

class PinnedBrowseToggleView final : public PinnedImageChromeGroup {
    Q_OBJECT
public:
    PinnedBrowseToggleView(PinnedImageSessionController& session, std::function<void()> onToggle,
                           QWidget* parent = nullptr);
    PinnedImageChromeIconButtonView* button() const { return button_; }

private:
    void refresh();
    PinnedImageSessionController& session_;
    std::function<void()> onToggle_;
    PinnedImageChromeIconButtonView* button_ = nullptr;
};

// One slider row: a symbol, the slider and its value read-out, on the group style.
class PinnedImageChromeSliderRow : public PinnedImageChromeGroup {
    Q_OBJECT
public:
    PinnedImageChromeSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }
    QString symbol() const { return symbol_; }

protected:
    // symbol: none for a row without one.
    PinnedImageChromeSliderRow(const QString& symbol, double minimum, double maximum, QWidget* parent);
    PinnedImageChromeIconButtonView* insertButton();

private:
    QString symbol_;
    PinnedImageChromeSlider* slider_ = nullptr;
    QLabel* label_ = nullptr;
};

class PinnedImageOpacityControlView final : public PinnedImageChromeSliderRow {
    Q_OBJECT
public:
    explicit PinnedImageOpacityControlView(PinnedImageSessionController& session, QWidget* parent = nullptr);
    // "75%": the opacity as a whole percentage, halves away from zero.
    static QString percentText(double opacity);

private:
    void refresh();
    PinnedImageSessionController& session_;
};

class PinnedTextFontSizeControlView final : public PinnedImageChromeSliderRow {
    Q_OBJECT
public:
    explicit PinnedTextFontSizeControlView(PinnedImageSessionController& session, QWidget* parent = nullptr);
    // "24px": the size in whole points, halves away from zero.
    static QString sizeText(double fontSize);

private:
    void refresh();
    PinnedImageSessionController& session_;
};

// The text sticker's centre: the font-size slider while the session shows it, else the
// opacity slider. Its size follows the choice.
class PinnedTextCenterControlView final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedTextCenterControlView(PinnedImageSessionController& session, QWidget* parent = nullptr);
    PinnedImageOpacityControlView* opacityControl() const { return opacity_; }
    PinnedTextFontSizeControlView* fontSizeControl() const { return fontSize_; }

private:
    void refresh();
    PinnedImageSessionController& session_;
    PinnedImageOpacityControlView* opacity_ = nullptr;
    PinnedTextFontSizeControlView* fontSize_ = nullptr;
};

class PinnedVideoControlsView final : public PinnedImageChromeSliderRow {
    Q_OBJECT
public:
    explicit PinnedVideoControlsView(MediaPlayback& playback, QWidget* parent = nullptr);
    PinnedImageChromeIconButtonView* playButton() const { return play_; }
    // The elapsed time, minutes and two-digit seconds ("1:05").
    static QString elapsedText(double progress, double durationSeconds);

private:
    void refresh();
    MediaPlayback& playback_;
    PinnedImageChromeIconButtonView* play_ = nullptr;
};

// The text sticker's font-size toggle, inside the actions group (without a capsule of its
// own); active while the font-size slider shows.
class PinnedFontSizeToggleButton final : public PinnedImageChromeIconButtonView {
    Q_OBJECT
public:
    PinnedFontSizeToggleButton(PinnedImageSessionController& session, std::function<void()> onToggle,
                               QWidget* parent = nullptr);

private:
    void refresh();
    PinnedImageSessionController& session_;
    std::function<void()> onToggle_;
};

class PinnedImageActionsView final : public PinnedImageChromeGroup {
    Q_OBJECT
public:
    // onEdit and fontSizeToggle are optional; the view takes the toggle.
    PinnedImageActionsView(std::function<void()> onCopy, std::function<void()> onClose,
                           std::function<void()> onEdit, QWidget* fontSizeToggle, QWidget* parent = nullptr);
    QWidget* fontSizeToggle() const { return fontSizeToggle_; }
    PinnedImageChromeIconButtonView* editButton() const { return edit_; }
    PinnedImageChromeIconButtonView* copyButton() const { return copy_; }
    PinnedImageChromeIconButtonView* closeButton() const { return close_; }

private:
    QWidget* fontSizeToggle_ = nullptr;
    PinnedImageChromeIconButtonView* edit_ = nullptr;
    PinnedImageChromeIconButtonView* copy_ = nullptr;
    PinnedImageChromeIconButtonView* close_ = nullptr;
};
