// Crash, uncaught-exception, kill and exit capture of the launch log. The signal
// handlers use only what was prepared before: fixed texts, the breadcrumb and frame
// buffers and the kept log descriptor, and only async-signal-safe calls.
#include "diagnostics/LaunchDiagnosticsState.h"
#include "diagnostics/PlatformException.h"
#include "diagnostics/PrintedForm.h"
#include "platform/ProcessFacts.h"

#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <unistd.h>

using namespace LaunchDiagnosticsDetail;

namespace {

constexpr size_t breadcrumbSize = 512;
constexpr int frameCapacity = 128;
constexpr size_t alternateStackSize = 524'288;

char breadcrumbStorage[breadcrumbSize];
void* frameStorage[frameCapacity];
volatile sig_atomic_t crashDepth = 0;
void* alternateStack = nullptr;

constexpr int fatalSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGSYS};
constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// The signals that end the program cleanly once an event loop listens; SIGQUIT still ends it at once.
constexpr int quittingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe an event loop reads quit requests from; -1 while none listens.
std::atomic<int> quitPipeWrite{-1};
volatile sig_atomic_t quitRequested = 0;

// A line or block built on the stack and written with one write() per descriptor, so that
// another thread's log line cannot fall inside it. What does not fit is cut off.
class SignalText {
public:
    template <size_t N> SignalText& text(const char (&fixed)[N]) { return append(fixed, N - 1); }

    SignalText& append(const char* data, size_t size) {
        const size_t room = sizeof buffer - used;
        const size_t taken = size < room ? size : room;
        std::memcpy(buffer + used, data, taken);
        used += taken;
        return *this;
    }

    SignalText& number(long long value) {
        char digits[24];
        size_t at = sizeof digits;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : value;
        do {
            digits[--at] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0 && at > 1);
        if (negative)
            digits[--at] = '-';
        return append(digits + at, sizeof digits - at);
    }

    SignalText& breadcrumb() {
        return append(breadcrumbStorage, ::strnlen(breadcrumbStorage, breadcrumbSize));
    }

    void write() const {
        const int fd = logFD.load();
        if (fd >= 0)
            writeAll(fd, buffer, used);
        writeAll(STDERR_FILENO, buffer, used);
    }

private:
    char buffer[breadcrumbSize + 256];
    size_t used = 0;
};

void flushLog() {
    const int fd = logFD.load();
    if (fd >= 0)
        ::fsync(fd);
}

void onFatalSignal(int signal, siginfo_t*, void*) {
    if (crashDepth != 0)
        ::_exit(128 + signal);
    crashDepth = 1;
    SignalText()
        .text("\n=== TOVRA CRASH ===\nsignal : ")
        .number(signal)
        .text("\nstage  : ")
        .breadcrumb()
        .text("\nthread : ")
        .number(ProcessFacts::threadNumber())
        .text("\nbacktrace:\n")
        .write();
    const int frames = ::backtrace(frameStorage, frameCapacity);
    const int fd = logFD.load();
    if (fd >= 0)
        ::backtrace_symbols_fd(frameStorage, frames, fd);
    ::backtrace_symbols_fd(frameStorage, frames, STDERR_FILENO);
    SignalText().text("=== END CRASH ===\n").write();
    flushLog();
    // The disposition is back to the default, but the signal stays blocked while its handler
    // runs: unblocked, raising it again ends the process with this signal.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

bool isQuittingSignal(int signal) {
    for (const int quitting : quittingSignals)
        if (quitting == signal)
            return true;
    return false;
}

// With an event loop listening, the first quitting signal only becomes one byte in its
// pipe: the loop records the kill and quits. Otherwise (before the loop, SIGQUIT, or a
// second signal while quitting) the kill is recorded here and the signal ends the process.
void onTerminationSignal(int signal, siginfo_t*, void*) {
    const int pipe = quitPipeWrite.load();
    if (pipe >= 0 && quitRequested == 0 && isQuittingSignal(signal)) {
        quitRequested = 1;
        const char byte = char(signal);
        if (::write(pipe, &byte, 1) == 1)
            return;
    }
    SignalText()
        .text("\n--- TOVRA killed by signal ")
        .number(signal)
        .text(" (external quit, not a crash) at stage: ")
        .breadcrumb()
        .text("\n")
        .write();
    flushLog();
    // Still blocked while this handler runs: the default action follows its return.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void install(int signal, void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | flags;
    ::sigaction(signal, &action, nullptr);
}

QString exceptionTypeName(const std::type_info* type) {
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

volatile sig_atomic_t terminating = 0;

[[noreturn]] void onTerminate() {
    if (terminating == 0) {
        terminating = 1;
        QString name = QStringLiteral("std::terminate");
        std::optional<QString> reason;
        QVariantMap info;
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const PlatformException& e) {
                // The record names the C++ type; the exception's own name is a detail of it.
                name = exceptionTypeName(abi::__cxa_current_exception_type());
                reason = QString::fromUtf8(e.what());
                info = e.userInfo();
                if (!e.name().isEmpty())
                    info.insert(QStringLiteral("name"), e.name());
            } catch (const std::exception& e) {
                name = exceptionTypeName(abi::__cxa_current_exception_type());
                reason = QString::fromUtf8(e.what());
            } catch (...) {
                name = exceptionTypeName(abi::__cxa_current_exception_type());
            }
        }
        LaunchDiagnostics::log(QStringLiteral("=== UNCAUGHT EXCEPTION ==="));
        LaunchDiagnostics::log(QStringLiteral("name   : ") + name);
        LaunchDiagnostics::log(QStringLiteral("reason : ") + reason.value_or(QStringLiteral("nil")));
        if (!info.isEmpty())
            LaunchDiagnostics::log(QStringLiteral("info   : ") + printedDictionary(info));
        void* frames[frameCapacity];
        const int count = ::backtrace(frames, frameCapacity);
        if (char** symbols = ::backtrace_symbols(frames, count)) {
            for (int i = 0; i < count; ++i)
                LaunchDiagnostics::log(QStringLiteral("  ") + QString::fromUtf8(symbols[i]));
            std::free(symbols);
        }
        LaunchDiagnostics::log(QStringLiteral("=== END EXCEPTION ==="));
    }
    std::abort();
}

void onExit() {
    LaunchDiagnostics::log(QStringLiteral("process exiting (atexit) — last stage: ") +
                           LaunchDiagnostics::currentStage());
}

[[gnu::noinline]] int recurseForever(int depth) {
    // A frame of its own at every level, in use until the deeper call returns.
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth >= 0)
        return recurseForever(depth + 1) + frame[0];
    return frame[0];
}

} // namespace

void LaunchDiagnostics::breadcrumb(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const size_t size = std::min(size_t(bytes.size()), breadcrumbSize - 1);
    std::memcpy(breadcrumbStorage, bytes.constData(), size);
    breadcrumbStorage[size] = '\0';
}

QByteArray LaunchDiagnostics::breadcrumbForTesting() {
    return QByteArray(breadcrumbStorage, qsizetype(::strnlen(breadcrumbStorage, breadcrumbSize)));
}

void LaunchDiagnosticsDetail::installCrashHandlers() {
    std::memset(breadcrumbStorage, 0, sizeof breadcrumbStorage);
    std::memset(frameStorage, 0, sizeof frameStorage);
    crashDepth = 0;
    LaunchDiagnostics::breadcrumb(QStringLiteral("begin"));
    // The first backtrace loads the unwinder; later ones, in a handler, then allocate nothing.
    ::backtrace(frameStorage, 1);
    if (!alternateStack) {
        alternateStack = std::malloc(alternateStackSize);
        if (alternateStack) {
            stack_t stack{};
            stack.ss_sp = alternateStack;
            stack.ss_size = alternateStackSize;
            stack.ss_flags = 0;
            ::sigaltstack(&stack, nullptr);
        }
    }
    for (const int signal : fatalSignals)
        install(signal, onFatalSignal, SA_RESETHAND);
    // Not reset on delivery: a second signal while quitting is still recorded.
    for (const int signal : terminationSignals)
        install(signal, onTerminationSignal, 0);
}

void LaunchDiagnostics::quitOnTerminationSignals(QObject* context, std::function<void()> quit) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        log(QStringLiteral("termination signals end the process at once: no pipe for them"));
        return;
    }
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, quit = std::move(quit)] {
        char byte = 0;
        if (::read(int(notifier->socket()), &byte, 1) != 1)
            return;
        notifier->setEnabled(false);
        const int signal = static_cast<unsigned char>(byte);
        {
            State& s = state();
            std::lock_guard guard(s.lock);
            s.quitSignal = signal;
        }
        log(QStringLiteral("--- TOVRA killed by signal ") + QString::number(signal) +
            QStringLiteral(" (external quit, not a crash) at stage: ") +
            QString::fromUtf8(breadcrumbStorage, qsizetype(::strnlen(breadcrumbStorage, breadcrumbSize))) +
            QStringLiteral("; quitting cleanly"));
        quit();
    });
    // Once the listener is gone, signals end the process directly again.
    QObject::connect(notifier, &QObject::destroyed, [read = ends[0], write = ends[1]] {
        int ours = write;
        quitPipeWrite.compare_exchange_strong(ours, -1);
        ::close(write);
        ::close(read);
    });
    quitRequested = 0;
    const int previous = quitPipeWrite.exchange(ends[1]);
    if (previous >= 0)
        log(QStringLiteral("termination signals now quit another event loop"));
}

void LaunchDiagnosticsDetail::installExceptionAndExitHooks() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::set_terminate(onTerminate);
    std::atexit(onExit);
}

void LaunchDiagnostics::runCrashTestIfRequested() {
    if (!qEnvironmentVariableIsSet("TOVRA_CRASH_TEST"))
        return;
    const QString mode = qEnvironmentVariable("TOVRA_CRASH_TEST");
    log(QStringLiteral("TOVRA_CRASH_TEST=") + mode + QStringLiteral(" — crashing on purpose"));
    breadcrumb(QStringLiteral("crash test: ") + mode);
    if (mode == QLatin1String("segv")) {
        *reinterpret_cast<volatile char*>(std::uintptr_t(1)) = 0;
    } else if (mode == QLatin1String("abort")) {
        std::abort();
    } else if (mode == QLatin1String("overflow")) {
        recurseForever(0);
    } else if (mode == QLatin1String("exception")) {
        throw std::logic_error("crash test");
    } else if (mode == QLatin1String("fatal")) {
        const char message[] = "Fatal error: crash test\n";
        writeAll(STDERR_FILENO, message, sizeof message - 1);
        __builtin_trap();
    } else {
        log(QStringLiteral("unknown TOVRA_CRASH_TEST mode: ") + mode);
    }
}
