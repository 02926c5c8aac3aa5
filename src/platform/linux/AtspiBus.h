#pragma once
// The accessibility bus, as libatspi finds it, asked once whether it answers; libatspi is
// set up on it only then. libatspi ends the whole program (g_error) when a call finds no
// bus, and waits 25 seconds on a bus that does not answer, so every AT-SPI backend asks
// this object first. One object is shared by the backends; any thread may ask.
#include <QString>
#include <mutex>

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

    // Where libatspi connects: AT_SPI_BUS_ADDRESS, else the X root window's AT_SPI_BUS,
    // else what the session bus' org.a11y.Bus answers; empty when nothing names a bus.
    static QString address(int timeLimitMilliseconds, QString* why);
    // Whether a message bus at `address` answers a Hello within the time limit.
    static bool answers(const QString& address, int timeLimitMilliseconds, QString* why);

private:
    TimeLimits limits_;
    std::once_flag asked_;
    std::once_flag started_;
    bool reachable_ = false;
    bool running_ = false;
};
