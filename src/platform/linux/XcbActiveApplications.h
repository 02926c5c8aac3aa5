#pragma once
#include "platform/ActiveApplications.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <mutex>

// The active window from _NET_ACTIVE_WINDOW; its application is the class part of its
// WM_CLASS, named by the matching desktop entry's Name (else by the class itself).
// Window titles are never read: they can carry document names.
class XcbActiveApplications final : public ActiveApplications {
public:
    XcbActiveApplications();
    ~XcbActiveApplications() override;

    std::optional<QString> unavailableReason() const;
    std::optional<ApplicationIdentity> activeApp() const override;
    std::optional<QString> displayName(const QString& identifier) const override;

    // Instance and class of WM_CLASS data: two NUL-terminated strings.
    static std::optional<QString> classPart(const QByteArray& wmClass);
    // The Name and StartupWMClass of a desktop entry's main group.
    struct DesktopEntry {
        std::optional<QString> name;
        std::optional<QString> startupWMClass;
    };
    static DesktopEntry parseDesktopEntry(const QByteArray& contents);

private:
    void loadDesktopEntries() const;

    struct Connection;
    std::unique_ptr<Connection> connection_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    // Lower-cased WM class or desktop-file name to display name.
    mutable QHash<QString, QString> names_;
};
