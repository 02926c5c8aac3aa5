#include "translation/TranslationDiagnostics.h"

#include "core/text/Graphemes.h"
#include "diagnostics/TextProcessingLog.h"
#include "translation/TranslationEnvironment.h"

#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>

namespace TranslationDiagnostics {

namespace {

struct RunState {
    QMutex counterLock;
    int runCounter = 0;
    QMutex globalsLock;
    QHash<QString, double> globals;
};

RunState& state() {
    static RunState runs;
    return runs;
}

QString milliseconds(double ms, int width = 0) {
    return QString::number(ms, 'f', 0).rightJustified(width, u' ');
}

QString padded(const QString& name) {
    const qsizetype length = Graphemes::count(name);
    return length >= 26 ? name : name + QString(26 - length, u' ');
}

QString osVersion() {
    const QStringList parts = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[^0-9]+")));
    return QStringLiteral("%1.%2.%3")
        .arg(parts.value(0).toInt())
        .arg(parts.value(1).toInt())
        .arg(parts.value(2).toInt());
}

} // namespace

QString logURL() {
    return TextProcessingLog::logURL();
}

void write(const QString& message) {
    TextProcessingLog::write(message);
}

void note(const QString& message) {
    write(QStringLiteral("note  ") + message);
}

std::shared_ptr<Run> begin(const QString& label, TranslationEnvironment& environment) {
    auto& writer = state();
    int id;
    {
        QMutexLocker lock(&writer.counterLock);
        id = ++writer.runCounter;
    }
    QHash<QString, double> globals;
    {
        QMutexLocker lock(&writer.globalsLock);
        globals = writer.globals;
    }
    auto run = std::make_shared<Run>(id, label, globals);
    const auto providers = environment.providers();
    const auto configuration =
        providers.isEmpty() ? TranslationProviderConfiguration::onDevice() : providers.first();
    const QString kind = configuration.kind == TranslationProviderConfiguration::Kind::onDevice
                             ? QStringLiteral("apertium")
                             : toRawValue(configuration.kind);
    write(QStringLiteral("run#%1 BEGIN %2  provider=%3 (%4) target=%5 secondary=%6 os=%7")
              .arg(id)
              .arg(label, logName(configuration.id), kind, environment.targetLanguage(),
                   environment.secondaryLanguage().value_or(QStringLiteral("ask")), osVersion()));
    return run;
}

QString logName(const QString& id) {
    return id == TranslationProviderConfiguration::onDeviceID ? QStringLiteral("on-device") : id;
}

void global(const QString& name, double amount) {
    auto& writer = state();
    QMutexLocker lock(&writer.globalsLock);
    writer.globals[name] += amount;
}

void stage(const RunPointer& run, const QString& name, const QString& detail) {
    if (run)
        run->stage(name, detail);
}

void addTime(const RunPointer& run, const QString& name, double seconds) {
    if (run)
        run->addTime(name, seconds);
}

void count(const RunPointer& run, const QString& name, qint64 amount) {
    if (run)
        run->count(name, amount);
}

void setEchoForTesting(std::function<void(const QString&)> echo) {
    TextProcessingLog::setEchoForTesting(std::move(echo));
}

void resetForTesting() {
    TextProcessingLog::resetForTesting();
    auto& writer = state();
    {
        QMutexLocker lock(&writer.counterLock);
        writer.runCounter = 0;
    }
    QMutexLocker lock(&writer.globalsLock);
    writer.globals.clear();
}

QHash<QString, double> globalsForTesting() {
    auto& writer = state();
    QMutexLocker lock(&writer.globalsLock);
    return writer.globals;
}

Run::Run(int id, QString label, QHash<QString, double> globals)
    : id_(id), label_(std::move(label)), globalsAtStart_(std::move(globals)) {
    started_.start();
}

double Run::elapsedMs() const {
    return started_.nsecsElapsed() / 1e6;
}

void Run::stage(const QString& name, const QString& detail) {
    const qint64 now = started_.nsecsElapsed();
    qint64 previous;
    {
        QMutexLocker lock(&lock_);
        previous = lastNs_;
        lastNs_ = now;
    }
    write(
        QStringLiteral("run#%1 %2 +%3ms  \u0394%4ms  %5")
            .arg(id_)
            .arg(padded(name), milliseconds(now / 1e6, 7), milliseconds((now - previous) / 1e6, 7), detail));
}

void Run::addTime(const QString& name, double seconds) {
    QMutexLocker lock(&lock_);
    timers_[name] += seconds * 1000.0;
}

void Run::count(const QString& name, qint64 amount) {
    QMutexLocker lock(&lock_);
    counters_[name] += amount;
}

void Run::end(const QString& outcome) {
    const double elapsed = elapsedMs();
    QHash<QString, double> timers;
    QHash<QString, qint64> counters;
    {
        QMutexLocker lock(&lock_);
        timers = timers_;
        counters = counters_;
    }
    QStringList parts;
    QStringList names = timers.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        parts.append(name + u'=' + milliseconds(timers.value(name)) + QStringLiteral("ms"));
    names = counters.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        parts.append(name + u'=' + QString::number(counters.value(name)));
    QHash<QString, double> globals;
    {
        auto& writer = state();
        QMutexLocker lock(&writer.globalsLock);
        globals = writer.globals;
    }
    names = globals.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const double change = globals.value(name) - globalsAtStart_.value(name, 0.0);
        if (change <= 0)
            continue;
        if (name.endsWith(QLatin1String("Ms")))
            parts.append(name + u'=' + milliseconds(change) + QStringLiteral("ms"));
        else
            parts.append(name + u'=' + QString::number(static_cast<qint64>(change)));
    }
    const QString summary = parts.isEmpty() ? QString() : u'[' + parts.join(u' ') + u']';
    write(QStringLiteral("run#%1 %2 +%3ms  TOTAL      %4 %5")
              .arg(id_)
              .arg(padded(QStringLiteral("END")), milliseconds(elapsed, 7), outcome, summary));
}

} // namespace TranslationDiagnostics
