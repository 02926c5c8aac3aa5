#pragma once
// The texts a window shows that are still English after the interface language changed:
// each one the English table gives where the new language's table says something else.
// Read from the widgets themselves (titles, labels, buttons, help texts, placeholders and
// menu entries, hidden ones included), so a text set once at construction is caught
// whichever widget keeps it.
#include "shared/localization/LocalizationManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QWidget>

inline QHash<QString, QString> shippedTable(const QString& code) {
    QFile file(QStringLiteral(":/Localization/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return LocalizationManager::decodeTable(file.readAll()).value_or(QHash<QString, QString>());
}

inline QStringList englishTextsLeft(const QWidget& window, const QString& code) {
    const QHash<QString, QString> english = shippedTable(QStringLiteral("en"));
    const QHash<QString, QString> other = shippedTable(code);
    QSet<QString> otherTexts;
    for (const QString& text : other)
        otherTexts << text << text.toUpper();
    // Section headings show their text in capitals.
    QSet<QString> stale;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (other.value(it.key()) != it.value())
            for (const QString& text : {it.value(), it.value().toUpper()})
                if (!otherTexts.contains(text))
                    stale.insert(text);
    QStringList shown{window.windowTitle(), window.toolTip()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        shown << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown << button->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            shown << field->placeholderText();
    }
    for (const QAction* action : window.findChildren<QAction*>())
        shown << action->text() << action->toolTip();
    QStringList left;
    for (const QString& text : shown)
        if (stale.contains(text) && !left.contains(text))
            left << text;
    return left;
}
