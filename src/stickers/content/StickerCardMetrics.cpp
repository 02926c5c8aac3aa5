#include "stickers/content/StickerCardMetrics.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

StickerColorMetrics::Grid StickerColorMetrics::grid(int count) {
    const int cells = std::max(count, 1);
    const int columns = std::min(cells, 6);
    return {columns, (cells + columns - 1) / columns};
}

QSizeF StickerColorMetrics::initialSize(int count) {
    if (count < 2)
        return {220, 180};
    const Grid cells = grid(count);
    return {cells.columns * 104.0, cells.rows * 148.0};
}

std::optional<int> StickerColorMetrics::index(const QPointF& point, const QSizeF& size, int count) {
    if (count < 1 || !(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    const Grid cells = grid(count);
    const double column = std::trunc(point.x() / (size.width() / cells.columns));
    const double row = std::trunc((size.height() - point.y()) / (size.height() / cells.rows));
    if (!(column >= 0 && column < cells.columns && row >= 0 && row < cells.rows))
        return std::nullopt;
    const int index = int(row) * cells.columns + int(column);
    if (index >= count)
        return std::nullopt;
    return index;
}

QSizeF StickerDocumentMetrics::initialSize(const QString& extension) {
    static const QStringList slides{"ppt", "pptx", "pps", "ppsx", "key", "odp"};
    static const QStringList sheets{"xls", "xlsx", "xlsm", "numbers", "ods"};
    static const QStringList squares{"ttf", "otf", "ttc", "usdz", "reality"};
    const QString lower = extension.toLower();
    if (slides.contains(lower))
        return {800, 500};
    if (sheets.contains(lower))
        return {760, 520};
    if (squares.contains(lower))
        return {520, 520};
    return {620, 800};
}
