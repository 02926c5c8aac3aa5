#include "translation/TranslationHistoryStore.h"

#include "platform/SerialQueue.h"
#include "platform/StandardFolders.h"
#include "shared/build/BuildTarget.h"
#include "translation/TranslationDiagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A repeat among this many of the newest entries is not recorded again.
constexpr int repeatWindow = 8;

QByteArray encodedLine(const TranslationHistoryEntry& entry) {
    QByteArray line = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact);
    line.append('\n');
    return line;
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes all of `bytes` with one write() where the kernel takes it whole; a short write
// continues where it stopped.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

TranslationHistoryStore::TranslationHistoryStore(std::optional<QString> fileURL,
                                                 std::function<QDateTime()> now)
    : url_(std::move(fileURL)), now_(std::move(now)),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("app.tovra.translation.history"))) {}

TranslationHistoryStore::~TranslationHistoryStore() {
    // Queued recordings are written before the fields they use go away.
    queue_.reset();
}

QString TranslationHistoryStore::defaultURL(const BuildTarget& target) {
    return StandardFolders::applicationSupport(target.displayName()) +
           QStringLiteral("/translation-history.jsonl");
}

QList<TranslationHistoryEntry> TranslationHistoryStore::entries(int days) {
    QList<TranslationHistoryEntry> result;
    queue_->sync([&] { result = TranslationHistoryPruning::prune(list(), now_(), days, cap); });
    return result;
}

void TranslationHistoryStore::entries(int days, QObject* receiver,
                                      std::function<void(QList<TranslationHistoryEntry>)> done) {
    Q_ASSERT(receiver && receiver->thread() == QCoreApplication::instance()->thread());
    queue_->async([this, days, guard = QPointer<QObject>(receiver), done = std::move(done)] {
        QList<TranslationHistoryEntry> result = TranslationHistoryPruning::prune(list(), now_(), days, cap);
        // Posted to the application object, which outlives the receiver: whether the
        // receiver is still there is asked on its own thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result = std::move(result)] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void TranslationHistoryStore::record(const TranslationHistoryEntry& entry) {
    if (entry.source.trimmed().isEmpty() || entry.translation.trimmed().isEmpty())
        return;
    queue_->async([this, entry] {
        QList<TranslationHistoryEntry>& entries = list();
        const qsizetype window = std::min<qsizetype>(repeatWindow, entries.size());
        for (qsizetype index = 0; index < window; ++index)
            if (TranslationHistoryPruning::isRepeat(entries[index], entry))
                return;
        entries.prepend(entry);
        if (entries.size() <= rewriteThreshold) {
            append(entry);
        } else {
            entries.resize(cap);
            rewrite(entries);
        }
    });
}

void TranslationHistoryStore::remove(const QString& id) {
    queue_->async([this, id] {
        QList<TranslationHistoryEntry>& entries = list();
        entries.removeIf([&](const TranslationHistoryEntry& entry) { return entry.id == id; });
        rewrite(entries);
    });
}

void TranslationHistoryStore::removeAll() {
    queue_->async([this] {
        cache_ = QList<TranslationHistoryEntry>();
        rewrite(*cache_);
    });
}

void TranslationHistoryStore::prune(int days) {
    queue_->async([this, days] {
        QList<TranslationHistoryEntry>& entries = list();
        QList<TranslationHistoryEntry> pruned = TranslationHistoryPruning::prune(entries, now_(), days, cap);
        if (pruned.size() < entries.size()) {
            entries = std::move(pruned);
            rewrite(entries);
        }
    });
}

QList<TranslationHistoryEntry>& TranslationHistoryStore::list() {
    if (!cache_)
        cache_ = loadFromDisk();
    return *cache_;
}

QList<TranslationHistoryEntry> TranslationHistoryStore::loadFromDisk() const {
    QList<TranslationHistoryEntry> result;
    if (!url_)
        return result;
    QFile file(*url_);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end > start) {
            const QJsonDocument document =
                QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + start, end - start));
            if (document.isObject())
                if (auto entry = TranslationHistoryEntry::fromJson(document.object()))
                    result.append(std::move(*entry));
        }
        start = end + 1;
    }
    std::reverse(result.begin(), result.end());
    return result;
}

bool TranslationHistoryStore::makeFolder() const {
    const QString folder = QFileInfo(*url_).absolutePath();
    if (QFileInfo::exists(folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // The history holds what the user translated: theirs alone.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

void TranslationHistoryStore::append(const TranslationHistoryEntry& entry) {
    if (!url_)
        return;
    QByteArray line = encodedLine(entry);
    if (!makeFolder()) {
        TranslationDiagnostics::note(QStringLiteral("history append failed: cannot create ") +
                                     QFileInfo(*url_).absolutePath());
        return;
    }
    const QByteArray path = QFile::encodeName(*url_);
    const int fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            TranslationDiagnostics::note(QStringLiteral("history append failed: ") + systemError(errno));
            return;
        }
        // No file yet: the first line is the whole new file.
        rewrite({entry});
        return;
    }
    // A torn last line (a write cut short) would swallow this one: end it first, so
    // only the torn line is lost.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
            line.prepend('\n');
    }
    const bool written = writeAll(fd, line);
    const int writeError = errno;
    ::close(fd);
    if (!written)
        TranslationDiagnostics::note(QStringLiteral("history append failed: ") + systemError(writeError));
}

void TranslationHistoryStore::rewrite(const QList<TranslationHistoryEntry>& entries) {
    if (!url_)
        return;
    QByteArray bytes;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        bytes.append(encodedLine(*entry));
    if (!makeFolder()) {
        TranslationDiagnostics::note(QStringLiteral("history rewrite failed: cannot create ") +
                                     QFileInfo(*url_).absolutePath());
        return;
    }
    QSaveFile file(*url_);
    if (!file.open(QIODevice::WriteOnly)) {
        TranslationDiagnostics::note(QStringLiteral("history rewrite failed: ") + file.errorString());
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (!file.commit())
        TranslationDiagnostics::note(QStringLiteral("history rewrite failed: ") + file.errorString());
}
