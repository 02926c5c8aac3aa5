// One copy per login over a private session bus: the first claim holds the name, a later
// one reaches the holder's Activate and hands over; a holder that cannot answer and a bus
// that cannot be reached are told apart.
#include "platform/linux/SessionBusInstance.h"
#include "support/PrivateBus.h"

#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

namespace {
const QString name = QStringLiteral("app.tovra.brenza");
}

class TestSessionBusInstance : public QObject {
    Q_OBJECT
private slots:
    void laterClaimHandsOverToTheHolder() {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        SessionBusInstance first(bus.address());
        QCOMPARE(first.claim(name), SessionInstance::Claim::first);
        QSignalSpy activated(&first, &SessionInstance::activationRequested);
        // The later start blocks on its call, as a second process does; the holder answers
        // from this thread's event loop.
        SessionBusInstance later(bus.address());
        QFuture<SessionInstance::Claim> claim = QtConcurrent::run([&later] { return later.claim(name); });
        QTRY_VERIFY_WITH_TIMEOUT(claim.isFinished(), 15000);
        QCOMPARE(claim.result(), SessionInstance::Claim::handedOver);
        QCOMPARE(activated.size(), 1);
        // The holder keeps the name; another try hands over again.
        claim = QtConcurrent::run([&later] { return later.claim(name); });
        QTRY_VERIFY_WITH_TIMEOUT(claim.isFinished(), 15000);
        QCOMPARE(claim.result(), SessionInstance::Claim::handedOver);
        QCOMPARE(activated.size(), 2);
    }

    // A program that owns the name without the method (another build, a hung copy) gets no
    // second copy beside it, and the start says it was not answered.
    void holderWithoutTheMethodIsSilent() {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        QDBusConnection other = QDBusConnection::connectToBus(bus.address(), QStringLiteral("other-holder"));
        QVERIFY(other.interface()->registerService(name).value() ==
                QDBusConnectionInterface::ServiceRegistered);
        SessionBusInstance later(bus.address());
        QCOMPARE(later.claim(name), SessionInstance::Claim::holderSilent);
        QDBusConnection::disconnectFromBus(QStringLiteral("other-holder"));
    }

    void noBusLeavesTheCopyUnguarded() {
        SessionBusInstance instance(QStringLiteral("unix:path=/nonexistent/bus"));
        QCOMPARE(instance.claim(name), SessionInstance::Claim::unavailable);
    }

    void objectPathOfAName() {
        QCOMPARE(SessionBusInstance::objectPath(QStringLiteral("app.tovra.brenza")),
                 QStringLiteral("/app/tovra/brenza"));
        QCOMPARE(SessionBusInstance::objectPath(QStringLiteral("app.tovra.brenza-beta")),
                 QStringLiteral("/app/tovra/brenza_beta"));
    }
};

QTEST_GUILESS_MAIN(TestSessionBusInstance)
#include "tst_SessionBusInstance.moc"
