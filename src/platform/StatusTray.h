#pragma once
#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

// The program's icon in the desktop's system tray (a StatusNotifierItem host or an
// XEmbed tray) and its one menu. Without any tray nothing shows and nothing fails; a
// tray that appears later takes the icon then. Main thread.
class StatusTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void show() = 0;
    virtual bool isShown() const = 0;
    // Whether the desktop has a tray to take the icon now.
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The menu a click on the icon opens; not owned, kept until replaced.
    virtual void setMenu(QMenu* menu) = 0;
    virtual QMenu* menu() const = 0;
    // The action text under which this tray's menu shows `text` exactly as written.
    // A plain menu draws "&" as a mnemonic mark: it is doubled.
    virtual QString menuText(const QString& text) const;
};
