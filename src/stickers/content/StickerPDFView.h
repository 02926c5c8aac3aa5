#pragma once
// The content view of PDF stickers: the document's pages one below the other, scaled to
// the sticker's width, on a clear background, inside the interactive container (a drag
// moves the sticker, a plain scroll pages through, Alt-scroll zooms, a double click browses
// with text selection). A file that is not a readable PDF shows nothing but the clear
// background. The document is opened once, when the view is made.
#include "stickers/content/StickerBrowsableContentView.h"
#include "stickers/model/StickerPayload.h"

class QPdfDocument;
class QPdfView;

class StickerPDFView final : public StickerBrowsableContentView {
    Q_OBJECT
public:
    StickerPDFView(const StickerPDFPayload& payload, StickerSessionController& session,
                   StickerContentCallbacks callbacks, StickerContentContext context,
                   QWidget* parent = nullptr);
    ~StickerPDFView() override;

    QPdfView* pdfView() const { return pdfView_; }
    // The opened document; no pages when the file could not be read as a PDF.
    QPdfDocument* document() const { return document_; }
    int pageCount() const;

private:
    StickerPDFView(StickerSessionController& session, StickerContentCallbacks callbacks,
                   StickerContentContext context, QPdfView* pdfView, QWidget* parent);

    QPdfView* pdfView_;
    QPdfDocument* document_;
};
