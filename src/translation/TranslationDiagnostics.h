#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TranslationEnvironment;

// The timing log of everything that recognises or translates text: "translation.log"
// in the product's Logs folder (written through TextProcessingLog), every line echoed
// to standard error. A run covers one
// user-visible job; the code that opens it hands it to every task and engine call of
// the job, which add their stages to it. All members may be called from any thread.
namespace TranslationDiagnostics {

// How a log line names a provider or engine id: the stored id of the on-device engine
// ("apple") reads "on-device" (Apertium here), every other id as it is stored.
QString logName(const QString& id);

class Run {
public:
    Run(int id, QString label, QHash<QString, double> globals);

    int id() const { return id_; }
    const QString& label() const { return label_; }

    void stage(const QString& name, const QString& detail);
    void addTime(const QString& name, double seconds);
    void count(const QString& name, qint64 amount);
    // Writes the TOTAL line; the run stays usable.
    void end(const QString& outcome);

    // Milliseconds since the run began.
    double elapsedMs() const;

private:
    const int id_;
    const QString label_;
    QElapsedTimer started_;
    mutable QMutex lock_;
    qint64 lastNs_ = 0;
    QHash<QString, double> timers_;
    QHash<QString, qint64> counters_;
    const QHash<QString, double> globalsAtStart_;
};

using RunPointer = std::shared_ptr<Run>;

void write(const QString& message);
// "note  " and the message.
void note(const QString& message);
// Opens a run; its BEGIN line names the environment's first provider and its languages.
std::shared_ptr<Run> begin(const QString& label, TranslationEnvironment& environment);
void global(const QString& name, double amount);
QString logURL();

// The static forms: do nothing when no run is open.
void stage(const RunPointer& run, const QString& name, const QString& detail);
void addTime(const RunPointer& run, const QString& name, double seconds);
void count(const RunPointer& run, const QString& name, qint64 amount);

// Runs the body; when it returns and a run is open, writes a stage with the detail, or
// with the body's duration ("12.3ms") when the detail is empty. A throwing body writes nothing.
template <typename Body>
auto measure(const RunPointer& run, const QString& name, const QString& detail, Body&& body) {
    QElapsedTimer timer;
    timer.start();
    auto finish = [&] {
        if (run)
            run->stage(name, detail.isEmpty()
                                 ? QString::number(timer.nsecsElapsed() / 1e6, 'f', 1) + QStringLiteral("ms")
                                 : detail);
    };
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        finish();
    } else {
        auto result = body();
        finish();
        return result;
    }
}

// Tests: where the standard error echo goes, and a fresh process-wide state.
void setEchoForTesting(std::function<void(const QString&)> echo);
void resetForTesting();
QHash<QString, double> globalsForTesting();

} // namespace TranslationDiagnostics
