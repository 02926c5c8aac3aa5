#include "stickers/content/StickerPDFView.h"

#include "shared/localization/Localization.h"

#include <QPdfDocument>
#include <QPdfView>

namespace {

QPdfView* pdfViewFor(const StickerPDFPayload& payload) {
    auto* view = new QPdfView();
    view->setObjectName(QStringLiteral("pdfView"));
    auto* document = new QPdfDocument(view);
    // A file that is not a PDF leaves the document empty: the view shows only its background.
    if (document->load(payload.path) != QPdfDocument::Error::None)
        document->close();
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setFrameShape(QFrame::NoFrame);
    // Clear: the pages float on the sticker with nothing behind them.
    // (the view fills the space around its pages with the palette's dark colour).
    QPalette palette = view->palette();
    palette.setColor(QPalette::Dark, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(palette);
    view->viewport()->setAutoFillBackground(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

StickerPDFView::StickerPDFView(const StickerPDFPayload& payload, StickerSessionController& session,
                               StickerContentCallbacks callbacks, StickerContentContext context,
                               QWidget* parent)
    : StickerPDFView(session, std::move(callbacks), context, pdfViewFor(payload), parent) {}

StickerPDFView::StickerPDFView(StickerSessionController& session, StickerContentCallbacks callbacks,
                               StickerContentContext context, QPdfView* pdfView, QWidget* parent)
    : StickerBrowsableContentView(StickerPayload::Kind::pdf, session, std::move(callbacks), context, pdfView,
                                  parent),
      pdfView_(pdfView), document_(pdfView->document()) {
    setToolTip(L(QStringLiteral("sticker.hint.pdf")));
}

StickerPDFView::~StickerPDFView() {
    // The document closes after the view's parts are gone; the view must not hear it.
    pdfView_->setDocument(nullptr);
}

int StickerPDFView::pageCount() const {
    return document_->pageCount();
}
