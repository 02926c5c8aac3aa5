#include "annotation/render/TextGlyphs.h"
#include <QFont>
#include <QTransform>
#include <cmath>

namespace TextGlyphs {
namespace {

// Outlines are made at this pixel size and scaled, so sizes stay exact.
constexpr int referencePixelSize = 1000;

QFont referenceFont(bool bold) {
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(referencePixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setBold(bold);
    return font;
}

} // namespace

QPainterPath linePath(const QString& line, double fontSize, bool bold, const QPointF& baselineOrigin) {
    if (line.isEmpty() || !std::isfinite(fontSize) || fontSize <= 0)
        return {};
    QPainterPath path;
    path.addText(QPointF(0, 0), referenceFont(bold), line);
    const double s = fontSize / referencePixelSize;
    return QTransform(s, 0, 0, s, baselineOrigin.x(), baselineOrigin.y()).map(path);
}

} // namespace TextGlyphs
