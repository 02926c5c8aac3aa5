#include "platform/linux/QtSystemLocale.h"

#include <QLocale>

QStringList QtSystemLocale::preferredLanguages() const {
    QStringList result;
    // LANGUAGE is a colon-separated priority list ("de_AT:de:en") that the C locale does not show.
    const QString language = qEnvironmentVariable("LANGUAGE");
    for (QString entry : language.split(':', Qt::SkipEmptyParts)) {
        entry = entry.section('.', 0, 0).section('@', 0, 0).replace('_', '-');
        if (!entry.isEmpty() && entry != "C" && entry != "POSIX")
            result.append(entry);
    }
    if (result.isEmpty()) {
        const QLocale system = QLocale::system();
        if (system.language() != QLocale::C)
            result = system.uiLanguages();
    }
    result.removeDuplicates();
    return result;
}
