#include "shared/ui/BarMenuButton.h"

#include "platform/Screens.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarMenuPlacement.h"

#include <QHBoxLayout>
#include <QMenu>

void BarMenuTarget::fire(int tag) const {
    auto it = actions.constFind(tag);
    if (it != actions.cend() && *it)
        (*it)();
}

namespace {
BarButtonOptions buttonOptions(const BarMenuButtonOptions& options, std::function<void()> action) {
    BarButtonOptions button;
    button.symbol = options.symbol;
    button.caption = options.caption;
    button.size = options.size;
    button.glyphScale = options.glyphScale;
    button.action = std::move(action);
    return button;
}
} // namespace

BarMenuButton::BarMenuButton(BarMenuButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), anchor_(this) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new BarButton(buttonOptions(options_, [this] { presentMenu(); }), this);
    layout->addWidget(button_);
    setAccessibleName(options_.caption);
    presenter_ = [](QMenu& menu, const QPoint& point) { menu.exec(point); };
}

void BarMenuButton::setOptions(BarMenuButtonOptions options) {
    options_ = std::move(options);
    button_->setOptions(buttonOptions(options_, [this] { presentMenu(); }));
    setAccessibleName(options_.caption);
}

void BarMenuButton::buildMenu(QMenu& menu, BarMenuTarget& target, const QList<BarMenuEntry>& entries) {
    for (int i = 0; i < entries.size(); ++i) {
        const BarMenuEntry& entry = entries[i];
        QAction* item = menu.addAction(entry.title);
        // Only a checked item shows a mark; unchecked ones show none, as in a plain menu.
        item->setCheckable(entry.isChecked);
        item->setChecked(entry.isChecked);
        item->setEnabled(entry.isEnabled);
        item->setData(i);
        QObject::connect(item, &QAction::triggered, &target, [&target, i] { target.fire(i); });
        target.actions.insert(i, entry.action);
    }
}

void BarMenuButton::presentMenu() {
    if (!options_.entries)
        return;
    const QList<BarMenuEntry> entries = options_.entries();
    if (entries.isEmpty())
        return;
    BarMenuTarget target;
    QMenu menu;
    buildMenu(menu, target, entries);
    const double menuHeight = menu.sizeHint().height();
    const QPointF origin = BarMenuPlacement::origin(anchor_.screenFrame(), menuHeight, menuGap);
    const QPoint qtTopLeft = Platform::screens().toQt(origin).toPoint();
    presenter_(menu, qtTopLeft);
}
