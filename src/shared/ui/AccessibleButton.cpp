#include "shared/ui/AccessibleButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

class AccessibleButtonInterface final : public QAccessibleWidget {
public:
    explicit AccessibleButtonInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* button = dynamic_cast<const AccessibleButton*>(widget())) {
            if (const std::optional<bool> checked = button->accessibleChecked()) {
                state.checkable = true;
                state.checked = *checked;
            }
        }
        return state;
    }
};

// Asked for every object without an interface yet, once per class of its ancestry.
QAccessibleInterface* buttonInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !dynamic_cast<AccessibleButton*>(object))
        return nullptr;
    return new AccessibleButtonInterface(static_cast<QWidget*>(object));
}

QAccessibleInterface* groupInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !dynamic_cast<AccessibleGroup*>(object))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

} // namespace

AccessibleButton::AccessibleButton() {
    // Qt keeps each factory once; a widget's interface is made when first asked for.
    QAccessible::installFactory(buttonInterface);
}

AccessibleGroup::AccessibleGroup() {
    QAccessible::installFactory(groupInterface);
}
