// The launch record "launch-state.json": how far the latest run got.
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchDiagnosticsState.h"
#include "platform/RawEnum.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

using namespace LaunchDiagnosticsDetail;
using SessionState = LaunchDiagnostics::SessionState;

QByteArray SessionState::encoded() const {
    const QJsonObject object{{QStringLiteral("phase"), toRawValue(phase)},
                             {QStringLiteral("stage"), stage},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("build"), build},
                             {QStringLiteral("startedAt"), startedAt},
                             {QStringLiteral("updatedAt"), updatedAt},
                             {QStringLiteral("failedLaunches"), failedLaunches}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SessionState> SessionState::decoded(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue phase = object.value(QStringLiteral("phase"));
    const QJsonValue stage = object.value(QStringLiteral("stage"));
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue build = object.value(QStringLiteral("build"));
    const QJsonValue startedAt = object.value(QStringLiteral("startedAt"));
    const QJsonValue updatedAt = object.value(QStringLiteral("updatedAt"));
    const QJsonValue failed = object.value(QStringLiteral("failedLaunches"));
    if (!phase.isString() || !stage.isString() || !version.isString() || !build.isString() ||
        !startedAt.isDouble() || !updatedAt.isDouble() || !failed.isDouble())
        return std::nullopt;
    // A count must be a whole number within range.
    const double count = failed.toDouble();
    if (count != std::floor(count) || std::fabs(count) > 9.0e15)
        return std::nullopt;
    const auto decodedPhase = fromRawValue<Phase>(phase.toString());
    if (!decodedPhase)
        return std::nullopt;
    return SessionState{*decodedPhase,        stage.toString(),     version.toString(), build.toString(),
                        startedAt.toDouble(), updatedAt.toDouble(), qint64(count)};
}

void LaunchDiagnosticsDetail::writeRecord(SessionState::Phase phase, const QString& stage) {
    const ApplicationInfo info = ApplicationInfo::current();
    const double now = uptime();
    State& s = state();
    double beganAt = 0;
    QString folder;
    {
        std::lock_guard guard(s.lock);
        beganAt = s.beganAt;
        folder = s.directory;
    }
    SessionState record;
    record.phase = phase;
    record.stage = stage;
    record.version = info.version.isEmpty() ? QStringLiteral("?") : info.version;
    record.build = info.buildNumber.isEmpty() ? QStringLiteral("?") : info.buildNumber;
    record.updatedAt = wallClockNow() - LaunchDiagnostics::referenceDateOffset;
    record.startedAt = record.updatedAt - (now - beganAt);
    record.failedLaunches = phase == SessionState::Phase::launching ? s.consecutiveFailedLaunches : 0;

    // Atomic replacement; a failed write keeps the previous record, and says so in the log.
    const QByteArray bytes = record.encoded();
    QSaveFile file(folder + QStringLiteral("/launch-state.json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (file.write(bytes) == bytes.size()) {
            if (file.commit())
                return;
        } else {
            file.cancelWriting();
        }
    }
    LaunchDiagnostics::log(QStringLiteral("could not write ") + file.fileName() + QStringLiteral(" (") +
                           file.errorString() + QStringLiteral("); the previous record is kept"));
}

void LaunchDiagnosticsDetail::readPreviousRecord() {
    State& s = state();
    QFile file(LaunchDiagnostics::directory() + QStringLiteral("/launch-state.json"));
    std::optional<SessionState> previous;
    if (file.open(QIODevice::ReadOnly))
        previous = SessionState::decoded(file.readAll());
    s.previousSession = previous;
    s.consecutiveFailedLaunches =
        previous && previous->phase == SessionState::Phase::launching ? previous->failedLaunches + 1 : 0;
}

void LaunchDiagnosticsDetail::readSafeMode() {
    state().isSafeMode = qEnvironmentVariable("TOVRA_SAFE_MODE") == QLatin1String("1");
}
