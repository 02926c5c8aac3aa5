#include "annotation/HelveticaTextMeasuring.h"
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStandardPaths>
#include <QtEndian>
#include <optional>

namespace {

// Text is shaped at this pixel size and scaled, so widths stay proportional to the
// size instead of picking up per-size rounding of advances.
constexpr int referencePixelSize = 1000;

QFont referenceFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(referencePixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// The face's horizontal header, per unit of font size. Qt neither exposes the
// tables of fonts it found through fontconfig nor uses this header for its own
// (rounded) ascent and descent, so the installed face is opened from its file when
// it is the one "Helvetica" resolves to.
std::optional<double> headerLineHeightPerEm(const QFont& font) {
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
    if (file.isEmpty())
        return std::nullopt;
    const QRawFont raw(file, referencePixelSize, QFont::PreferNoHinting);
    // Qt names a family found under several foundries "Family [foundry]".
    const QString resolved = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
    if (!raw.isValid() || raw.familyName() != resolved || raw.unitsPerEm() <= 0)
        return std::nullopt;
    const QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() < 10)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(hhea.constData());
    const double ascender = qFromBigEndian<qint16>(bytes + 4);
    const double descender = qFromBigEndian<qint16>(bytes + 6);
    const double lineGap = qFromBigEndian<qint16>(bytes + 8);
    return (ascender - descender + lineGap) / raw.unitsPerEm();
}

double lineHeightPerEm() {
    static const double perEm = [] {
        const QFont font = referenceFont();
        if (const std::optional<double> header = headerLineHeightPerEm(font))
            return *header;
        const QFontMetricsF metrics(font);
        return (metrics.ascent() + metrics.descent() + std::max(metrics.leading(), 0.0)) / referencePixelSize;
    }();
    return perEm;
}

} // namespace

double HelveticaTextMeasuring::lineHeight(double fontSize) const {
    return fontSize > 0 ? lineHeightPerEm() * fontSize : 0;
}

double HelveticaTextMeasuring::lineWidth(const QString& line, double fontSize) const {
    if (!(fontSize > 0))
        return 0;
    const QFontMetricsF metrics(referenceFont());
    return metrics.horizontalAdvance(line) * fontSize / referencePixelSize;
}

double HelveticaTextMeasuring::ascent(double fontSize) const {
    if (!(fontSize > 0))
        return 0;
    const QFontMetricsF metrics(referenceFont());
    return metrics.ascent() * fontSize / referencePixelSize;
}

double HelveticaTextMeasuring::boldLineWidth(const QString& line, double fontSize) const {
    if (!(fontSize > 0))
        return 0;
    QFont bold = referenceFont();
    bold.setBold(true);
    return QFontMetricsF(bold).horizontalAdvance(line) * fontSize / referencePixelSize;
}

QString HelveticaTextMeasuring::resolvedFamily() {
    return QFontInfo(referenceFont()).family();
}
