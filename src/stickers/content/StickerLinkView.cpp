#include "stickers/content/StickerLinkView.h"

#include "shared/localization/Localization.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerLinkPreviewLoader.h"
#include "stickers/model/StickerRanges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The rounded panel of the card; its labels take the theme's colours when it paints.
class LinkCard final : public QWidget {
public:
    QList<std::pair<QLabel*, bool>> labels; // a label and whether it is secondary text
    // Told the accent colour before each paint (the address is drawn in it).
    std::function<void(const QColor&)> onAccent;

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        for (auto [label, secondary] : labels) {
            const QColor wanted = secondary ? theme.fgSecondary() : theme.fgPrimary();
            if (label->palette().color(QPalette::WindowText) != wanted) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, wanted);
                palette.setColor(QPalette::Link, theme.accent());
                label->setPalette(palette);
            }
        }
        if (onAccent)
            onAccent(theme.accent());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.background());
        const double radius = StickerAppearance::cornerRadius;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// The page's icon, or a globe-like mark until one arrives.
class LinkIcon final : public QWidget {
public:
    QImage image;

    LinkIcon() {
        setFixedSize(int(StickerLinkView::iconSide), int(StickerLinkView::iconSide));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!image.isNull()) {
            const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
            painter.drawImage(
                QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                image);
            return;
        }
        const QColor colour = PanelTheme::of(this).fgSecondary();
        painter.setPen(QPen(colour, 1.6));
        const QRectF globe = QRectF(rect()).adjusted(4, 4, -4, -4);
        painter.drawEllipse(globe);
        painter.drawEllipse(globe.adjusted(globe.width() * 0.28, 0, -globe.width() * 0.28, 0));
        painter.drawLine(QPointF(globe.left(), globe.center().y()),
                         QPointF(globe.right(), globe.center().y()));
    }
};

QLabel* textLabel(const QString& name, const QFont& font, bool wraps) {
    auto* label = new QLabel();
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    // Selectable once the sticker is browsed (the container's layer takes the pointer before).
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

StickerLinkView::StickerLinkView(const StickerLinkPayload& payload, StickerSessionController& session,
                                 StickerContentCallbacks callbacks, StickerContentContext context,
                                 QWidget* parent)
    : StickerLinkView(payload, session, std::move(callbacks), context, new LinkCard(), parent) {}

StickerLinkView::StickerLinkView(const StickerLinkPayload& payload, StickerSessionController& session,
                                 StickerContentCallbacks callbacks, StickerContentContext context,
                                 QWidget* card, QWidget* parent)
    : StickerBrowsableContentView(StickerPayload::Kind::link, session, std::move(callbacks), context, card,
                                  parent),
      url_(payload.url), card_(card) {
    card_->setObjectName(QStringLiteral("linkCard"));
    auto* rows = new QVBoxLayout(card_);
    rows->setContentsMargins(18, 18, 18, 18);
    rows->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    icon_ = new LinkIcon();
    top->addWidget(icon_, 0, Qt::AlignVCenter);
    host_ = textLabel(QStringLiteral("linkHost"), UiStyle::systemFont(12, QFont::Medium), false);
    top->addWidget(host_, 1, Qt::AlignVCenter);
    rows->addLayout(top);
    title_ = textLabel(QStringLiteral("linkTitle"), UiStyle::systemFont(16, QFont::DemiBold), true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows->addWidget(title_, 1);
    address_ = new QLabel();
    address_->setObjectName(QStringLiteral("linkAddress"));
    address_->setFont(UiStyle::systemFont(11));
    address_->setTextFormat(Qt::RichText);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    address_->setOpenExternalLinks(false);
    // Only the sticker's own address opens, whatever the label is asked to open.
    connect(address_, &QLabel::linkActivated, this, [url = url_, open = context.openURL](const QString&) {
        if (open && StickerLinkPreviewLoader::isFetchable(url))
            open(url);
    });
    rows->addWidget(address_);
    static_cast<LinkCard*>(card_)->labels = {{title_, false}, {host_, true}, {address_, true}};
    static_cast<LinkCard*>(card_)->onAccent = [this](const QColor& accent) {
        if (accent == linkColour_)
            return;
        linkColour_ = accent;
        refresh();
    };

    loader_ = new StickerLinkPreviewLoader(url_, context.cacheFolder, this);
    connect(loader_, &StickerLinkPreviewLoader::changed, this, &StickerLinkView::refresh);
    refresh();
    if (context.fetchesLinkPreviews)
        loader_->start();
    setToolTip(L(QStringLiteral("sticker.hint.link")));
}

void StickerLinkView::refresh() {
    const QString host = url_.host().isEmpty() ? url_.toDisplayString() : url_.host();
    host_->setText(host);
    title_->setText(loader_->title().value_or(host));
    const QString shown = url_.toDisplayString();
    const QString elided = QFontMetricsF(address_->font()).elidedText(shown, Qt::ElideMiddle, 600);
    address_->setText(QStringLiteral("<a href=\"#open\" style=\"color:%2; text-decoration:none\">%1</a>")
                          .arg(elided.toHtmlEscaped(), linkColour_.name()));
    if (loader_->icon())
        static_cast<LinkIcon*>(icon_)->image = *loader_->icon();
    icon_->update();
}

QString StickerLinkView::shownTitle() const {
    return title_->text();
}

QString StickerLinkView::shownHost() const {
    return host_->text();
}
