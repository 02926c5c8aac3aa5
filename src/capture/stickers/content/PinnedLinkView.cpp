#include "capture/stickers/content/PinnedLinkView.h"

#include "capture/stickers/PinnedInteractiveContainerView.h"
#include "shared/ui/UiStyle.h"

#include <QTextBrowser>

namespace {

QTextBrowser* pageFor(const PinnedLinkPayload& payload) {
    auto* page = new QTextBrowser();
    page->setObjectName(QStringLiteral("linkPage"));
    // Nothing is followed from a sticker: the address is only shown.
    page->setOpenLinks(false);
    page->setOpenExternalLinks(false);
    page->setFrameShape(QFrame::NoFrame);
    page->setFont(UiStyle::systemFont(13));
    const QString address = QString::fromUtf8(payload.url.toEncoded());
    const QString host = payload.url.host().isEmpty() ? payload.title() : payload.url.host();
    page->setHtml(QStringLiteral("<div style='margin:18px'><p style='font-size:22px; font-weight:600'>%1</p>"
                                 "<p style='font-size:13px'>%2</p></div>")
                      .arg(host.toHtmlEscaped(), address.toHtmlEscaped()));
    return page;
}

} // namespace

PinnedLinkView::PinnedLinkView(const PinnedLinkPayload& payload, PinnedImageSessionController& session,
                               PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                               QWidget* parent)
    : PinnedBrowsableContentView(PinnedContentPayload::Kind::link, session, std::move(callbacks), context,
                                 pageFor(payload), parent) {
    page_ = static_cast<QTextBrowser*>(container()->content());
}
