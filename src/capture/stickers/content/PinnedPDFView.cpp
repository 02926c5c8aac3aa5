#include "capture/stickers/content/PinnedPDFView.h"

#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>

namespace {

// The open document, or null.
QPdfDocument* openDocument(const QString& path) {
    auto* document = new QPdfDocument();
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() < 1) {
        delete document;
        return nullptr;
    }
    return document;
}

QWidget* liveViewFor(const PinnedPDFPayload& payload, QPdfDocument* document) {
    if (!document) {
        auto* label = new QLabel(payload.title());
        label->setObjectName(QStringLiteral("pdfName"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(UiStyle::systemFont(13, QFont::DemiBold));
        label->setAutoFillBackground(true);
        return label;
    }
    auto* view = new QPdfView();
    view->setObjectName(QStringLiteral("pdfView"));
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                             PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                             QWidget* parent)
    : PinnedPDFView(payload, session, std::move(callbacks), context, openDocument(payload.path), parent) {}

PinnedPDFView::PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                             PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                             QPdfDocument* document, QWidget* parent)
    : PinnedBrowsableContentView(PinnedContentPayload::Kind::pdf, session, std::move(callbacks), context,
                                 liveViewFor(payload, document), parent),
      document_(document) {
    if (document_)
        document_->setParent(this);
}
