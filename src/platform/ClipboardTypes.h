#pragma once
#include <QString>
#include <QStringList>

// The one mapping between pasteboard type identifiers and the MIME formats of the
// window system's clipboard. Types without an entry (marker types among them)
// travel as formats of their own name.
namespace PasteboardTypeTable {
inline const QString plainTextType = QStringLiteral("public.utf8-plain-text");
inline const QString pngType = QStringLiteral("public.png");
inline const QString fileURLType = QStringLiteral("public.file-url");
inline const QString htmlType = QStringLiteral("public.html");
inline const QString rtfType = QStringLiteral("public.rtf");
inline const QString pdfType = QStringLiteral("com.adobe.pdf");
inline const QString colorType = QStringLiteral("com.apple.cocoa.pasteboard.color");

inline const QString uriListMimeType = QStringLiteral("text/uri-list");
// A password manager's hint; "secret" marks the content as concealed.
inline const QString passwordManagerHintMimeType = QStringLiteral("x-kde-passwordManagerHint");
inline const QString concealedType = QStringLiteral("org.nspasteboard.ConcealedType");

// The MIME format that carries a type.
QString mimeType(const QString& pasteboardType);
// The formats offered for a type: its own first, then the ones other programs ask for
// (plain text is also offered as "text/plain", which the toolkit pairs with the
// X11 string targets).
QStringList offeredMimeTypes(const QString& pasteboardType);
// The type carried by a MIME format.
QString pasteboardType(const QString& mimeType);
// Whether a format read from the window system names data at all (X11 also lists
// protocol targets such as TARGETS or MULTIPLE).
bool isDataFormat(const QString& mimeType);
} // namespace PasteboardTypeTable
