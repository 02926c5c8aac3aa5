#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A folder for short-lived files that only this user can reach: it lives in the
// user's runtime folder (mode 0700) or cache folder, is created with mode 0700, and is refused when it
// is a symbolic link, not a folder, or owned by someone else. It removes only the
// files written through it, never anything else that may be there.
class PrivateTemporaryFolder {
public:
    explicit PrivateTemporaryFolder(QString path);

    // The folder of that name in the user's runtime folder; empty when the runtime
    // folder is unusable.
    static QString inRuntimeFolder(const QString& name);
    // The folder of that name in the user's cache folder ($XDG_CACHE_HOME/<display name>),
    // for temporary files too large for the runtime folder, which lives in memory
    // (recorded movies); empty when there is no cache folder.
    static QString inCacheFolder(const QString& displayName, const QString& name);
    // Letters and digits of an extension, at most a few of them.
    static QString sanitizedExtension(const QString& extension);
    static constexpr int maximumExtensionLength = 10;

    const QString& path() const { return path_; }
    // Creates the folder, or checks the one that is there; false when refused.
    bool prepare();
    // Writes a new file of that name (never replacing one); its path, or none.
    std::optional<QString> writeNewFile(const QString& fileName, const QByteArray& data);
    // Creates a new empty file of that name (never replacing one) for a writer to fill;
    // its path, or none. It counts as written through this object.
    std::optional<QString> reserveNewFile(const QString& fileName);
    // Removes the files written through this object, then the folder when it is empty.
    void removeOwnFiles();
    const QStringList& ownFiles() const { return ownFiles_; }

private:
    QString path_;
    QStringList ownFiles_;
};
