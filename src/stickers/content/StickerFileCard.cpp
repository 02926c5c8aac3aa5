#include "stickers/content/StickerFileCard.h"

#include "preview/FileThumbnails.h"
#include "shared/services/FileMetadata.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/model/StickerRanges.h"

#include <QFileInfo>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

QFont nameFont() {
    return UiStyle::systemFont(13, QFont::DemiBold);
}

QFont metaFont() {
    return UiStyle::systemFont(11, QFont::Medium);
}

// The text's lines when wrapped at word boundaries (anywhere when a word is too long).
QStringList wrapped(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QStringList StickerFileCard::nameLines(const QString& name, const QFont& font, double width) {
    width = std::max(width, 1.0);
    QStringList lines = wrapped(name, font, width);
    if (lines.size() <= 2)
        return lines;
    // The longest middle-shortened form that still fits two lines.
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype low = 0;
    qsizetype high = name.size() - 1;
    QStringList best = wrapped(ellipsis, font, width).mid(0, 2);
    while (low <= high) {
        const qsizetype kept = (low + high) / 2;
        const qsizetype head = (kept + 1) / 2;
        const QString candidate = name.left(head) + ellipsis + name.right(kept - head);
        const QStringList candidateLines = wrapped(candidate, font, width);
        if (candidateLines.size() <= 2) {
            best = candidateLines;
            low = kept + 1;
        } else {
            high = kept - 1;
        }
    }
    return best;
}

StickerFileCard::StickerFileCard(const QString& path, double maxPixel, double scale, QWidget* parent)
    : QWidget(parent), path_(path), name_(QFileInfo(path).fileName()), meta_(FileMetadata::describe(path)) {
    if (name_.isEmpty())
        name_ = path;
    QFuture<FileThumbnails::Result> future = FileThumbnails::generateDetailed(path, maxPixel, scale);
    // The watcher goes with the card: an answer after that reaches nobody.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this, future] {
        if (future.isValid() && future.resultCount() > 0 && !future.result().image.isNull()) {
            thumbnail_ = future.result().image;
            update();
            emit thumbnailChanged();
        }
    });
    watcher_.setFuture(QFuture<void>(future));
}

void StickerFileCard::paintEvent(QPaintEvent*) {
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = StickerAppearance::cornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.background());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QFont titleFont = nameFont();
    const QStringList lines = nameLines(name_, titleFont, box.width());
    const double titleLineHeight = QFontMetricsF(titleFont).height();
    double textHeight = lines.size() * titleLineHeight;
    if (meta_)
        textHeight += lineSpacing + QFontMetricsF(metaFont()).height();
    const QRectF picture(box.left(), box.top(), box.width(),
                         std::max(0.0, box.height() - textHeight - spacing));

    if (thumbnail_) {
        const QSizeF fitted = QSizeF(thumbnail_->size()).scaled(picture.size(), Qt::KeepAspectRatio);
        const QRectF target(picture.center().x() - fitted.width() / 2,
                            picture.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
        painter.drawImage(target, *thumbnail_);
    } else {
        const QRectF symbol = picture.adjusted(symbolInset, symbolInset, -symbolInset, -symbolInset);
        const double side = std::min(symbol.width(), symbol.height());
        if (side > 0)
            SymbolIcons::paint(painter, symbol, QStringLiteral("doc"), side, theme.fgSecondary());
    }

    double y = picture.bottom() + spacing;
    painter.setFont(titleFont);
    painter.setPen(theme.fgPrimary());
    for (const QString& line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), titleLineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += titleLineHeight;
    }
    if (meta_) {
        const QFont detail = metaFont();
        const QFontMetricsF metrics(detail);
        painter.setFont(detail);
        painter.setPen(theme.fgSecondary());
        painter.drawText(QRectF(box.left(), y + lineSpacing, box.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(*meta_, Qt::ElideRight, box.width()));
    }
}
