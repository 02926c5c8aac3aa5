#include "diagnostics/TextProcessingLog.h"

#include "diagnostics/AppVersion.h"
#include "platform/StandardFolders.h"
#include "shared/build/BuildTarget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTime>
#include <cstdio>
#include <memory>

namespace TextProcessingLog {

namespace {

constexpr qint64 byteCap = 4 * 1024 * 1024;

struct WriterState {
    QMutex writeLock;
    std::unique_ptr<QFile> handle;
    qint64 bytesWritten = 0;
    QMutex echoLock;
    std::function<void(const QString&)> echo;
};

WriterState& state() {
    static WriterState writer;
    return writer;
}

// The application's version text, read once: "<short version> (<build>)".
QString versionText() {
    static const QString text = AppVersion::displayString();
    return text;
}

void echoLine(const QString& message) {
    auto& writer = state();
    std::function<void(const QString&)> echo;
    {
        QMutexLocker lock(&writer.echoLock);
        echo = writer.echo;
    }
    const QString line = QStringLiteral("[Tovra][Translate] ") + message + u'\n';
    if (echo) {
        echo(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Opens the file and writes the session header; called with the write lock held.
void openHandle(WriterState& writer) {
    const QString path = logURL();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString header = QStringLiteral("\n=== session ") +
                           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                           QStringLiteral("Z ") + BuildTarget::current().displayName() + u' ' +
                           versionText() + QStringLiteral(" ===\n");
    file->write(header.toUtf8());
    file->flush();
    writer.handle = std::move(file);
}

} // namespace

QString logURL() {
    return StandardFolders::logs(BuildTarget::current().displayName()) + QStringLiteral("/translation.log");
}

void write(const QString& message) {
    const QString line =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' ' + message + u'\n';
    echoLine(message);
    const QByteArray bytes = line.toUtf8();
    auto& writer = state();
    QMutexLocker lock(&writer.writeLock);
    if (writer.bytesWritten + bytes.size() > byteCap)
        return;
    if (!writer.handle)
        openHandle(writer);
    if (writer.handle) {
        writer.handle->write(bytes);
        writer.handle->flush();
    }
    writer.bytesWritten += bytes.size();
}

void setEchoForTesting(std::function<void(const QString&)> echo) {
    auto& writer = state();
    QMutexLocker lock(&writer.echoLock);
    writer.echo = std::move(echo);
}

void resetForTesting() {
    auto& writer = state();
    QMutexLocker lock(&writer.writeLock);
    writer.handle.reset();
    writer.bytesWritten = 0;
}

} // namespace TextProcessingLog
