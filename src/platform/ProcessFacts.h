#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Facts about the running process and the machine, for diagnostics.
namespace ProcessFacts {
// Seconds since boot on a clock that never goes backwards.
double systemUptime();
// Seconds since boot at which this process started; none when unreadable.
std::optional<double> processStartUptime();
// The kernel's id of the calling thread. Safe to call from a signal handler.
long threadNumber();
// The operating system's name and version ("Debian GNU/Linux 12 (bookworm)").
QString operatingSystemVersion();
// The machine's model as the firmware names it; none when unreadable or empty.
std::optional<QString> hardwareModel();
int processorCount();
quint64 physicalMemoryBytes();
qint64 processIdentifier();
unsigned userIdentifier();
unsigned effectiveUserIdentifier();
// The executable of this process, or of another one; none when unreadable.
std::optional<QString> executablePath();
std::optional<QString> executablePathOfProcess(qint64 processIdentifier);
// An extended attribute of a file; none when absent or unreadable.
std::optional<QByteArray> extendedAttribute(const QString& path, const QString& name);
} // namespace ProcessFacts
