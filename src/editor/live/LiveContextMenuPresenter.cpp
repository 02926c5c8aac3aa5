#include "editor/live/LiveContextMenuPresenter.h"

#include "editor/live/LiveColorStripView.h"
#include "platform/KeyTable.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/ui/SymbolIcons.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QWidgetAction>

namespace {

bool tracking = false;
// The root menu that set the flag, for identity only: it may be gone when compared.
const QMenu* trackingRoot = nullptr;

constexpr double symbolSide = 14;
constexpr quint32 escapeKeysym = 0xff1b;
constexpr quint32 deleteKeysym = 0xffff;

void setTracking(bool open, const QMenu* root) {
    tracking = open;
    trackingRoot = open ? root : nullptr;
}

// A menu title shows an ampersand only when doubled; a single one would mark a mnemonic.
QString menuText(QString title) {
    return title.replace(u'&', QStringLiteral("&&"));
}

// A symbol drawn in the menu's text colour, and in the highlighted text colour on the
// entry under the pointer; the icon engine derives the disabled look.
QIcon symbolIcon(const QString& symbol, const QMenu& menu) {
    QIcon icon;
    const qreal ratio = menu.devicePixelRatioF();
    const QPalette& palette = menu.palette();
    icon.addPixmap(SymbolIcons::pixmap(symbol, symbolSide, palette.color(QPalette::WindowText), ratio),
                   QIcon::Normal);
    icon.addPixmap(SymbolIcons::pixmap(symbol, symbolSide, palette.color(QPalette::HighlightedText), ratio),
                   QIcon::Active);
    return icon;
}

} // namespace

LiveContextMenuPresenter::LiveContextMenuPresenter(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

LiveContextMenuPresenter::~LiveContextMenuPresenter() = default;

QMenu* LiveContextMenuPresenter::rootMenu() const {
    return rootMenu_;
}

bool LiveContextMenuPresenter::isMenuTracking() {
    return tracking;
}

void LiveContextMenuPresenter::menuWillOpen(const QMenu* menu) {
    if (menu && menu == rootMenu_)
        setTracking(true, menu);
}

void LiveContextMenuPresenter::menuDidClose(const QMenu* menu) {
    if (menu && menu == rootMenu_)
        setTracking(false, menu);
}

std::unique_ptr<QMenu> LiveContextMenuPresenter::menu(const QList<LiveContextMenuNode>& nodes) {
    auto root = std::make_unique<QMenu>();
    QMenu* menu = root.get();
    menu->setObjectName(QStringLiteral("liveContextMenu"));
    // The tree places every separator itself.
    menu->setSeparatorsCollapsible(false);
    rootMenu_ = menu;

    const QPointer<LiveContextMenuPresenter> self(this);
    connect(menu, &QMenu::aboutToShow, menu, [self, menu] {
        if (self)
            self->menuWillOpen(menu);
    });
    connect(menu, &QMenu::aboutToHide, menu, [self, menu] {
        if (self)
            self->menuDidClose(menu);
        else if (trackingRoot == menu)
            // Its presenter went while it was open: the flag must not outlive the menu.
            setTracking(false, menu);
    });
    // A menu deleted while open never says it hid.
    connect(menu, &QObject::destroyed, [menu] {
        if (trackingRoot == menu)
            setTracking(false, menu);
    });

    append(nodes, menu, menu);
    return root;
}

void LiveContextMenuPresenter::append(const QList<LiveContextMenuNode>& nodes, QMenu* menu, QMenu* root) {
    using Case = LiveContextMenuNode::Content::Case;
    for (const LiveContextMenuNode& node : nodes) {
        switch (node.content.kind()) {
        case Case::separator:
            menu->addSeparator();
            break;
        case Case::colorStrip: {
            auto* strip = new LiveColorStripView(LiveContextMenu::palette(), *node.content.asColorStrip());
            auto* item = new QWidgetAction(menu);
            item->setDefaultWidget(strip);
            const QPointer<QMenu> filled(menu);
            const QPointer<QMenu> top(root);
            const QPointer<LiveContextMenuPresenter> self(this);
            strip->onPick = [filled, top, self](const RGBAColor& color) {
                // The menu closes first, as after choosing any entry.
                if (filled)
                    filled->hide();
                if (top)
                    top->hide();
                if (self && self->handler_) {
                    // A copy: the handler may drop the presenter while it runs.
                    const Handler handler = self->handler_;
                    handler(LiveContextMenuAction::color(color));
                }
            };
            menu->addAction(item);
            break;
        }
        case Case::submenu: {
            auto* submenu = new QMenu(menuText(node.title), menu);
            submenu->setSeparatorsCollapsible(false);
            append(*node.content.asSubmenu(), submenu, root);
            QAction* item = menu->addMenu(submenu);
            item->setEnabled(node.isEnabled);
            break;
        }
        case Case::action: {
            const int tag = int(actions_.size()) + 1;
            actions_.insert(tag, *node.content.asAction());
            QString text = menuText(node.title);
            if (node.keyEquivalent) {
                // QMenu right-aligns what follows a tab in the shortcut column; the key is
                // only shown, as the canvas and its host take the keys themselves.
                const QString label = keyLabel(*node.keyEquivalent);
                if (!label.isEmpty())
                    text += u'\t' + label;
            }
            auto* item = new QAction(text, menu);
            item->setData(tag);
            item->setCheckable(node.isOn);
            item->setChecked(node.isOn);
            item->setEnabled(node.isEnabled);
            if (node.symbol && SymbolIcons::isKnown(*node.symbol))
                item->setIcon(symbolIcon(*node.symbol, *menu));
            connect(item, &QAction::triggered, this, [this, item] { choose(item); });
            menu->addAction(item);
            break;
        }
        }
    }
}

void LiveContextMenuPresenter::choose(const QAction* item) {
    const auto found = actions_.constFind(item->data().toInt());
    if (found == actions_.cend() || !handler_)
        return;
    // Copies: the handler may drop the presenter while it runs.
    const Handler handler = handler_;
    const LiveContextMenuAction action = *found;
    handler(action);
}

QString LiveContextMenuPresenter::keyLabel(const LiveContextMenuKey& key) {
    if (key.key.size() != 1)
        return QString();
    const char16_t character = key.key.at(0).unicode();
    std::optional<quint32> virtualKey;
    if (character == 0x1b)
        virtualKey = KeyTable::virtualKeyForKeysym(escapeKeysym);
    else if (character == 0x08)
        // The key that deletes a selection: Linux menus call it Delete, and the canvas takes
        // Backspace as well.
        virtualKey = KeyTable::virtualKeyForKeysym(deleteKeysym);
    else
        // Printable ASCII keysyms are their characters.
        virtualKey = KeyTable::virtualKeyForKeysym(QChar(character).toLower().unicode());
    if (!virtualKey)
        return QString();
    return GlobalHotKey::displayName(*virtualKey, KeyTable::storedModifierMask(key.modifiers));
}
