#pragma once
// The accessibility bus, as libatspi finds it, asked once whether it answers; libatspi is
// set up on it only then. libatspi ends the whole program (g_error) when a call finds no
// bus, and waits 25 seconds on a bus that does not answer, so every AT-SPI backend asks
// this object first. One object is shared by the backends; any thread may ask.
#include <QString>
#include <memory>
#include <mutex>

class SerialQueue;

class AtspiBus {
public:
    // Longest waits: for the session bus to name the accessibility bus (which it may have
    // to start), and for the accessibility bus to answer.
    struct TimeLimits {
        int addressMilliseconds = 3000;
        int answerMilliseconds = 1000;
    };

    AtspiBus();
    explicit AtspiBus(TimeLimits limits);
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    // Whether the bus answered; asked on the first call, logged once when it did not.
    bool isReachable();
    // libatspi set up on the bus, which answered; false when it cannot be used.
    bool start();
    // The one thread libatspi is used on: it is not thread-safe, and a question to another
    // program may wait there for the whole messaging timeout.
    SerialQueue& queue() { return *queue_; }
    std::weak_ptr<SerialQueue> sharedQueue() const { return queue_; }

    // Where libatspi connects: AT_SPI_BUS_ADDRESS, else the X root window's AT_SPI_BUS,
    // else what the session bus' org.a11y.Bus answers; empty when nothing names a bus.
    static QString address(int timeLimitMilliseconds, QString* why);
    // Whether a message bus at `address` answers a Hello within the time limit.
    static bool answers(const QString& address, int timeLimitMilliseconds, QString* why);

    // Qt's own AT-SPI bridge connects to the bus on the main thread, without a time limit,
    // when its event loop starts: a bus that accepts and never answers would hold the
    // start for good. Asks the buses the bridge would use, within the answer limit; where
    // one is silent, the bridge is made now with an address that fails at once, and the
    // bus counts as unreachable (one line in the log). On the main thread, once the
    // application object exists and before anything shows a window.
    void keepToolkitOffSilentBus();

private:
    enum class Answer { answered, failed, silent };
    static Answer ask(const QString& address, int timeLimitMilliseconds, QString* why);
    // Where Qt's bridge is silent: `why` says which bus does not answer, empty when every
    // one it would use answers or fails at once.
    QString silentToolkitBus();

    TimeLimits limits_;
    std::shared_ptr<SerialQueue> queue_;
    std::once_flag asked_;
    std::once_flag started_;
    bool reachable_ = false;
    bool running_ = false;
};
