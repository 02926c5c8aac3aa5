#include "core/clips/PlainTextDecoding.h"

#include "platform/ClipboardTypes.h"

#include <QStringDecoder>

namespace {

bool hasUnpairedSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

const QStringList& PlainTextDecoding::preferredTextTypes() {
    static const QStringList types{ClipboardTypes::plainText, ClipboardTypes::text,
                                   ClipboardTypes::utf16PlainText};
    return types;
}

std::optional<QString> PlainTextDecoding::decodeUTF8(const QByteArray& data) {
    // The byte-order mark stays part of the text, as the bytes hold it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (decoder.hasError() || hasUnpairedSurrogate(text))
        return std::nullopt;
    return text;
}

std::optional<QString> PlainTextDecoding::decodeUTF16(const QByteArray& data) {
    QByteArray bytes = data;
    bool bigEndian = false;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes.at(0));
        const auto b1 = static_cast<unsigned char>(bytes.at(1));
        if (b0 == 0xFF && b1 == 0xFE) {
            bytes.remove(0, 2);
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bytes.remove(0, 2);
            bigEndian = true;
        }
    }
    if (bytes.size() % 2 != 0)
        bytes.chop(1);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto hi = static_cast<unsigned char>(bytes.at(2 * i + (bigEndian ? 0 : 1)));
        const auto lo = static_cast<unsigned char>(bytes.at(2 * i + (bigEndian ? 1 : 0)));
        text[i] = QChar(static_cast<char16_t>((hi << 8) | lo));
    }
    if (hasUnpairedSurrogate(text))
        return std::nullopt;
    return text;
}

std::optional<QString> PlainTextDecoding::decode(const QByteArray& data, const QString& uti) {
    if (uti == ClipboardTypes::utf16PlainText)
        return decodeUTF16(data);
    return decodeUTF8(data);
}

std::optional<QString> PlainTextDecoding::text(const Representations& representations) {
    for (const QString& uti : preferredTextTypes()) {
        if (const Representation* representation = firstOfType(representations, uti)) {
            const auto decoded = decode(representation->data, uti);
            if (decoded && !decoded->isEmpty())
                return decoded;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> PlainTextDecoding::utf8Data(const Representations& representations) {
    for (const QString& uti : preferredTextTypes()) {
        const Representation* representation = firstOfType(representations, uti);
        if (!representation)
            continue;
        if (uti != ClipboardTypes::utf16PlainText)
            return representation->data;
        if (const auto decoded = decodeUTF16(representation->data))
            return decoded->toUtf8();
    }
    return std::nullopt;
}

std::optional<QString> PlainTextDecoding::decodePrefix(const QByteArray& data, const QString& uti) {
    if (uti == ClipboardTypes::utf16PlainText)
        return decodeUTF16(data);
    if (const auto whole = decodeUTF8(data))
        return whole;
    // A UTF-8 character cut at its end leaves at most three bytes behind.
    for (qsizetype dropped = 1; dropped <= 3; ++dropped) {
        if (dropped > data.size())
            return std::nullopt;
        if (const auto text = decodeUTF8(data.left(data.size() - dropped)))
            return text;
    }
    return std::nullopt;
}
