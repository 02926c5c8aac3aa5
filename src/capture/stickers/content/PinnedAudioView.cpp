#include "capture/stickers/content/PinnedAudioView.h"

#include "capture/stickers/PinnedStickerRanges.h"
#include "capture/stickers/content/PinnedContentStickerMetrics.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The card behind the title and the controls.
class AudioCard final : public QWidget {
public:
    using QWidget::QWidget;
    QLabel* title = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        if (title && title->palette().color(QPalette::WindowText) != theme.fgPrimary()) {
            QPalette palette = title->palette();
            palette.setColor(QPalette::WindowText, theme.fgPrimary());
            title->setPalette(palette);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.stroke(), 1));
        painter.setBrush(theme.background());
        const double radius = PinnedImageAppearance::cornerRadius;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        SymbolIcons::paint(painter, QRectF(14, 14, 28, 28), QStringLiteral("speaker.wave.2.fill"), 22,
                           theme.accent());
    }
};

} // namespace

PinnedAudioView::PinnedAudioView(const PinnedAudioPayload& payload, PinnedImageSessionController& session,
                                 PinnedStickerContentCallbacks callbacks, QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::audio, session, std::move(callbacks), true,
                               parent) {
    playback_ = new MediaPlayback(payload.path, false, false, false, false, this);
    auto* card = new AudioCard();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 8);
    column->setSpacing(6);
    title_ = new QLabel(payload.title(), card);
    title_->setObjectName(QStringLiteral("audioTitle"));
    title_->setFont(UiStyle::systemFont(13, QFont::DemiBold));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setContentsMargins(34, 0, 0, 0);
    card->title = title_;
    column->addWidget(title_, 1, Qt::AlignTop);
    transport_ = new PlaybackTransportBar(playback_, 160, false, {}, card);
    transport_->setFixedHeight(int(PinnedAudioStickerMetrics::transportStripHeight) - 8);
    column->addWidget(transport_);
    setContentWidget(card);
}

PinnedAudioView::~PinnedAudioView() {
    // The transport bar draws the player until it goes; the player stops with the view.
    delete transport_;
    transport_ = nullptr;
}

QString PinnedAudioView::title() const {
    return title_->text();
}
