// Whether the accessibility bus can be used is decided before libatspi is touched, which
// would end the process on a missing bus and wait 25 seconds on a silent one: an address
// with nothing behind it, a socket left by an ended bus, and a listener that never answers
// count as unreachable within the time limit; a running bus counts as reachable.
#include "platform/linux/AtspiBus.h"
#include "support/PrivateBus.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Behind { nothing, deadSocket, silentListener, runningBus };

// A socket file bound by no listener, as a bus that ended without removing it leaves.
int bindDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

} // namespace

class TestAtspiBus : public QObject {
    Q_OBJECT

private slots:
    void reachableOnlyWhenTheBusAnswers_data() {
        QTest::addColumn<Behind>("behind");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("nothing at the address") << Behind::nothing << false;
        QTest::newRow("a socket nobody listens on") << Behind::deadSocket << false;
        QTest::newRow("a listener that never answers") << Behind::silentListener << false;
        QTest::newRow("a running bus") << Behind::runningBus << true;
    }
    void reachableOnlyWhenTheBusAnswers() {
        QFETCH(Behind, behind);
        QFETCH(bool, reachable);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bus"));
        QString address = QStringLiteral("unix:path=") + path;
        int deadSocket = -1;
        QLocalServer listener;
        std::unique_ptr<PrivateBus> bus;
        switch (behind) {
        case Behind::nothing:
            break;
        case Behind::deadSocket:
            deadSocket = bindDeadSocket(path);
            QVERIFY(deadSocket >= 0);
            break;
        case Behind::silentListener:
            // Connections wait in its backlog; nothing reads them.
            QVERIFY(listener.listen(path));
            break;
        case Behind::runningBus:
            bus = std::make_unique<PrivateBus>();
            QVERIFY(!bus->address().isEmpty());
            address = bus->address();
            break;
        }
        const auto closing = qScopeGuard([&] {
            if (deadSocket >= 0)
                ::close(deadSocket);
        });

        qputenv("AT_SPI_BUS_ADDRESS", address.toUtf8());
        const auto restoring = qScopeGuard([] { qunsetenv("AT_SPI_BUS_ADDRESS"); });
        QString why;
        QCOMPARE(AtspiBus::address(1000, &why), address);
        AtspiBus atspi(AtspiBus::TimeLimits{1000, 1000});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(atspi.isReachable(), reachable);
        // Far below libatspi's own 25 seconds.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        if (!reachable)
            QVERIFY(!atspi.start());
    }
};

QTEST_GUILESS_MAIN(TestAtspiBus)
#include "tst_AtspiBus.moc"
