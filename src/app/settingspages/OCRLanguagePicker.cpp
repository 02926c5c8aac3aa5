#include "app/settingspages/OCRLanguagePicker.h"

#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "recognition/OCRLanguagePreference.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"

#include <QMenu>

OCRLanguagePicker::OCRLanguagePicker(QWidget* parent)
    : QToolButton(parent), supported_(OCRLanguagePreference::supported()), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("ocrLanguagePicker"));
    const QStringList stored = OCRLanguagePreference::languages();
    selected_ = QSet<QString>(stored.begin(), stored.end());
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMenu(menu_);
    const QString locale = LanguageDisplayName::uiLocale();
    for (const QString& tag : supported_) {
        QAction* action = menu_->addAction(LanguageDisplayName::of(tag, locale));
        action->setCheckable(true);
        action->setData(tag);
        // English stays: recognition always reads it.
        action->setEnabled(tag != OCRLanguagePreference::baselineLanguage);
        connect(action, &QAction::triggered, this, [this, tag](bool on) { toggle(tag, on); });
    }
    sync();
}

QStringList OCRLanguagePicker::chosen() const {
    QStringList list;
    for (const QString& tag : supported_)
        if (selected_.contains(tag))
            list.append(tag);
    return list;
}

QString OCRLanguagePicker::summary() const {
    const QStringList tags = chosen();
    if (tags.isEmpty())
        return QStringLiteral("\u2014");
    if (tags.size() >= 3)
        return LCount(QStringLiteral("ocr.languages.count"), tags.size());
    const QString locale = LanguageDisplayName::uiLocale();
    QStringList names;
    for (const QString& tag : tags)
        names.append(LanguageDisplayName::of(tag, locale));
    return names.join(QStringLiteral("\u3001"));
}

void OCRLanguagePicker::toggle(const QString& tag, bool on) {
    if (on)
        selected_.insert(tag);
    else if (selected_.size() >= 2)
        selected_.remove(tag);
    // Written even when nothing changed: it also drops stored tags that are not offered.
    Platform::preferencesStore().setObject(OCRLanguagePreference::defaultsKey, chosen());
    sync();
}

void OCRLanguagePicker::sync() {
    for (QAction* action : menu_->actions())
        action->setChecked(selected_.contains(action->data().toString()));
    setText(summary());
}
