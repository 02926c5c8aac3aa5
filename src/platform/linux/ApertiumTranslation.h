#pragma once
#include "platform/OnDeviceTranslation.h"
#include "platform/linux/ApertiumPipeline.h"

// On-device translation with Apertium and Debian's language pairs. A pair is installed
// when its mode file exists. Each session keeps one running pipeline of its pair where
// the installed tools flush on NUL, else it runs `apertium` once per text.
class ApertiumTranslation final : public OnDeviceTranslation {
public:
    // The data folder holds "modes/<mode>.mode"; Debian installs it in /usr/share/apertium.
    explicit ApertiumTranslation(QString dataDirectory = QStringLiteral("/usr/share/apertium"));

    PairStatus status(const QString& source, const QString& target) const override;
    std::unique_ptr<OnDeviceTranslationSession> makeSession(const std::optional<QString>& source,
                                                            const QString& target) override;

    // The installed mode of the pair; none when no candidate mode file exists.
    std::optional<QString> installedMode(const QString& source, const QString& target) const;
    // The null-flush stages of an installed mode; none when the tools cannot keep a
    // pipeline running.
    std::optional<QList<ApertiumPipeline::Command>> pipelineCommands(const QString& mode) const;
    bool keepsPipelinesRunning() const;
    QString backendDescription() const;

private:
    QString dataDirectory_;
};
