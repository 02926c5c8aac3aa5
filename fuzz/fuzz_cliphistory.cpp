// Random bytes into the clip-history parsers: the search query, the stored category forms,
// synced representations and clocks, and the asset unsealer. The first byte picks the parser.
#include "core/cliphistory/CategoryPredicate.h"
#include "core/cliphistory/CategoryRule.h"
#include "core/cliphistory/FilterCategory.h"
#include "core/cliphistory/SearchHighlight.h"
#include "core/cliphistory/SearchQueryParser.h"
#include "core/cliphistory/SyncAssetCrypto.h"
#include "core/cliphistory/SyncClocks.h"
#include "core/cliphistory/SyncRep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

QJsonValue json(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue();
}

void query(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const SearchQuery parsed = SearchQueryParser::parse(text);
    for (const QString& term : parsed.terms)
        check(!term.isEmpty());
    for (const SearchHighlight::Range& range : SearchHighlight::ranges(text.left(3), text))
        check(range.start < range.end && range.end <= text.size());
}

void categories(const QByteArray& bytes) {
    const QJsonValue value = json(bytes);
    if (const auto predicate = CategoryPredicate::fromJson(value))
        check(CategoryPredicate::fromJson(predicate->toJson()) == predicate);
    if (const auto rule = CategoryRule::fromJson(value))
        check(CategoryRule::fromJson(rule->toJson()) == rule);
    FilterCategory::fromJson(value);
    FilterCategoryCoding::decodeList(bytes);
}

void rep(const QByteArray& bytes) {
    if (const auto decoded = SyncRep::fromJson(json(bytes)))
        check(SyncRep::fromJson(decoded->toJson()) == decoded);
}

void clocks(const QByteArray& bytes) {
    const SyncClocks decoded = SyncClocks::decode(QString::fromUtf8(bytes));
    if (const auto text = decoded.encoded())
        check(SyncClocks::decode(text) == decoded);
}

void unseal(const QByteArray& bytes) {
    const QByteArray key = bytes.left(32).leftJustified(32, '\0');
    try {
        SyncAssetCrypto::open(bytes.mid(32), key);
    } catch (const SyncAssetCryptoError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 5) {
    case 0:
        query(bytes);
        break;
    case 1:
        categories(bytes);
        break;
    case 2:
        rep(bytes);
        break;
    case 3:
        clocks(bytes);
        break;
    case 4:
        unseal(bytes);
        break;
    }
    return 0;
}
