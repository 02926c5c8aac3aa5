#include "scroll/ScrollSessionRecorder.h"

#include "platform/Platform.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
#include <sys/stat.h>

namespace {

const QString kMetaFile = QStringLiteral("meta.json");

bool isInteger(const QJsonValue& value) {
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 2147483647.0;
}

QJsonValue require(const QJsonObject& object, const char* key, const QString& where) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        throw ScrollSessionDecodingError(
            QStringLiteral("%1: key \"%2\" is missing").arg(where, key).toStdString());
    return value;
}

int requireInt(const QJsonObject& object, const char* key, const QString& where) {
    const QJsonValue value = require(object, key, where);
    if (!isInteger(value))
        throw ScrollSessionDecodingError(
            QStringLiteral("%1: key \"%2\" is not an integer").arg(where, key).toStdString());
    return value.toInt();
}

double requireNumber(const QJsonObject& object, const char* key, const QString& where) {
    const QJsonValue value = require(object, key, where);
    if (!value.isDouble())
        throw ScrollSessionDecodingError(
            QStringLiteral("%1: key \"%2\" is not a number").arg(where, key).toStdString());
    return value.toDouble();
}

QString requireString(const QJsonObject& object, const char* key, const QString& where) {
    const QJsonValue value = require(object, key, where);
    if (!value.isString())
        throw ScrollSessionDecodingError(
            QStringLiteral("%1: key \"%2\" is not a string").arg(where, key).toStdString());
    return value.toString();
}

} // namespace

QJsonObject ScrollSessionRecorder::Meta::toJson() const {
    QJsonArray entries;
    for (const FrameEntry& f : frames)
        entries.append(QJsonObject{{"file", f.file},
                                   {"i", f.i},
                                   {"kind", f.kind},
                                   {"rows", f.rows},
                                   {"t", f.t},
                                   {"total", f.total}});
    return QJsonObject{{"createdAt", createdAt},   {"frameHeight", frameHeight},
                       {"frameWidth", frameWidth}, {"frames", entries},
                       {"scale", scale},           {"version", version}};
}

ScrollSessionRecorder::Meta ScrollSessionRecorder::Meta::fromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ScrollSessionDecodingError("meta.json is not a JSON object: " +
                                         error.errorString().toStdString());
    const QJsonObject root = document.object();
    const QString where = QStringLiteral("meta.json");
    Meta meta;
    meta.version = requireInt(root, "version", where);
    meta.createdAt = requireNumber(root, "createdAt", where);
    meta.frameWidth = requireInt(root, "frameWidth", where);
    meta.frameHeight = requireInt(root, "frameHeight", where);
    meta.scale = requireNumber(root, "scale", where);
    const QJsonValue frames = require(root, "frames", where);
    if (!frames.isArray())
        throw ScrollSessionDecodingError("meta.json: key \"frames\" is not an array");
    const QJsonArray list = frames.toArray();
    for (qsizetype n = 0; n < list.size(); ++n) {
        const QString at = QStringLiteral("meta.json frames[%1]").arg(n);
        if (!list.at(n).isObject())
            throw ScrollSessionDecodingError(at.toStdString() + " is not an object");
        const QJsonObject entry = list.at(n).toObject();
        FrameEntry f;
        f.file = requireString(entry, "file", at);
        f.i = requireInt(entry, "i", at);
        f.kind = requireString(entry, "kind", at);
        f.rows = requireInt(entry, "rows", at);
        f.t = requireNumber(entry, "t", at);
        f.total = requireInt(entry, "total", at);
        meta.frames.push_back(f);
    }
    return meta;
}

bool ScrollSessionRecorder::isEnabled() {
    const QByteArray value = qgetenv(kEnvironmentVariable);
    if (value == "1")
        return true;
    return Platform::preferencesStore().boolForKey(QString::fromLatin1(kPreferenceKey));
}

QString ScrollSessionRecorder::sessionsFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Tovra/ScrollSessions"));
}

QString ScrollSessionRecorder::makeSessionFolder(const QString& parent, QString* error) {
    auto fail = [error](const QString& path, const QString& reason) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return QString();
    };
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return fail(parent, QStringLiteral("the folder could not be made"));
    const QString stamp =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    // Creating the folder is the reservation: a name taken by a session of the same
    // second fails with EEXIST and the next suffix is tried. Frames are screen
    // contents, so the folder is private.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString name = attempt == 1 ? stamp : stamp + QStringLiteral("-%1").arg(attempt);
        const QString path = QDir(parent).filePath(name);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return fail(QDir(parent).filePath(stamp), QStringLiteral("every name of this second is taken"));
}

std::unique_ptr<ScrollSessionRecorder> ScrollSessionRecorder::ifEnabled() {
    if (!isEnabled())
        return nullptr;
    const QString parent = sessionsFolder();
    if (parent.isEmpty())
        return nullptr;
    QString error;
    const QString folder = makeSessionFolder(parent, &error);
    if (folder.isEmpty()) {
        consoleLine(QStringLiteral("scroll recorder: cannot create ") + error);
        return nullptr;
    }
    auto recorder = make(folder);
    if (recorder)
        consoleLine(QStringLiteral("scroll session recording to %1").arg(folder));
    return recorder;
}

std::unique_ptr<ScrollSessionRecorder> ScrollSessionRecorder::make(const QString& directory) {
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        consoleLine(QStringLiteral("scroll recorder: cannot create %1: %2")
                        .arg(directory, QStringLiteral("the folder could not be made")));
        return nullptr;
    }
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return std::unique_ptr<ScrollSessionRecorder>(new ScrollSessionRecorder(directory));
}

ScrollSessionRecorder::ScrollSessionRecorder(const QString& directory)
    : directory_(directory), started_(std::chrono::steady_clock::now()),
      startedAt_(std::chrono::system_clock::now()) {
    queue_.setObjectName(QString::fromLatin1(kQueueLabel));
    queue_.setMaxThreadCount(1);
    queue_.setThreadPriority(QThread::LowPriority);
    meta_.createdAt = std::chrono::duration<double>(startedAt_.time_since_epoch()).count();
}

ScrollSessionRecorder::~ScrollSessionRecorder() {
    queue_.waitForDone();
}

void ScrollSessionRecorder::runSync(const std::function<void()>& task) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    queue_.start([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
}

void ScrollSessionRecorder::record(const QImage& frame, const QString& kind, int rows, int totalHeight,
                                   double scale) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    queue_.start([this, frame, kind, rows, totalHeight, scale, t] {
        if (meta_.frameWidth == 0) {
            meta_.frameWidth = frame.width();
            meta_.frameHeight = frame.height();
            meta_.scale = scale;
        }
        const int i = index_++;
        const QString name = frameFileName(i);
        QSaveFile file(QDir(directory_).filePath(name));
        bool written = file.open(QIODevice::WriteOnly);
        if (written && !PngWriter::write(frame, &file)) {
            file.cancelWriting();
            written = false;
        }
        // A failed flush of what is still buffered shows only here: commit() ignores it and
        // would put the cut file in place.
        if (written && (!file.flush() || !file.commit()))
            written = false;
        if (!written) {
            // The session's list names only frames that are on disk.
            consoleLine(
                QStringLiteral("scroll recorder: could not write %1: %2").arg(name, file.errorString()));
            return;
        }
        meta_.frames.push_back(FrameEntry{i, t, name, kind, rows, totalHeight});
        if (meta_.frames.size() % 20 == 0)
            flushMeta();
    });
}

QString ScrollSessionRecorder::frameFileName(int index) {
    return QString::asprintf("frame-%06d.png", index);
}

void ScrollSessionRecorder::flushMeta() {
    QSaveFile file(QDir(directory_).filePath(kMetaFile));
    const QByteArray json = QJsonDocument(meta_.toJson()).toJson(QJsonDocument::Indented);
    // Unbuffered, so that a short write shows in the count; a failed write keeps the
    // previous "meta.json".
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (file.write(json) == json.size()) {
            if (file.commit())
                return;
        } else {
            file.cancelWriting();
        }
    }
    consoleLine(QStringLiteral("scroll recorder: could not write %1: %2").arg(kMetaFile, file.errorString()));
}

void ScrollSessionRecorder::finish() {
    runSync([this] { flushMeta(); });
}

ScrollSessionRecorder::Meta ScrollSessionRecorder::meta() {
    Meta copy;
    runSync([this, &copy] { copy = meta_; });
    return copy;
}
