#include "shared/settingsui/SettingsLabel.h"

#include "shared/settingsui/SettingsStyle.h"

#include <QEvent>

SettingsLabel::SettingsLabel(const QString& text, Ink ink, QWidget* parent)
    : QLabel(text, parent), ink_(ink) {
    reink();
}

void SettingsLabel::setInk(Ink ink) {
    ink_ = ink;
    reink();
}

void SettingsLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        reink();
}

void SettingsLabel::reink() {
    const QWidget* source = parentWidget();
    QColor color;
    switch (ink_) {
    case Ink::primary:
        color = SettingsStyle::primary(source);
        break;
    case Ink::secondary:
        color = SettingsStyle::secondary(source);
        break;
    case Ink::tertiary:
        color = SettingsStyle::tertiary(source);
        break;
    case Ink::warning:
        color = SettingsStyle::warning(source);
        break;
    }
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, color);
    setPalette(inked);
}
