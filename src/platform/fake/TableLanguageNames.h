#pragma once
#include "platform/LanguageNames.h"

#include <QHash>

// Names from a small table keyed by "<locale>|<code>"; capitalizes with QString rules.
class TableLanguageNames final : public LanguageNames {
public:
    void add(const QString& inLocale, const QString& code, const QString& name) {
        names_.insert(inLocale + '|' + code, name);
    }
    std::optional<QString> nameOfIdentifier(const QString& identifier,
                                            const QString& inLocale) const override {
        return lookup(identifier, inLocale);
    }
    std::optional<QString> nameOfLanguageCode(const QString& code, const QString& inLocale) const override {
        return lookup(code, inLocale);
    }
    QString capitalizingFirst(const QString& text, const QString&) const override {
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
    }

private:
    std::optional<QString> lookup(const QString& code, const QString& inLocale) const {
        auto it = names_.constFind(inLocale + '|' + code);
        if (it == names_.constEnd())
            return std::nullopt;
        return *it;
    }
    QHash<QString, QString> names_;
};
