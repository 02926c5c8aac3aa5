#include "core/clips/ContentHash.h"

#include "core/clips/PlainTextDecoding.h"
#include "core/clips/TextShaping.h"

#include <sodium.h>

#include <algorithm>

namespace {

QString domainHash(const char* domain, const QByteArray& bytes) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    QByteArray prefix(domain);
    prefix.append('\n');
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(prefix.constData()),
                              static_cast<unsigned long long>(prefix.size()));
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<unsigned long long>(bytes.size()));
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    return QString::fromLatin1(digest.toHex());
}

// Unicode scalar order of the composed texts; byte order for ASCII.
bool scalarLess(const QString& a, const QString& b) {
    const auto sa = a.normalized(QString::NormalizationForm_C).toUcs4();
    const auto sb = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(sa.cbegin(), sa.cend(), sb.cbegin(), sb.cend());
}

} // namespace

QString ContentHash::text(const QString& text) {
    return domainHash("text", TextNormalizer::normalize(text).toUtf8());
}

QString ContentHash::textData(const QByteArray& data) {
    if (data.size() > 16384)
        return domainHash("text", data);
    if (const auto decoded = PlainTextDecoding::decodeUTF8(data))
        return text(*decoded);
    return domainHash("text", data);
}

QString ContentHash::image(const QByteArray& data) {
    return domainHash("image", data);
}

QString ContentHash::fileURLs(const QStringList& paths) {
    QStringList sorted = paths;
    std::sort(sorted.begin(), sorted.end(), scalarLess);
    return domainHash("file", sorted.join(u'\n').toUtf8());
}

QString ContentHash::representations(const Representations& representations) {
    Representations sorted = representations;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Representation& a, const Representation& b) {
        return scalarLess(a.uti, b.uti);
    });
    QByteArray buffer;
    for (const Representation& representation : sorted) {
        buffer += representation.uti.toUtf8();
        buffer += '\n';
        buffer += representation.data;
        buffer += '\n';
    }
    return domainHash("reps", buffer);
}
