#pragma once
// A private PulseAudio server for the life of the object: a null output (whose monitor
// is a source too) and a sine-wave input, reached only through its own socket, which
// PULSE_SERVER names to this process while the object lives. No other server is touched.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

class PrivatePulseAudio {
public:
    PrivatePulseAudio() {
        const QString socket = folder_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The socket module comes last, so that a socket means the devices are there.
        server_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
             QStringLiteral("--log-level=error"),
             QStringLiteral("--load=module-null-sink sink_name=private_output"),
             QStringLiteral("--load=module-sine-source source_name=private_sine"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!server_.waitForStarted(5000))
            return;
        const QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(socket) && server_.state() == QProcess::Running && !deadline.hasExpired())
            QThread::msleep(20);
        if (!QFileInfo::exists(socket))
            return;
        previousServer_ = qgetenv("PULSE_SERVER");
        hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        running_ = true;
    }
    ~PrivatePulseAudio() {
        if (running_) {
            if (hadServer_)
                qputenv("PULSE_SERVER", previousServer_);
            else
                qunsetenv("PULSE_SERVER");
        }
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }
    PrivatePulseAudio(const PrivatePulseAudio&) = delete;
    PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

    bool isRunning() const { return running_; }

private:
    QTemporaryDir folder_;
    QProcess server_;
    QByteArray previousServer_;
    bool hadServer_ = false;
    bool running_ = false;
};
