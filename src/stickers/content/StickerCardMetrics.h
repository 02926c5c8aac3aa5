#pragma once
// The window sizes the card-like sticker views fix: colours, audio and documents.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace StickerColorMetrics {
inline constexpr double minimumSide = 72;
struct Grid {
    int columns = 1;
    int rows = 1;
    bool operator==(const Grid&) const = default;
};
// Up to six columns, as many rows as the colours need (one cell at least).
Grid grid(int count);
// 220 × 180 below two colours; otherwise 104 points a column by 148 a row.
QSizeF initialSize(int count);
// The swatch under a point of a grid of the size (origin at the bottom-left corner, y
// upwards, so row 0 is the top row); none off the grid or on an empty cell.
std::optional<int> index(const QPointF& point, const QSizeF& size, int count);
} // namespace StickerColorMetrics

namespace StickerAudioMetrics {
inline constexpr QSizeF initialSize(340, 132);
inline constexpr double minimumWidth = 240;
inline constexpr double minimumHeight = 96;
// The strip at the bottom of the card that holds the transport bar.
inline constexpr double transportStripHeight = 44;
} // namespace StickerAudioMetrics

namespace StickerDocumentMetrics {
// By the lower-cased extension: slides 800 × 500, sheets 760 × 520, fonts and 3D scenes
// 520 × 520, any other document 620 × 800.
QSizeF initialSize(const QString& extension);
} // namespace StickerDocumentMetrics
