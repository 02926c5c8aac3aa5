#include "capture/stickers/content/PinnedPDFView.h"

#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>

namespace {

// The page on white, as wide as the view, from its top.
class PageView final : public QWidget {
public:
    explicit PageView(QImage page) : page_(std::move(page)) { setObjectName(QStringLiteral("pdfPage")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (page_.isNull() || page_.width() <= 0)
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double height = double(width()) * page_.height() / page_.width();
        painter.drawImage(QRectF(0, 0, width(), height), page_);
    }

private:
    QImage page_;
};

QWidget* liveViewFor(const PinnedPDFPayload& payload, const QImage& page) {
    if (!page.isNull())
        return new PageView(page);
    auto* label = new QLabel(payload.title());
    label->setObjectName(QStringLiteral("pdfName"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(UiStyle::systemFont(13, QFont::DemiBold));
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

PinnedPDFView::Rendering PinnedPDFView::render(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    const QSize pixels(pageRenderWidth, int(std::lround(pageRenderWidth * points.height() / points.width())));
    return {document.render(0, pixels), document.pageCount()};
}

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                             PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                             QWidget* parent)
    : PinnedPDFView(payload, session, std::move(callbacks), context, render(payload.path), parent) {}

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                             PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                             Rendering rendering, QWidget* parent)
    : PinnedBrowsableContentView(PinnedContentPayload::Kind::pdf, session, std::move(callbacks), context,
                                 liveViewFor(payload, rendering.firstPage), parent),
      firstPage_(std::move(rendering.firstPage)), pageCount_(rendering.pageCount) {}
