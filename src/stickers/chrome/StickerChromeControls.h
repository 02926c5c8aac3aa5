#pragma once
// The views in a sticker's chrome groups: the leading tools (image transforms, text edit,
// browse, video transport), the centre sliders (opacity, font size, and the text sticker's
// choice between them) and the trailing actions. They read the sticker's session (or its
// video playback) and redraw when what they show changes; what a button does is a closure
// of the window controller. Every group is a dark capsule around a row of 20-point items.
#include "stickers/chrome/StickerChromeIconButtonView.h"

#include <QWidget>
#include <functional>

class MediaPlayback;
class StickerChromeSlider;
class StickerSessionController;
class QHBoxLayout;
class QLabel;

// The common group style: items 5 points apart in a row, 6 points of padding all round, on
// black at 0.75 shaped as a capsule.
class StickerChromeGroup : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 6;
    static constexpr double spacing = 5;

    explicit StickerChromeGroup(QWidget* parent = nullptr);

    // The help text (a localization key, looked up when shown) while the pointer is over
    // the group; none by default.
    void setHelpKey(const QString& key);
    QString helpKey() const { return helpKey_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QHBoxLayout* row() const { return row_; }
    StickerChromeIconButtonView* addButton();

private:
    QHBoxLayout* row_ = nullptr;
    QString helpKey_;
};

class StickerImageTransformControlsView final : public StickerChromeGroup {
    Q_OBJECT
public:
    StickerImageTransformControlsView(StickerSessionController& session, std::function<void()> onRotate,
                                      std::function<void()> onToggleImageTextSelection,
                                      bool showsImageTextSelection, QWidget* parent = nullptr);
    StickerChromeIconButtonView* rotateButton() const { return rotate_; }
    // None without text selection in pictures.
    StickerChromeIconButtonView* selectionButton() const { return selection_; }

private:
    void refresh();
    StickerSessionController& session_;
    std::function<void()> onRotate_;
    std::function<void()> onToggleImageTextSelection_;
    StickerChromeIconButtonView* rotate_ = nullptr;
    StickerChromeIconButtonView* selection_ = nullptr;
};

class StickerTextEditView final : public StickerChromeGroup {
    Q_OBJECT
public:
    StickerTextEditView(StickerSessionController& session, std::function<void()> onToggleEdit,
                        QWidget* parent = nullptr);
    StickerChromeIconButtonView* button() const { return button_; }

private:
    void refresh();
    StickerSessionController& session_;
    std::function<void()> onToggleEdit_;
    StickerChromeIconButtonView* button_ = nullptr;
};

class StickerBrowseToggleView final : public StickerChromeGroup {
    Q_OBJECT
public:
    StickerBrowseToggleView(StickerSessionController& session, std::function<void()> onToggle,
                            QWidget* parent = nullptr);
    StickerChromeIconButtonView* button() const { return button_; }

private:
    void refresh();
    StickerSessionController& session_;
    std::function<void()> onToggle_;
    StickerChromeIconButtonView* button_ = nullptr;
};

// One slider row: a symbol, the slider and its value read-out, on the group style.
class StickerChromeSliderRow : public StickerChromeGroup {
    Q_OBJECT
public:
    StickerChromeSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }
    QString symbol() const { return symbol_; }

protected:
    // symbol: none for a row without one.
    StickerChromeSliderRow(const QString& symbol, double minimum, double maximum, QWidget* parent);
    StickerChromeIconButtonView* insertButton();

private:
    QString symbol_;
    StickerChromeSlider* slider_ = nullptr;
    QLabel* label_ = nullptr;
};

class StickerOpacityControlView final : public StickerChromeSliderRow {
    Q_OBJECT
public:
    explicit StickerOpacityControlView(StickerSessionController& session, QWidget* parent = nullptr);
    // "75%": the opacity as a whole percentage, halves away from zero.
    static QString percentText(double opacity);

private:
    void refresh();
    StickerSessionController& session_;
};

class StickerTextFontSizeControlView final : public StickerChromeSliderRow {
    Q_OBJECT
public:
    explicit StickerTextFontSizeControlView(StickerSessionController& session, QWidget* parent = nullptr);
    // "24px": the size in whole points, halves away from zero.
    static QString sizeText(double fontSize);

private:
    void refresh();
    StickerSessionController& session_;
};

// The text sticker's centre: the font-size slider while the session shows it, else the
// opacity slider. Its size follows the choice.
class StickerTextCenterControlView final : public QWidget {
    Q_OBJECT
public:
    explicit StickerTextCenterControlView(StickerSessionController& session, QWidget* parent = nullptr);
    StickerOpacityControlView* opacityControl() const { return opacity_; }
    StickerTextFontSizeControlView* fontSizeControl() const { return fontSize_; }

private:
    void refresh();
    StickerSessionController& session_;
    StickerOpacityControlView* opacity_ = nullptr;
    StickerTextFontSizeControlView* fontSize_ = nullptr;
};

class StickerVideoControlsView final : public StickerChromeSliderRow {
    Q_OBJECT
public:
    explicit StickerVideoControlsView(MediaPlayback& playback, QWidget* parent = nullptr);
    StickerChromeIconButtonView* playButton() const { return play_; }
    // The elapsed time, minutes and two-digit seconds ("1:05").
    static QString elapsedText(double progress, double durationSeconds);

private:
    void refresh();
    MediaPlayback& playback_;
    StickerChromeIconButtonView* play_ = nullptr;
};

// The text sticker's font-size toggle, inside the actions group (without a capsule of its
// own); active while the font-size slider shows.
class StickerFontSizeToggleButton final : public StickerChromeIconButtonView {
    Q_OBJECT
public:
    StickerFontSizeToggleButton(StickerSessionController& session, std::function<void()> onToggle,
                                QWidget* parent = nullptr);

private:
    void refresh();
    StickerSessionController& session_;
    std::function<void()> onToggle_;
};

class StickerActionsView final : public StickerChromeGroup {
    Q_OBJECT
public:
    // onEdit and fontSizeToggle are optional; the view takes the toggle.
    StickerActionsView(std::function<void()> onCopy, std::function<void()> onClose,
                       std::function<void()> onEdit, QWidget* fontSizeToggle, QWidget* parent = nullptr);
    QWidget* fontSizeToggle() const { return fontSizeToggle_; }
    StickerChromeIconButtonView* editButton() const { return edit_; }
    StickerChromeIconButtonView* copyButton() const { return copy_; }
    StickerChromeIconButtonView* closeButton() const { return close_; }

private:
    QWidget* fontSizeToggle_ = nullptr;
    StickerChromeIconButtonView* edit_ = nullptr;
    StickerChromeIconButtonView* copy_ = nullptr;
    StickerChromeIconButtonView* close_ = nullptr;
};
