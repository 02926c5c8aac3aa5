#include "diagnostics/TovraLog.h"

#include "platform/Platform.h"
#include "platform/SystemLog.h"

namespace {

// The message is data: it is joined to the prefix, never used as a format.
void write(QLatin1String prefix, const QString& message) {
    Platform::systemLog().write(prefix + message);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void TovraLog::paste(const QString& message) {
    write(QLatin1String("[Tovra][Paste] "), message);
}

void TovraLog::key(const QString& message) {
    write(QLatin1String("[Tovra][Key] "), message);
}

void TovraLog::app(const QString& message) {
    write(QLatin1String("[Tovra][App] "), message);
}

QString TovraLog::runningAppDescription(const std::optional<RunningAppFacts>& app) {
    if (!app)
        return QStringLiteral("nil");
    return app->localizedName.value_or(QStringLiteral("?")) + QStringLiteral(" (") +
           app->applicationID.value_or(QStringLiteral("?")) + QStringLiteral(") pid=") +
           QString::number(app->processIdentifier) + QStringLiteral(" active=") + boolText(app->isActive) +
           QStringLiteral(" terminated=") + boolText(app->isTerminated);
}
