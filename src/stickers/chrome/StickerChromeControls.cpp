#include "stickers/chrome/StickerChromeControls.h"

#include "preview/MediaPlayback.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/chrome/StickerChromeSlider.h"
#include "stickers/session/StickerSessionController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {

namespace Appearance = StickerChromeButtonAppearance;
constexpr int itemHeight = static_cast<int>(Appearance::toolbarRowHeight);

// A symbol drawn in white at 10 points, its own width, 20 points high: the slider's sign.
class SymbolMark final : public QWidget {
public:
    SymbolMark(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
        setFixedSize(12, itemHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, 11, Qt::white);
    }

private:
    QString symbol_;
};

QLabel* makeValueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(32, itemHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The system face's digits are all of one width, so the read-out does not shift.
    label->setFont(UiStyle::systemFont(10, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QString checkOr(bool finishing, const char* symbol) {
    return QString::fromLatin1(finishing ? Appearance::finishSymbolName : symbol);
}

} // namespace

// MARK: group style

StickerChromeGroup::StickerChromeGroup(QWidget* parent) : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    const int pad = static_cast<int>(padding);
    row_->setContentsMargins(pad, pad, pad, pad);
    row_->setSpacing(static_cast<int>(spacing));
    row_->setSizeConstraint(QLayout::SetFixedSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StickerChromeGroup::setHelpKey(const QString& key) {
    const bool first = helpKey_.isEmpty();
    helpKey_ = key;
    if (!first || key.isEmpty())
        return;
    new HoverSensor(this, [this](bool inside, std::optional<QRectF> frame) {
        AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
        if (!tooltip)
            return;
        if (inside && !helpKey_.isEmpty())
            tooltip->show(L(helpKey_), frame, AnnotationTooltip::placementFor(this));
        else if (!inside)
            tooltip->cancel();
    });
}

void StickerChromeGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, Appearance::toolbarBackgroundOpacity));
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    painter.drawRoundedRect(bounds, radius, radius);
}

StickerChromeIconButtonView* StickerChromeGroup::addButton() {
    auto* button = new StickerChromeIconButtonView(this);
    row_->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

// MARK: leading tools

StickerImageTransformControlsView::StickerImageTransformControlsView(
    StickerSessionController& session, std::function<void()> onRotate,
    std::function<void()> onToggleImageTextSelection, bool showsImageTextSelection, QWidget* parent)
    : StickerChromeGroup(parent), session_(session), onRotate_(std::move(onRotate)),
      onToggleImageTextSelection_(std::move(onToggleImageTextSelection)) {
    rotate_ = addButton();
    if (showsImageTextSelection)
        selection_ = addButton();
    connect(&session_, &StickerSessionController::isSelectingImageTextChanged, this, [this] { refresh(); });
    refresh();
}

void StickerImageTransformControlsView::refresh() {
    rotate_->setContent(QStringLiteral("rotate.right"), L(QStringLiteral("sticker.rotate90.help")), false,
                        onRotate_);
    if (!selection_)
        return;
    const bool selecting = session_.isSelectingImageText();
    selection_->setContent(checkOr(selecting, "text.viewfinder"),
                           L(selecting ? QStringLiteral("sticker.finishSelecting.help")
                                       : QStringLiteral("sticker.selectText.help")),
                           selecting, onToggleImageTextSelection_);
}

StickerTextEditView::StickerTextEditView(StickerSessionController& session,
                                         std::function<void()> onToggleEdit, QWidget* parent)
    : StickerChromeGroup(parent), session_(session), onToggleEdit_(std::move(onToggleEdit)) {
    button_ = addButton();
    connect(&session_, &StickerSessionController::isEditingTextChanged, this, [this] { refresh(); });
    refresh();
}

void StickerTextEditView::refresh() {
    const bool editing = session_.isEditingText();
    button_->setContent(
        checkOr(editing, "square.and.pencil"),
        L(editing ? QStringLiteral("sticker.finishEditing.help") : QStringLiteral("sticker.editText.help")),
        editing, onToggleEdit_);
}

StickerBrowseToggleView::StickerBrowseToggleView(StickerSessionController& session,
                                                 std::function<void()> onToggle, QWidget* parent)
    : StickerChromeGroup(parent), session_(session), onToggle_(std::move(onToggle)) {
    button_ = addButton();
    connect(&session_, &StickerSessionController::isBrowsingContentChanged, this, [this] { refresh(); });
    refresh();
}

void StickerBrowseToggleView::refresh() {
    const bool browsing = session_.isBrowsingContent();
    button_->setContent(
        checkOr(browsing, "cursorarrow.click.2"),
        L(browsing ? QStringLiteral("sticker.finishBrowsing.help") : QStringLiteral("sticker.browse.help")),
        browsing, onToggle_);
}

StickerFontSizeToggleButton::StickerFontSizeToggleButton(StickerSessionController& session,
                                                         std::function<void()> onToggle, QWidget* parent)
    : StickerChromeIconButtonView(parent), session_(session), onToggle_(std::move(onToggle)) {
    connect(&session_, &StickerSessionController::showsFontSizeSliderChanged, this, [this] { refresh(); });
    refresh();
}

void StickerFontSizeToggleButton::refresh() {
    setContent(QStringLiteral("textformat.size"), L(QStringLiteral("preview.fontSize")),
               session_.showsFontSizeSlider(), onToggle_);
}

// MARK: sliders

StickerChromeSliderRow::StickerChromeSliderRow(const QString& symbol, double minimum, double maximum,
                                               QWidget* parent)
    : StickerChromeGroup(parent), symbol_(symbol) {
    if (!symbol.isEmpty())
        row()->addWidget(new SymbolMark(symbol, this), 0, Qt::AlignVCenter);
    slider_ = new StickerChromeSlider(minimum, maximum, this);
    row()->addWidget(slider_, 0, Qt::AlignVCenter);
    label_ = makeValueLabel(this);
    row()->addWidget(label_, 0, Qt::AlignVCenter);
}

StickerChromeIconButtonView* StickerChromeSliderRow::insertButton() {
    auto* button = new StickerChromeIconButtonView(this);
    row()->insertWidget(0, button, 0, Qt::AlignVCenter);
    return button;
}

QString StickerOpacityControlView::percentText(double opacity) {
    return QString::number(static_cast<long long>(std::round(opacity * 100))) + QLatin1Char('%');
}

StickerOpacityControlView::StickerOpacityControlView(StickerSessionController& session, QWidget* parent)
    : StickerChromeSliderRow(QStringLiteral("circle.lefthalf.filled"), 0, 1, parent), session_(session) {
    setHelpKey(QStringLiteral("preview.opacity"));
    slider()->onValueChanged = [this](double value) { session_.setOpacity(value); };
    connect(&session_, &StickerSessionController::opacityChanged, this, [this] { refresh(); });
    refresh();
}

void StickerOpacityControlView::refresh() {
    slider()->setValue(session_.opacity());
    valueLabel()->setText(percentText(session_.opacity()));
}

QString StickerTextFontSizeControlView::sizeText(double fontSize) {
    return QString::number(static_cast<long long>(std::round(fontSize))) + QStringLiteral("px");
}

StickerTextFontSizeControlView::StickerTextFontSizeControlView(StickerSessionController& session,
                                                               QWidget* parent)
    : StickerChromeSliderRow(QStringLiteral("textformat.size"), 10, 100, parent), session_(session) {
    setHelpKey(QStringLiteral("preview.fontSize"));
    slider()->onValueChanged = [this](double value) { session_.setTextFontSize(value); };
    connect(&session_, &StickerSessionController::textFontSizeChanged, this, [this] { refresh(); });
    refresh();
}

void StickerTextFontSizeControlView::refresh() {
    slider()->setValue(session_.textFontSize());
    valueLabel()->setText(sizeText(session_.textFontSize()));
}

StickerTextCenterControlView::StickerTextCenterControlView(StickerSessionController& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fontSize_ = new StickerTextFontSizeControlView(session_, this);
    opacity_ = new StickerOpacityControlView(session_, this);
    layout->addWidget(fontSize_);
    layout->addWidget(opacity_);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&session_, &StickerSessionController::showsFontSizeSliderChanged, this, [this] { refresh(); });
    refresh();
}

void StickerTextCenterControlView::refresh() {
    const bool fontSize = session_.showsFontSizeSlider();
    fontSize_->setVisible(fontSize);
    opacity_->setVisible(!fontSize);
    adjustSize();
}

// MARK: video

QString StickerVideoControlsView::elapsedText(double progress, double durationSeconds) {
    return RecordingDestination::durationString(progress * durationSeconds);
}

StickerVideoControlsView::StickerVideoControlsView(MediaPlayback& playback, QWidget* parent)
    : StickerChromeSliderRow(QString(), 0, 1, parent), playback_(playback) {
    play_ = insertButton();
    slider()->onValueChanged = [this](double value) { playback_.scrub(value); };
    slider()->onBeginEditing = [this] { playback_.beginScrub(); };
    slider()->onEndEditing = [this] { playback_.endScrub(); };
    connect(&playback_, &MediaPlayback::changed, this, [this] { refresh(); });
    refresh();
}

void StickerVideoControlsView::refresh() {
    const bool playing = playback_.isPlaying();
    play_->setContent(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                      L(playing ? QStringLiteral("sticker.pauseVideo") : QStringLiteral("sticker.playVideo")),
                      false, [this] { playback_.togglePlayPause(); });
    slider()->setValue(playback_.progress());
    valueLabel()->setText(elapsedText(playback_.progress(), playback_.duration()));
}

// MARK: actions

StickerActionsView::StickerActionsView(std::function<void()> onCopy, std::function<void()> onClose,
                                       std::function<void()> onEdit, QWidget* fontSizeToggle, QWidget* parent)
    : StickerChromeGroup(parent), fontSizeToggle_(fontSizeToggle) {
    if (fontSizeToggle_) {
        fontSizeToggle_->setParent(this);
        row()->addWidget(fontSizeToggle_, 0, Qt::AlignVCenter);
    }
    if (onEdit) {
        edit_ = addButton();
        edit_->setContent(QStringLiteral("pencil.tip.crop.circle"), L(QStringLiteral("sticker.edit.help")),
                          false, std::move(onEdit));
    }
    // These two read the same in every language.
    copy_ = addButton();
    copy_->setContent(QStringLiteral("doc.on.doc"), QStringLiteral("Copy"), false, std::move(onCopy));
    close_ = addButton();
    close_->setContent(QStringLiteral("xmark"), QStringLiteral("Close"), false, std::move(onClose));
}
