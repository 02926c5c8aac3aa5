#pragma once
#include "platform/ApplicationIcons.h"

// Applications are desktop entries named after their identifier ("org.gnome.Nautilus"
// is "org.gnome.Nautilus.desktop") in the XDG applications folders; their icon is the
// entry's Icon key, looked up in the icon theme.
class XdgApplicationIcons final : public ApplicationIcons {
public:
    std::optional<QString> applicationPath(const QString& identifier) const override;
    QIcon iconForFile(const QString& path) const override;

    // The Icon value of a desktop entry's main group; none when it has none.
    static std::optional<QString> desktopEntryIcon(const QByteArray& contents);
};
