#include "screen/ScreenshotDiagnostics.h"

#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace {
QMutex fileMutex;
} // namespace

QString ScreenshotDiagnostics::logFilePath() {
    return StandardFolders::logs(BuildTarget::current().displayName()) +
           QStringLiteral("/screenshot-diagnostics.log");
}

void ScreenshotDiagnostics::log(const QString& text) {
    consoleLine(text);
    const QString path = logFilePath();
    QMutexLocker lock(&fileMutex);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // UTC to the second with a "Z", so lines from machines in other zones sort and compare.
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + text + u'\n';
    file.write(line.toUtf8());
}
