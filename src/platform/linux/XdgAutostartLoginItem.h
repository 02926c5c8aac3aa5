#pragma once
#include "platform/LoginItem.h"

#include <QStringList>

#include <optional>

// The login item as an XDG autostart entry: a desktop file in
// $XDG_CONFIG_HOME/autostart named after the application id.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // An executable of none means the program's own could not be found.
    XdgAutostartLoginItem(QString entryPath, std::optional<QString> executablePath, QString displayName);

    // $XDG_CONFIG_HOME/autostart/<application id>.desktop (default ~/.config).
    static QString defaultEntryPath(const QString& applicationID);
    // The Exec= value that starts the executable: quoted as a desktop entry requires.
    static QString execValue(const QString& executablePath);
    // The program of an Exec= value; none when the quoting is malformed.
    static std::optional<QString> programOfExecValue(const QString& value);
    // The installed program an entry starts: the install path when it is there, else the
    // first "brenza" on the search path (PATH when empty); never one inside the build folder.
    static std::optional<QString> installedProgram(const QString& installedPath, const QString& buildFolder,
                                                   const QStringList& searchPaths = {});

    Status status() const override;
    void registerItem() override;
    void unregisterItem() override;

    QString entryPath() const { return entryPath_; }

private:
    QString entryPath_;
    std::optional<QString> executablePath_;
    QString displayName_;
};
