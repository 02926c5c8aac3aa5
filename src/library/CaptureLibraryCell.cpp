#include "library/CaptureLibraryCell.h"

#include "clipboard/ThumbnailMaker.h"
#include "library/CaptureMetadataCache.h"
#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/services/ByteCount.h"
#include "shared/services/ImageDownsampler.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QFile>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <cmath>

using namespace VirtualKeys;

namespace {

QString playbackSymbol(bool playing) {
    return playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString playbackKey(bool playing) {
    return playing ? QStringLiteral("library.action.pause") : QStringLiteral("library.action.play");
}

std::optional<QImage> decodeWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > CaptureLibraryCell::fallbackReadLimitBytes)
        return std::nullopt;
    // What the file holds, not the cap: read(n) reserves all n bytes up front.
    const QByteArray data = file.read(file.size());
    if (data.isEmpty())
        return std::nullopt;
    // Downsampled first; a whole decode (within Qt's allocation limit) only as a fallback.
    if (std::optional<QImage> small =
            ImageDownsampler::downsampledImage(data, CaptureLibraryCell::thumbnailMaxPixel))
        return small;
    QImage whole = QImage::fromData(data);
    if (whole.isNull())
        return std::nullopt;
    return whole;
}

QPainterPath tileShape(const QRectF& tile) {
    QPainterPath shape;
    shape.addRoundedRect(tile, CaptureLibraryCell::cornerRadius, CaptureLibraryCell::cornerRadius);
    return shape;
}

} // namespace

CaptureFileKind CaptureLibraryCell::kind(const RecentCaptureEntry& entry) {
    if (entry.isAudio())
        return CaptureFileKind::audio;
    if (entry.isVideo())
        return CaptureFileKind::movie;
    return CaptureFileKind::image;
}

QString CaptureLibraryCell::detailLine(const RecentCaptureEntry& entry,
                                       const CaptureMetadataCache& metadata) {
    QStringList parts{ByteCount::format(entry.byteSize)};
    if (const auto known = metadata.metadata(entry.url))
        if (const std::optional<QString> summary = known->summary())
            parts.append(*summary);
    return parts.join(QStringLiteral(" \u00b7 "));
}

double CaptureLibraryCell::audioGlyphPointSize(CaptureLibraryZoom zoom) {
    return zoom == CaptureLibraryZoom::small ? 20 : 28;
}

double CaptureLibraryCell::cellHeight(CaptureLibraryZoom zoom) {
    const QFontMetricsF name(UiStyle::systemFont(nameFontPoints));
    const QFontMetricsF detail(UiStyle::systemFont(detailFontPoints));
    return CaptureLibraryChoices::sizes(zoom).thumbnailHeight + rowSpacing + name.height() + rowSpacing +
           detail.height();
}

QList<CaptureLibraryCell::Button> CaptureLibraryCell::quickButtons(CaptureFileKind kind, bool playing,
                                                                   CaptureLibraryZoom zoom) {
    const double side = CaptureLibraryChoices::sizes(zoom).quickActionSide;
    QList<Button> buttons{
        {QStringLiteral("doc.on.doc"), QStringLiteral("card.action.copy"), side, 0, CaptureCellAction::copy},
        {QStringLiteral("eye"), QStringLiteral("library.action.quickLook"), side, 0,
         CaptureCellAction::quickLook}};
    if (kind == CaptureFileKind::audio)
        buttons.append(
            {playbackSymbol(playing), playbackKey(playing), side, 0, CaptureCellAction::togglePlayback});
    else if (kind == CaptureFileKind::image)
        buttons.append({QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("card.action.edit"), side, 0,
                        CaptureCellAction::annotate});
    buttons.append(
        {QStringLiteral("pin"), QStringLiteral("card.action.pin"), side, 45, CaptureCellAction::pin});
    return buttons;
}

CaptureLibraryCell::Button CaptureLibraryCell::deleteButton(CaptureLibraryZoom zoom) {
    return {QStringLiteral("xmark"), QStringLiteral("card.action.delete"),
            CaptureLibraryChoices::sizes(zoom).deleteSide, 0, CaptureCellAction::remove};
}

QList<CaptureLibraryCell::MenuItem> CaptureLibraryCell::menuItems(CaptureFileKind kind, bool playing) {
    const quint32 command = KeyTable::commandMask;
    QList<MenuItem> items{{QStringLiteral("library.action.open"), QStringLiteral("arrow.up.forward.app"),
                           returnKey, 0, CaptureCellAction::open},
                          {QStringLiteral("library.action.quickLook"), QStringLiteral("eye"), spaceKey, 0,
                           CaptureCellAction::quickLook},
                          {QStringLiteral("card.action.copy"), QStringLiteral("doc.on.doc"), cKey, command,
                           CaptureCellAction::copy, true}};
    if (kind == CaptureFileKind::audio)
        items.append({playbackKey(playing), playbackSymbol(playing), eKey, command,
                      CaptureCellAction::togglePlayback});
    else if (kind == CaptureFileKind::image)
        items.append({QStringLiteral("card.action.edit"), QStringLiteral("pencil.tip.crop.circle"), eKey,
                      command, CaptureCellAction::annotate});
    items.append(
        {QStringLiteral("card.action.pin"), QStringLiteral("pin"), pKey, command, CaptureCellAction::pin});
    items.append({QStringLiteral("card.action.reveal"), QStringLiteral("folder"), rKey, command,
                  CaptureCellAction::reveal});
    items.append({QStringLiteral("card.action.delete"), QStringLiteral("trash"), deleteKey, command,
                  CaptureCellAction::remove, true});
    return items;
}

QMenu* CaptureLibraryCell::makeMenu(CaptureFileKind kind, bool playing,
                                    std::function<void(CaptureCellAction)> handler, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QColor color = parent ? UiStyle::labelColor(parent) : QColor(Qt::black);
    for (const MenuItem& item : menuItems(kind, playing)) {
        if (item.separatorBefore)
            menu->addSeparator();
        // The text after the tab is the menu's key column.
        QAction* action = menu->addAction(L(item.labelKey) + QLatin1Char('\t') +
                                          GlobalHotKey::displayName(item.keyCode, item.modifiers));
        action->setIcon(QIcon(SymbolIcons::pixmap(item.symbol, 16, color, menu->devicePixelRatioF())));
        QObject::connect(action, &QAction::triggered, menu,
                         [handler, which = item.action] { handler(which); });
    }
    return menu;
}

QImage CaptureLibraryCell::thumbnail(const RecentCaptureEntry& entry) {
    const QString path = entry.url.toLocalFile();
    switch (kind(entry)) {
    case CaptureFileKind::audio:
        return {};
    case CaptureFileKind::movie: {
        return VideoThumbnailMaker::firstFrame(path, thumbnailMaxPixel).value_or(QImage());
    }
    case CaptureFileKind::image:
        break;
    }
    return decodeWhole(path).value_or(QImage());
}

QRectF CaptureLibraryCell::tileRect(const QRectF& cell, CaptureLibraryZoom zoom) {
    return QRectF(cell.left(), cell.top(), cell.width(), CaptureLibraryChoices::sizes(zoom).thumbnailHeight);
}

void CaptureLibraryCell::paint(QPainter& painter, const QRectF& cell, const Face& face,
                               const QWidget* widget) {
    const QRectF tile = tileRect(cell, face.zoom);
    const QColor secondary = UiStyle::secondaryLabelColor(widget);
    const QColor accent = UiStyle::accentColor(widget);
    const QPainterPath shape = tileShape(tile);
    const CaptureFileKind fileKind = kind(face.entry);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(shape);
    painter.fillPath(shape, UiStyle::withOpacity(secondary, 0.1));

    if (fileKind == CaptureFileKind::audio) {
        const double glyph = audioGlyphPointSize(face.zoom);
        const QFont timeFont = [] {
            QFont font = UiStyle::systemFont(11, QFont::Medium);
            font.setFamilies({QStringLiteral("monospace")});
            font.setStyleHint(QFont::Monospace);
            return font;
        }();
        const std::optional<QString> time =
            face.audioDuration ? std::optional(RecordingDestination::durationString(*face.audioDuration))
                               : std::nullopt;
        const double timeHeight = time ? QFontMetricsF(timeFont).height() : 0;
        const double stack = glyph + (time ? 6 + timeHeight : 0);
        const QRectF glyphRect(tile.center().x() - glyph / 2, tile.center().y() - stack / 2, glyph, glyph);
        SymbolIcons::paint(painter, glyphRect,
                           face.playing ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("waveform"),
                           glyph, face.playing ? accent : secondary);
        if (time) {
            painter.setFont(timeFont);
            painter.setPen(secondary);
            painter.drawText(QRectF(tile.left(), glyphRect.bottom() + 6, tile.width(), timeHeight),
                             Qt::AlignCenter, *time);
        }
    } else if (!face.thumbnail.isNull()) {
        const QRectF box = tile.adjusted(4, 4, -4, -4);
        QSizeF fitted = QSizeF(face.thumbnail.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, face.thumbnail);
    } else {
        // The small indeterminate progress ring; the view turns it while pictures load.
        const double side = 16;
        const QRectF ring(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side);
        painter.setPen(QPen(UiStyle::withOpacity(secondary, 0.25), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(secondary, 2, Qt::SolidLine, Qt::RoundCap));
        const double turn =
            std::isfinite(face.progressTurn) ? face.progressTurn - std::floor(face.progressTurn) : 0;
        painter.drawArc(ring, int(std::lround((90 - turn * 360) * 16)), -100 * 16);
    }

    if (fileKind == CaptureFileKind::movie && !face.hovered) {
        const double side = 20;
        const QRectF badge(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(UiStyle::withOpacity(Qt::black, 0.45));
        painter.drawEllipse(badge.adjusted(2, 2, -2, -2));
        SymbolIcons::paint(painter, badge, QStringLiteral("play.circle.fill"), side, Qt::white);
    }
    if (face.hovered)
        painter.fillRect(tile, UiStyle::withOpacity(Qt::black, 0.42));
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = face.selected ? 2.5 : 1;
    painter.setPen(QPen(face.selected ? accent : UiStyle::withOpacity(secondary, 0.25), border));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tileShape(tile.adjusted(border / 2, border / 2, -border / 2, -border / 2)));

    const QFont nameFont = UiStyle::systemFont(nameFontPoints);
    const QFontMetricsF nameMetrics(nameFont);
    const QRectF nameRect(cell.left(), tile.bottom() + rowSpacing, cell.width(), nameMetrics.height());
    painter.setFont(nameFont);
    painter.setPen(UiStyle::labelColor(widget));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(face.entry.displayName(), Qt::ElideMiddle, cell.width()));

    const QFont detailFont = UiStyle::systemFont(detailFontPoints);
    const QFontMetricsF detailMetrics(detailFont);
    painter.setFont(detailFont);
    painter.setPen(secondary);
    painter.drawText(
        QRectF(cell.left(), nameRect.bottom() + rowSpacing, cell.width(), detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        detailMetrics.elidedText(face.detail, Qt::ElideRight, cell.width()));
    painter.restore();
}

void CaptureLibraryThumbnails::load(const RecentCaptureEntry& entry) {
    const QUrl url = entry.url;
    if (pictures_.contains(url) || loading_.contains(url))
        return;
    loading_.insert(url);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
        watcher->deleteLater();
        // Dropped while it decoded: the grid no longer wants it.
        if (!loading_.remove(url))
            return;
        pictures_.insert(url, watcher->result());
        emit loaded(url);
    });
    watcher->setFuture(QtConcurrent::run([entry] { return CaptureLibraryCell::thumbnail(entry); }));
}

void CaptureLibraryThumbnails::keepOnly(const QSet<QUrl>& urls) {
    pictures_.removeIf([&](QHash<QUrl, QImage>::iterator item) { return !urls.contains(item.key()); });
    loading_.removeIf([&](const QUrl& url) { return !urls.contains(url); });
}
