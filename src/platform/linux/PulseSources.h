#pragma once
#include <QList>
#include <QString>
#include <optional>

// The sources of the PulseAudio server (PipeWire's PulseAudio service included) that
// the environment names, in the server's order.
namespace PulseSources {

struct Source {
    QString name;
    QString description;
    // The monitor of an output: a source, but no microphone.
    bool isMonitor = false;
};

// Asks the server with a private connection that never starts a server; none when no
// server answers within two seconds. Blocks; safe on any thread.
std::optional<QList<Source>> read();

// The name of the server's default source (which may be a monitor), asked the same way;
// none when no server answers.
std::optional<QString> defaultSourceName();

} // namespace PulseSources
