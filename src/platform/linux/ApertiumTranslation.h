#pragma once
#include "platform/OnDeviceTranslation.h"
#include "platform/linux/ApertiumPipeline.h"

#include <QThread>
#include <memory>

// On-device translation with Apertium and Debian's language pairs. A pair is installed
// when its mode file exists in one of the data folders (the system's, then the user's). Each session keeps
// one running pipeline of its pair where the installed tools flush on NUL, else it runs `apertium` once per
// text. The processes are started, fed, waited for and stopped on a thread of the engine's own; sessions
// answer on the main thread, which never waits for a process.
class ApertiumTranslation final : public OnDeviceTranslation {
public:
    static constexpr const char* workerLabel = "app.tovra.translation.apertium";

    // The data folder holds "modes/<mode>.mode"; Debian installs it in /usr/share/apertium.
    explicit ApertiumTranslation(QString dataDirectory = QStringLiteral("/usr/share/apertium"));
    explicit ApertiumTranslation(QStringList dataDirectories);
    // Waits for the worker to stop the processes of sessions already gone, when this
    // engine is the last to use it (at exit).
    ~ApertiumTranslation() override;

    // `apertium` and `lt-proc` on PATH.
    bool isEngineInstalled() const override;
    PairStatus status(const QString& source, const QString& target) const override;
    std::unique_ptr<OnDeviceTranslationSession> makeSession(const std::optional<QString>& source,
                                                            const QString& target) override;

    // The installed mode of the pair; none when no candidate mode file exists.
    std::optional<QString> installedMode(const QString& source, const QString& target) const;
    // The null-flush stages of an installed mode; none when the tools cannot keep a
    // pipeline running. Waits for Apertium's mode tool: never on the main thread.
    std::optional<QList<ApertiumPipeline::Command>> pipelineCommands(const QString& mode) const;
    bool keepsPipelinesRunning() const;
    // The data folder that holds the mode; none when none does.
    std::optional<QString> folderOfMode(const QString& mode) const;
    QString backendDescription() const;

    // The thread that runs every process of this engine's sessions.
    class Worker {
    public:
        Worker();
        ~Worker();
        QThread* thread() { return &thread_; }

    private:
        QThread thread_;
    };

private:
    QStringList dataDirectories_;
    // Started with the first session that needs a process.
    std::shared_ptr<Worker> worker_;
};
