#include "platform/ProcessFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <ctime>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

double clockSeconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

// A value of /etc/os-release, with its shell-style quotes removed.
std::optional<QString> osReleaseValue(const QByteArray& content, const QByteArray& key) {
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(key + '='))
            continue;
        QByteArray value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        value.replace("\\\"", "\"");
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

} // namespace

double ProcessFacts::systemUptime() {
    // CLOCK_BOOTTIME counts suspended time too, like the process start time in /proc.
    return clockSeconds(CLOCK_BOOTTIME);
}

std::optional<double> ProcessFacts::processStartUptime() {
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/self/stat"));
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name, the state is field 3; the start time is field 22.
    constexpr int startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields.at(startTimeIndex).toULongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || ticksPerSecond <= 0)
        return std::nullopt;
    return double(ticks) / double(ticksPerSecond);
}

long ProcessFacts::threadNumber() {
    return static_cast<long>(::syscall(SYS_gettid));
}

QString ProcessFacts::operatingSystemVersion() {
    QByteArray content = readSmallFile(QStringLiteral("/etc/os-release"));
    if (content.isEmpty())
        content = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    QString name = osReleaseValue(content, "PRETTY_NAME").value_or(QString());
    if (name.isEmpty())
        name = QSysInfo::prettyProductName();
    return name + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion() + ')';
}

std::optional<QString> ProcessFacts::hardwareModel() {
    const QString product =
        QString::fromUtf8(readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name"))).trimmed();
    if (product.isEmpty())
        return std::nullopt;
    const QString vendor =
        QString::fromUtf8(readSmallFile(QStringLiteral("/sys/class/dmi/id/sys_vendor"))).trimmed();
    return vendor.isEmpty() || product.startsWith(vendor) ? product : vendor + ' ' + product;
}

int ProcessFacts::processorCount() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

quint64 ProcessFacts::physicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

qint64 ProcessFacts::processIdentifier() {
    return ::getpid();
}
unsigned ProcessFacts::userIdentifier() {
    return ::getuid();
}
unsigned ProcessFacts::effectiveUserIdentifier() {
    return ::geteuid();
}

std::optional<QString> ProcessFacts::executablePath() {
    return executablePathOfProcess(processIdentifier());
}

std::optional<QString> ProcessFacts::executablePathOfProcess(qint64 processIdentifier) {
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(processIdentifier)).symLinkTarget();
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

std::optional<QByteArray> ProcessFacts::extendedAttribute(const QString& path, const QString& name) {
    const QByteArray encodedPath = QFile::encodeName(path);
    const QByteArray encodedName = name.toUtf8();
    QByteArray value(4096, '\0');
    const ssize_t size =
        ::getxattr(encodedPath.constData(), encodedName.constData(), value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.truncate(size);
    return value;
}
