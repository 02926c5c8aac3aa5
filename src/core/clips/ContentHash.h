#pragma once
// Content fingerprints of clips: SHA-256 under a domain word, as 64 lower-case hex digits.
#include "core/clips/Representation.h"

#include <QStringList>

namespace ContentHash {
QString text(const QString& text);
// Up to 16384 bytes of valid UTF-8 hash like `text`; anything else hashes as given.
QString textData(const QByteArray& data);
QString image(const QByteArray& data);
QString fileURLs(const QStringList& paths);
QString representations(const Representations& representations);
} // namespace ContentHash
