#pragma once
// The fonts tests draw their own text in, by family: a family the system lacks falls back to
// whatever fontconfig finds, without a word, and the widths, line breaks and recognised lines a
// test checks change with it. The package lists install these families (fonts-dejavu-core,
// fonts-urw-base35); a missing one stops the test with its name instead of a puzzling result.
#include <QFont>
#include <QFontInfo>
#include <QString>
#include <QtGlobal>

namespace TestFonts {

inline QString sans() {
    return QStringLiteral("DejaVu Sans");
}
inline QString mono() {
    return QStringLiteral("DejaVu Sans Mono");
}
// Helvetica's metrics, as the annotation text uses them.
inline QString helveticaMetrics() {
    return QStringLiteral("Nimbus Sans");
}

// The font with the family set; ends the test program where the family is not installed.
inline QFont named(const QString& family, QFont font = QFont()) {
    font.setFamily(family);
    // The family the font resolves to (with its foundry where several make it, "Nimbus Sans
    // [urw]"): the one named, or fontconfig's stand-in for it.
    if (QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0) != family)
        qFatal("the font family \"%s\" is not installed (scripts/install-deps installs the "
               "packages of scripts/packages/*.list)",
               qPrintable(family));
    return font;
}

// A sample font file to open as a document.
inline QString serifFile() {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

} // namespace TestFonts
