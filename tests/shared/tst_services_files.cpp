#include "platform/Platform.h"
#include "platform/fake/RecordingDesktopFiles.h"
#include "platform/linux/FreedesktopDesktopFiles.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/ByteCount.h"
#include "shared/services/FileManagerReveal.h"
#include "shared/services/FileMetadata.h"
#include "support/ScopedBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<BuildTarget>)

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

void writeFile(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(size, 'x')) == size);
}

// A file manager on a private session bus that records what it was asked to show.
class FileManagerService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// A dbus-daemon of the test's own, so nothing reaches the user's session.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("services-test"));
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QDBusConnection connect() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("services-test"));
    }
    bool isRunning() const { return !address_.isEmpty(); }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace

class TestServicesFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void byteCount_data();
    void byteCount();
    void describe();
    void describeMissingPathsGiveNothing();
    void kindDescription_data();
    void kindDescription();
    void openAndSelectGoThroughTheDesktop();
    void canOpenAncestors_data();
    void canOpenAncestors();
    void revealAsksTheFileManager();
    void revealFallsBackToTheFolders();
    void openerReportsWhatNothingOpened_data();
    void openerReportsWhatNothingOpened();

private:
    RecordingDesktopFiles* desktop_ = nullptr;
    std::unique_ptr<ScopedBackend<DesktopFiles, RecordingDesktopFiles>> installed_;
};

void TestServicesFiles::initTestCase() {
    installed_ = std::make_unique<ScopedBackend<DesktopFiles, RecordingDesktopFiles>>();
    desktop_ = installed_->get();
}

void TestServicesFiles::byteCount_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero is a number") << qint64(0) << "0 bytes";
    QTest::newRow("one") << qint64(1) << "1 byte";
    QTest::newRow("below a kilobyte") << qint64(999) << "999 bytes";
    QTest::newRow("kilobytes of 1000") << qint64(1000) << "1 KB";
    QTest::newRow("kilobytes rounded") << qint64(1500) << "2 KB";
    QTest::newRow("file style megabytes") << qint64(1500000) << "1.5 MB";
    QTest::newRow("whole megabytes") << qint64(1000000) << "1 MB";
    QTest::newRow("rounds up into the next unit") << qint64(999999) << "1 MB";
    QTest::newRow("gigabytes") << qint64(1234567890) << "1.23 GB";
    QTest::newRow("negative") << qint64(-2000) << "-2 KB";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9.22 EB";
}

void TestServicesFiles::byteCount() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ByteCount::format(bytes), text);
    QCOMPARE(formattedByteCount(bytes), text);
}

void TestServicesFiles::describe() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("shot.png"), 1500000);
    writeFile(dir.filePath("README"), 10);
    QVERIFY(QDir(dir.path()).mkdir("Album.photos"));
    QVERIFY(QDir(dir.path()).mkdir("plain"));

    const QStringList file = FileMetadata::describe(dir.filePath("shot.png")).value().split(separator);
    QCOMPARE(file.size(), 3);
    QCOMPARE(file[0], QStringLiteral("1.5 MB"));
    QCOMPARE(file[1], QStringLiteral("PNG"));
    QVERIFY(!file[2].isEmpty());

    const QStringList noExtension = FileMetadata::describe(dir.filePath("README")).value().split(separator);
    QCOMPARE(noExtension.size(), 2);
    QCOMPARE(noExtension[0], QStringLiteral("10 bytes"));

    const QStringList folder = FileMetadata::describe(dir.filePath("Album.photos")).value().split(separator);
    QCOMPARE(folder.size(), 3);
    QCOMPARE(folder[0], QStringLiteral("Folder"));
    QCOMPARE(folder[1], QStringLiteral("PHOTOS"));

    const QStringList plain = FileMetadata::describe(dir.filePath("plain") + "/").value().split(separator);
    QCOMPARE(plain.size(), 2);
    QCOMPARE(plain[0], QStringLiteral("Folder"));
}

void TestServicesFiles::describeMissingPathsGiveNothing() {
    QTemporaryDir dir;
    QCOMPARE(FileMetadata::describe(dir.filePath("missing.png")), std::nullopt);
    QCOMPARE(FileMetadata::describe(QString()), std::nullopt);
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    QCOMPARE(FileMetadata::describe(dir.filePath("dangling")), std::nullopt);
}

void TestServicesFiles::kindDescription_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<QString>>("kind");
    QTest::newRow("extension") << "/a/b/photo.jpeg" << std::optional<QString>("JPEG");
    QTest::newRow("last one counts") << "/a/archive.tar.gz" << std::optional<QString>("GZ");
    QTest::newRow("none") << "/a/Makefile" << std::optional<QString>();
    QTest::newRow("hidden file") << "/home/u/.profile" << std::optional<QString>();
    QTest::newRow("trailing dot") << "/a/name." << std::optional<QString>();
    QTest::newRow("dot in folder only") << "/a.b/name" << std::optional<QString>();
}

void TestServicesFiles::kindDescription() {
    QFETCH(QString, path);
    QFETCH(std::optional<QString>, kind);
    QCOMPARE(FileMetadata::kindDescription(path), kind);
}

void TestServicesFiles::openAndSelectGoThroughTheDesktop() {
    desktop_->opened.clear();
    desktop_->revealed.clear();
    FileManagerReveal::open(QStringLiteral("/tmp/a b.txt"));
    QCOMPARE(desktop_->opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt")});
    FileManagerReveal::select(QStringList{});
    QVERIFY(desktop_->revealed.isEmpty());
    FileManagerReveal::select(QStringList{"/tmp/x", "/tmp/y;rm -rf ~"});
    FileManagerReveal::select(QStringLiteral("/tmp/z"));
    QCOMPARE(desktop_->revealed,
             (QList<QList<QUrl>>{{QUrl::fromLocalFile("/tmp/x"), QUrl::fromLocalFile("/tmp/y;rm -rf ~")},
                                 {QUrl::fromLocalFile("/tmp/z")}}));
}

void TestServicesFiles::canOpenAncestors_data() {
    QTest::addColumn<std::optional<BuildTarget>>("target");
    QTest::addColumn<bool>("allowed");
    for (const BuildTarget& target : BuildTarget::all())
        QTest::newRow(qPrintable(target.name()))
            << std::optional<BuildTarget>(target) << (target.channel != BuildChannel::appStore);
}

void TestServicesFiles::canOpenAncestors() {
    QFETCH(std::optional<BuildTarget>, target);
    QFETCH(bool, allowed);
    BuildTarget::overrideCurrentForTesting(target);
    QCOMPARE(FileManagerReveal::canOpenAncestors(), allowed);
    BuildTarget::overrideCurrentForTesting(std::nullopt);
}

void TestServicesFiles::revealAsksTheFileManager() {
    PrivateBus bus;
    if (!bus.isRunning())
        QSKIP("dbus-daemon is not installed");
    QDBusConnection connection = bus.connect();
    QVERIFY(connection.isConnected());
    FileManagerService service;
    QVERIFY(connection.registerObject("/org/freedesktop/FileManager1", &service,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(connection.registerService("org.freedesktop.FileManager1"));
    QList<QUrl> opened;
    FreedesktopDesktopFiles files(connection,
                                  [&](const QUrl& url, std::function<void()>) { opened.append(url); });
    files.revealURLs({QUrl::fromLocalFile("/tmp/shots/a b.png"), QUrl::fromLocalFile("/tmp/c.png")});
    QTRY_COMPARE(service.shown.size(), 1);
    QCOMPARE(service.shown.first(), (QStringList{"file:///tmp/shots/a%20b.png", "file:///tmp/c.png"}));
    QTest::qWait(50);
    QVERIFY(opened.isEmpty());
}

void TestServicesFiles::revealFallsBackToTheFolders() {
    PrivateBus bus;
    if (!bus.isRunning())
        QSKIP("dbus-daemon is not installed");
    QList<QUrl> opened;
    FreedesktopDesktopFiles files(bus.connect(), [&](const QUrl& url, std::function<void()> failed) {
        opened.append(url);
        // Nothing handles /var here.
        if (url.path().startsWith(QStringLiteral("/var")))
            failed();
    });
    QStringList unopened;
    files.revealURLs({QUrl::fromLocalFile("/tmp/shots/a.png"), QUrl::fromLocalFile("/tmp/shots/b.png"),
                      QUrl::fromLocalFile("/var/c.png")},
                     [&](const QString& folder) { unopened << folder; });
    QTRY_COMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile("/tmp/shots"), QUrl::fromLocalFile("/var")}));
    QCOMPARE(unopened, QStringList{"/var"});
    files.openURL(QUrl::fromLocalFile("/tmp/shots/a.png"));
    QCOMPARE(opened.last(), QUrl::fromLocalFile("/tmp/shots/a.png"));
    files.openURL(QUrl::fromLocalFile("/var/log"), [&](const QString& path) { unopened << path; });
    QCOMPARE(unopened, (QStringList{"/var", "/var/log"}));
}

// The opener runs a program on the path and hears how it ended: a failure (no handler for
// folders: xdg-open ends with 3 or 4) or a program that cannot start is reported once.
void TestServicesFiles::openerReportsWhatNothingOpened_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("reported");
    QTest::newRow("opened") << "true" << false;
    QTest::newRow("ended with a failure") << "false" << true;
    QTest::newRow("not installed") << "/nonexistent/xdg-open" << true;
}

void TestServicesFiles::openerReportsWhatNothingOpened() {
    QFETCH(QString, program);
    QFETCH(bool, reported);
    int failures = 0;
    FreedesktopDesktopFiles::xdgOpen(
        QUrl::fromLocalFile(QDir::tempPath()), [&] { ++failures; }, program);
    if (reported)
        QTRY_COMPARE(failures, 1);
    QTest::qWait(300);
    QCOMPARE(failures, reported ? 1 : 0);
}

QTEST_MAIN(TestServicesFiles)
#include "tst_services_files.moc"
