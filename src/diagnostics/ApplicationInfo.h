#pragma once
#include <QString>
#include <optional>

// The running program: what its build stamped into it, and where it was started from.
struct ApplicationInfo {
    // The build target's display name ("Brenza").
    QString name;
    QString version;
    QString buildNumber;
    // The desktop and bus identifier ("app.tovra.brenza"); none when the build set none.
    std::optional<QString> identifier;

    bool operator==(const ApplicationInfo&) const = default;

    static ApplicationInfo current();

    static std::optional<QString> executablePath();
    // The folder holding the executable; empty when the executable is unknown.
    static QString executableFolder();
    // The build folder the running program was started from; none for an installed program.
    static std::optional<QString> buildFolder();
    // The build folder holding the executable: this build's own, or any folder above it
    // with a CMakeCache.txt (a copied or moved build tree).
    static std::optional<QString> buildFolderOf(const QString& executablePath);
};
