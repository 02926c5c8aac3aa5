#pragma once
#include "platform/TranslationPackInstaller.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

// Runs one program and waits for it; stops it when `cancelled` turns true.
class PackageCommandRunner {
public:
    struct Result {
        bool started = false;
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    virtual ~PackageCommandRunner() = default;
    virtual Result run(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                       const std::atomic<bool>& cancelled) = 0;

    // QProcess, without a shell.
    static std::shared_ptr<PackageCommandRunner> processes();
};

// An Apertium pair installed without root: the pair's Debian package is fetched with
// `apt-get download` (the signed archive index only) into a private temporary folder, its
// dependencies checked against dpkg's database, unpacked into a staging folder beside the
// user's data folder, its modes pointed at the user's folder and checked (every tool on
// PATH, every file inside the pair's folder), then moved into place, modes last: a pair
// without a mode is not installed, so an install stopped half-way leaves none.
class AptTranslationPackInstaller final : public QObject, public TranslationPackInstaller {
    Q_OBJECT
public:
    static constexpr const char* systemFolder = "/usr/share/apertium";

    AptTranslationPackInstaller(QString userFolder, std::shared_ptr<PackageCommandRunner> runner);
    ~AptTranslationPackInstaller() override;

    QString origin(const QString& source, const QString& target) const override;
    void install(const QString& source, const QString& target, Done done) override;
    void cancel() override;

    // The whole install, on the calling thread.
    std::optional<Failure> installNow(const QString& source, const QString& target);

    // The mode's pipeline pointed at the user's folder, each file named by the cleaned path
    // that was checked; none when it cannot be, or when a stage names a tool not on PATH or
    // a file outside the pair's folder.
    static std::optional<QString> acceptedMode(const QString& modeText, const QString& userFolder,
                                               const QStringList& pairFolders, QString& reason);

private:
    QString userFolder_;
    std::shared_ptr<PackageCommandRunner> runner_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    bool installing_ = false;
};
