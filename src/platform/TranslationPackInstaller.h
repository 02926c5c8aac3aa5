#pragma once
#include <QString>
#include <functional>
#include <optional>

// Installs the on-device engine's data of one language pair for this user.
class TranslationPackInstaller {
public:
    struct Failure {
        // The engine has no data of the pair to install.
        bool unsupported = false;
        QString message;
        bool operator==(const Failure&) const = default;
    };
    // None on success.
    using Done = std::function<void(std::optional<Failure>)>;

    virtual ~TranslationPackInstaller() = default;
    // What is fetched from where, and where it goes, for the person who waits.
    virtual QString origin(const QString& source, const QString& target) const = 0;
    // Installs the pair; `done` is called once, on the main thread, after this returns.
    // One install at a time.
    virtual void install(const QString& source, const QString& target, Done done) = 0;
    // Stops the running install; it ends as a failure and leaves nothing installed.
    virtual void cancel() = 0;
};
