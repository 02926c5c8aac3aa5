#include "platform/linux/ApertiumPairs.h"

#include <QList>

namespace {

struct Language {
    const char* code;      // the program's language code
    const char* apertium;  // ISO 639-3 code of the newer pairs
    const char* shortCode; // code of the older pairs
};

constexpr Language languages[] = {
    {"af", "afr", "af"}, {"an", "arg", "an"}, {"ast", "ast", "ast"}, {"be", "bel", "be"}, {"bg", "bul", "bg"},
    {"br", "bre", "br"}, {"ca", "cat", "ca"}, {"da", "dan", "da"},   {"en", "eng", "en"}, {"eo", "epo", "eo"},
    {"es", "spa", "es"}, {"eu", "eus", "eu"}, {"fr", "fra", "fr"},   {"gl", "glg", "gl"}, {"hi", "hin", "hi"},
    {"id", "ind", "id"}, {"is", "isl", "is"}, {"it", "ita", "it"},   {"mk", "mkd", "mk"}, {"ms", "zlm", "ms"},
    {"nb", "nob", "nb"}, {"nl", "nld", "nl"}, {"nn", "nno", "nn"},   {"oc", "oci", "oc"}, {"pt", "por", "pt"},
    {"ro", "ron", "ro"}, {"ru", "rus", "ru"}, {"sc", "srd", "sc"},   {"sv", "swe", "sv"}, {"uk", "ukr", "uk"},
    {"ur", "urd", "ur"},
};

// Directions as Debian 12 packages them: source, target, mode, package.
struct Packaged {
    const char* source;
    const char* target;
    const char* mode;
    const char* package;
};

constexpr Packaged packaged[] = {
    {"af", "nl", "afr-nld", "apertium-afr-nld"}, {"nl", "af", "nld-afr", "apertium-afr-nld"},
    {"an", "ca", "arg-cat", "apertium-arg-cat"}, {"ca", "an", "cat-arg", "apertium-arg-cat"},
    {"be", "ru", "bel-rus", "apertium-bel-rus"}, {"ru", "be", "rus-bel", "apertium-bel-rus"},
    {"br", "fr", "br-fr", "apertium-br-fr"},     {"ca", "it", "cat-ita", "apertium-cat-ita"},
    {"it", "ca", "ita-cat", "apertium-cat-ita"}, {"ca", "sc", "cat-srd", "apertium-cat-srd"},
    {"sc", "ca", "srd-cat", "apertium-cat-srd"}, {"en", "gl", "en-gl", "apertium-en-gl"},
    {"gl", "en", "gl-en", "apertium-en-gl"},     {"en", "ca", "eng-cat", "apertium-eng-cat"},
    {"ca", "en", "cat-eng", "apertium-eng-cat"}, {"en", "es", "eng-spa", "apertium-eng-spa"},
    {"es", "en", "spa-eng", "apertium-eng-spa"}, {"ca", "eo", "ca-eo", "apertium-eo-ca"},
    {"en", "eo", "en-eo", "apertium-eo-en"},     {"es", "eo", "es-eo", "apertium-eo-es"},
    {"fr", "eo", "fr-eo", "apertium-eo-fr"},     {"es", "gl", "es-gl", "apertium-es-gl"},
    {"gl", "es", "gl-es", "apertium-es-gl"},     {"es", "pt", "es-pt", "apertium-es-pt"},
    {"pt", "es", "pt-es", "apertium-es-pt"},     {"es", "ro", "es-ro", "apertium-es-ro"},
    {"ro", "es", "ro-es", "apertium-es-ro"},     {"eu", "en", "eu-en", "apertium-eu-en"},
    {"eu", "es", "eu-es", "apertium-eu-es"},     {"fr", "es", "fr-es", "apertium-fr-es"},
    {"es", "fr", "es-fr", "apertium-fr-es"},     {"fr", "ca", "fra-cat", "apertium-fra-cat"},
    {"ca", "fr", "cat-fra", "apertium-fra-cat"}, {"id", "ms", "ind-zlm", "apertium-ind-zlm"},
    {"ms", "id", "zlm-ind", "apertium-ind-zlm"}, {"is", "en", "isl-eng", "apertium-isl-eng"},
    {"is", "sv", "isl-swe", "apertium-isl-swe"}, {"mk", "bg", "mkd-bul", "apertium-mkd-bul"},
    {"mk", "en", "mkd-eng", "apertium-mkd-eng"}, {"nn", "nb", "nno-nob", "apertium-nno-nob"},
    {"nb", "nn", "nob-nno", "apertium-nno-nob"}, {"oc", "ca", "oc-ca", "apertium-oc-ca"},
    {"ca", "oc", "ca-oc", "apertium-oc-ca"},     {"oc", "es", "oc-es", "apertium-oc-es"},
    {"es", "oc", "es-oc", "apertium-oc-es"},     {"oc", "fr", "oci-fra", "apertium-oci-fra"},
    {"fr", "oc", "fra-oci", "apertium-oci-fra"}, {"pt", "ca", "por-cat", "apertium-por-cat"},
    {"ca", "pt", "cat-por", "apertium-por-cat"}, {"pt", "gl", "pt-gl", "apertium-pt-gl"},
    {"gl", "pt", "gl-pt", "apertium-pt-gl"},     {"ru", "uk", "rus-ukr", "apertium-rus-ukr"},
    {"uk", "ru", "ukr-rus", "apertium-rus-ukr"}, {"es", "an", "spa-arg", "apertium-spa-arg"},
    {"an", "es", "arg-spa", "apertium-spa-arg"}, {"es", "ast", "spa-ast", "apertium-spa-ast"},
    {"es", "ca", "spa-cat", "apertium-spa-cat"}, {"ca", "es", "cat-spa", "apertium-spa-cat"},
    {"es", "it", "spa-ita", "apertium-spa-ita"}, {"it", "es", "ita-spa", "apertium-spa-ita"},
    {"sc", "it", "srd-ita", "apertium-srd-ita"}, {"it", "sc", "ita-srd", "apertium-srd-ita"},
    {"sv", "da", "swe-dan", "apertium-swe-dan"}, {"da", "sv", "dan-swe", "apertium-swe-dan"},
    {"ur", "hi", "urd-hin", "apertium-urd-hin"}, {"hi", "ur", "hin-urd", "apertium-urd-hin"},
};

struct Parts {
    QString language;
    QString region;
};

// The language subtag in lower case and a two-letter region in upper case, if any.
Parts parts(const QString& code) {
    QString unified = code;
    unified.replace(u'_', u'-');
    const QStringList pieces = unified.split(u'-', Qt::SkipEmptyParts);
    Parts result;
    if (pieces.isEmpty())
        return result;
    result.language = pieces.first().toLower();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (pieces[i].size() == 2)
            result.region = pieces[i].toUpper();
    return result;
}

const Language* language(const QString& code) {
    const QString base = parts(code).language;
    for (const Language& entry : languages)
        if (base == QLatin1String(entry.code))
            return &entry;
    return nullptr;
}

} // namespace

std::optional<QString> ApertiumPairs::apertiumCode(const QString& code) {
    if (const Language* entry = language(code))
        return QString::fromLatin1(entry->apertium);
    return std::nullopt;
}

QStringList ApertiumPairs::candidateModes(const QString& source, const QString& target) {
    const Language* from = language(source);
    const Language* to = language(target);
    if (!from || !to || from == to)
        return {};
    const QString region = parts(target).region;
    QStringList modes;
    for (const auto& [a, b] :
         {std::pair{from->apertium, to->apertium}, std::pair{from->shortCode, to->shortCode}}) {
        const QString mode = QString::fromLatin1(a) + u'-' + QString::fromLatin1(b);
        if (!region.isEmpty())
            modes.append(mode + u'_' + region);
        if (!modes.contains(mode))
            modes.append(mode);
    }
    if (auto direction = packagedDirection(source, target); direction && !modes.contains(direction->mode))
        modes.append(direction->mode);
    return modes;
}

std::optional<ApertiumPairs::Direction> ApertiumPairs::packagedDirection(const QString& source,
                                                                         const QString& target) {
    const QString from = parts(source).language;
    const QString to = parts(target).language;
    for (const Packaged& entry : packaged)
        if (from == QLatin1String(entry.source) && to == QLatin1String(entry.target))
            return Direction{from, to, QString::fromLatin1(entry.mode), QString::fromLatin1(entry.package)};
    return std::nullopt;
}
