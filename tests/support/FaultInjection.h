#pragma once
// Faults a save meets on a real disk, made without root's help or a mount: a folder no
// one may write into, and a file system that fills up.
#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
#include <sys/resource.h>

// Makes a folder unwritable for every process, root included, while it lives: its write
// permission goes, and where this process writes through permissions (root) the folder is
// made immutable too (chattr +i). isReadOnly() says whether that worked.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
        if (!canWrite())
            return;
        immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return !canWrite(); }

private:
    bool canWrite() const {
        QFile probe(path_ + QStringLiteral("/.write-probe"));
        const bool wrote = probe.open(QIODevice::WriteOnly);
        probe.remove();
        return wrote;
    }

    QString path_;
    bool immutable_ = false;
};

// Caps the size of the files this process writes while it lives, as a full disk would
// (RLIMIT_FSIZE binds root too); a write past the cap fails with EFBIG instead of raising
// SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};
