#include "translationcard/TranslationHistoryModel.h"

#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationPreferences.h"

#include <QLocale>
#include <algorithm>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// The one short/short formatter of the process. Making an ICU formatter loads the
// locale's data, so it is made again only when the interface locale changed.
struct SharedDateFormatter {
    QString locale;
    std::unique_ptr<icu::DateFormat> format;

    QString string(const QDateTime& date) {
        const QString wanted = LanguageDisplayName::uiLocale();
        if (!format || wanted != locale) {
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale icuLocale = icu::Locale::forLanguageTag(wanted.toStdString(), status);
            if (U_FAILURE(status))
                icuLocale = icu::Locale::getRoot();
            format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                                 icu::DateFormat::kShort, icuLocale));
            locale = wanted;
        }
        if (!format)
            return QLocale(locale).toString(date, QLocale::ShortFormat);
        icu::UnicodeString text;
        format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
        return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    }
};

} // namespace

TranslationHistoryModel::TranslationHistoryModel(Services services, QObject* parent)
    : QObject(parent), services_(services) {}

void TranslationHistoryModel::setQuery(const QString& query) {
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged();
}

void TranslationHistoryModel::setConfirmClear(bool confirm) {
    if (confirm == confirmClear_)
        return;
    confirmClear_ = confirm;
    emit confirmClearChanged();
}

QList<TranslationHistoryEntry> TranslationHistoryModel::visible() const {
    if (!search_)
        search_.emplace(all_);
    return search_->filter(query_);
}

bool TranslationHistoryModel::historyEnabled() const {
    return services_.preferences.historyEnabled();
}

QString TranslationHistoryModel::subtitle() const {
    if (!historyEnabled())
        return L(QStringLiteral("translate.history.off"));
    if (all_.isEmpty())
        return L(QStringLiteral("translate.history.desc"));
    const auto words = std::count_if(all_.begin(), all_.end(),
                                     [](const TranslationHistoryEntry& entry) { return entry.isWord; });
    const QString count =
        L(QStringLiteral("translate.history.count"), QString::number(all_.size()), QString::number(words));
    const int days = services_.preferences.historyDays();
    const QString window = days != 0 ? LCount(QStringLiteral("translate.history.window"), days)
                                     : L(QStringLiteral("history.forever"));
    return count + separator + window;
}

void TranslationHistoryModel::load() {
    const quint64 ask = ++asked_;
    loading_ = true;
    services_.store.entries(services_.preferences.historyDays(), this,
                            [this, ask](QList<TranslationHistoryEntry> entries) {
                                if (ask != asked_)
                                    return;
                                loading_ = false;
                                loaded_ = true;
                                all_ = std::move(entries);
                                search_.reset();
                                emit allChanged();
                            });
}

void TranslationHistoryModel::remove(const QString& id) {
    all_.removeIf([&id](const TranslationHistoryEntry& entry) { return entry.id == id; });
    search_.reset();
    emit allChanged();
    services_.store.remove(id);
    if (loading_)
        load();
}

void TranslationHistoryModel::removeAll() {
    all_.clear();
    search_.reset();
    emit allChanged();
    services_.store.removeAll();
    if (loading_)
        load();
}

QString TranslationHistoryModel::timestamp(const QDateTime& date) {
    static SharedDateFormatter shared;
    return shared.string(date);
}

QString TranslationHistoryModel::meta(const TranslationHistoryEntry& entry) {
    return LanguageDisplayName::pair(entry.sourceLanguage, entry.targetLanguage) + separator + entry.engine +
           separator + timestamp(entry.createdAt);
}
