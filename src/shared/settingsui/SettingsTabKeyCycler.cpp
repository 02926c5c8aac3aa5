#include "shared/settingsui/SettingsTabKeyCycler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

SettingsTabKeyCycler::SettingsTabKeyCycler(QWidget* window, std::function<void(bool)> onTab)
    : QObject(window), window_(window), onTab_(std::move(onTab)) {}

SettingsTabKeyCycler::~SettingsTabKeyCycler() {
    remove();
}

void SettingsTabKeyCycler::install() {
    if (installed_ || !qApp)
        return;
    qApp->installEventFilter(this);
    installed_ = true;
}

void SettingsTabKeyCycler::remove() {
    if (!installed_)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    installed_ = false;
}

bool SettingsTabKeyCycler::isTextInput(const QWidget* widget) {
    if (!widget)
        return false;
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return !field->isReadOnly();
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

bool SettingsTabKeyCycler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_ || !window_->isVisible() || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != window_)
        return false;
    if (isTextInput(receiver) || isTextInput(window_->focusWidget()))
        return false;
    const bool backwards = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    if (onTab_)
        onTab_(backwards);
    return true;
}
