#include "shared/recording/RecordingDestination.h"

#include "shared/build/BuildTarget.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

QString stampedName(const QString& kind, const QDateTime& date, const QString& ext,
                    const QTimeZone& timeZone) {
    // The C locale keeps Latin digits and the 24-hour clock whatever the user's locale.
    const QString stamp =
        QLocale::c().toString(date.toTimeZone(timeZone), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return BuildTarget::current().displayName() + kind + stamp + "." + ext;
}

} // namespace

const CaptureSaveFolder& RecordingDestination::folder() {
    return CaptureSaveFolder::captures();
}

QString RecordingDestination::fileName(const QDateTime& date, const QString& ext, const QTimeZone& timeZone) {
    return stampedName(QStringLiteral(" Recording "), date, ext, timeZone);
}

QString RecordingDestination::audioFileName(const QDateTime& date, const QString& ext,
                                            const QTimeZone& timeZone) {
    return stampedName(QStringLiteral(" Audio "), date, ext, timeZone);
}

QString RecordingDestination::durationString(double seconds) {
    double whole = std::isfinite(seconds) ? std::round(seconds) : 0.0;
    if (whole < 0)
        whole = 0;
    // Far beyond any recording; keeps the conversion defined.
    whole = std::min(whole, 9.0e15);
    const auto total = static_cast<long long>(whole);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString RecordingDestination::timeText(double seconds) {
    // NaN and negative durations read as 0.
    const qint64 whole = seconds > 0 ? static_cast<qint64>(std::floor(std::min(seconds, 1e15))) : 0;
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

QString RecordingDestination::defaultMoviesFolder(const CaptureFileSystem& fileSystem) {
    return folder().defaultURL(fileSystem);
}

QString RecordingDestination::defaultFolder(const CaptureFileSystem& fileSystem) {
    return folder().createdDefaultURL(fileSystem);
}

bool RecordingDestination::hasCustomSaveFolder(PreferencesStore& defaults) {
    return folder().hasCustomFolder(defaults);
}

QString RecordingDestination::configuredSaveFolder(PreferencesStore& defaults,
                                                   const CaptureFileSystem& fileSystem) {
    return folder().configuredURL(defaults, fileSystem);
}

bool RecordingDestination::setSaveFolder(const QString& chosen, PreferencesStore& defaults) {
    return folder().setFolder(chosen, defaults);
}

void RecordingDestination::resetSaveFolder(PreferencesStore& defaults) {
    folder().reset(defaults);
}
