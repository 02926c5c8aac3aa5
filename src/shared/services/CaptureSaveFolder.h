#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class PreferencesStore;

// Where the folder operations look for the user's folders; tests give their own.
struct CaptureFileSystem {
    std::function<std::optional<QString>()> picturesDirectory;
    QString homeDirectory;

    static CaptureFileSystem standard();
};

// A folder that could not be made or used.
class CaptureFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one place that knows where captures are written: the user's chosen folder,
// kept as bookmark data in the preferences, or a default folder under Pictures
// named after the product. Every writer enters the folder through withFolder.
// This system confines no program to chosen files, so a bookmark holds the folder's
// absolute path and opening it needs no scoped access. Holds no state of its own.
struct CaptureSaveFolder {
    QString bookmarkKey;
    QString legacyPathKey;
    // Computes the default folder; creates nothing. Safe on any thread.
    std::function<QString(const CaptureFileSystem&)> defaultFolder;

    static const CaptureSaveFolder& captures();

    QString defaultURL(const CaptureFileSystem& fileSystem) const;
    // Throws CaptureFolderError when the folder cannot be created.
    QString createdDefaultURL(const CaptureFileSystem& fileSystem) const;
    QString configuredURL(PreferencesStore& defaults, const CaptureFileSystem& fileSystem) const;
    bool hasCustomFolder(PreferencesStore& defaults) const;
    bool setFolder(const QString& folder, PreferencesStore& defaults) const;
    void reset(PreferencesStore& defaults) const;

    // Calls the body once with the folder to write into, falling back to the default
    // folder on any trouble; throws CaptureFolderError without calling the body when
    // even the default cannot be created. The body's exceptions pass through.
    template <typename Body>
    auto withFolder(PreferencesStore& defaults, const CaptureFileSystem& fileSystem, Body&& body) const
        -> decltype(body(QString())) {
        const Access access = beginAccess(defaults, fileSystem);
        struct StopOnExit {
            const Access& access;
            ~StopOnExit() {
                if (access.stop)
                    access.stop();
            }
        } stopOnExit{access};
        return body(access.url);
    }

    // Bookmark data of a folder: its absolute, clean path. None for anything else.
    static std::optional<QByteArray> bookmarkData(const QString& folder);
    static std::optional<QString> resolveBookmark(const QByteArray& data);

private:
    struct Access {
        QString url;
        std::function<void()> stop;
    };
    Access beginAccess(PreferencesStore& defaults, const CaptureFileSystem& fileSystem) const;
    void migrateLegacyPathIfNeeded(PreferencesStore& defaults, const CaptureFileSystem& fileSystem) const;
};
