#pragma once
// A microphone on the private sound server (PULSE_SERVER must name it): a pipe source, made the
// default source, that a thread fills with a 440 Hz tone at the clock's pace.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The server's own sine source renders its sound seconds ahead and hands a backlog to each
// new recording, so neither lengths nor pauses can be measured against it. This microphone is
// a pipe source that a thread fills with a 440 Hz tone at the clock's pace, as a real one is.
class PacedMicrophone {
public:
    PacedMicrophone() : pipe_(folder_.filePath(QStringLiteral("microphone"))) {
        if (!command({"load-module", "module-pipe-source", "source_name=paced_microphone", "file=" + pipe_,
                      "format=float32le", "rate=48000", "channels=1"}) ||
            !command({"set-default-source", "paced_microphone"}))
            return;
        // The server holds the pipe open for reading, so this does not wait. It reads only
        // while something records: sound written meanwhile is dropped, not kept in the pipe
        // (made as small as it goes) for the next recording.
        descriptor_ = ::open(QFile::encodeName(pipe_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor_ < 0)
            return;
        fcntl(descriptor_, F_SETPIPE_SZ, 4096);
        writer_ = std::thread([this] { write(); });
    }
    ~PacedMicrophone() {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool isRunning() const { return descriptor_ >= 0; }

private:
    static bool command(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    void write() {
        constexpr int chunk = 480;
        std::vector<float> samples(chunk);
        const auto start = std::chrono::steady_clock::now();
        for (long long written = 0; !stop_; written += chunk) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(written * 1000000 / 48000));
            for (int i = 0; i < chunk; ++i)
                samples[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 440 * double(written + i) / 48000));
            if (::write(descriptor_, samples.data(), sizeof(float) * chunk) < 0 && errno != EAGAIN)
                return;
        }
    }

    QTemporaryDir folder_;
    QString pipe_;
    int descriptor_ = -1;
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};
