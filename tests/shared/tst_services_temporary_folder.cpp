// The cache form of the private temporary folder, where recorded movies wait.
#include "shared/services/PrivateTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

class TestServicesTemporaryFolder : public QObject {
    Q_OBJECT

private slots:
    void cacheFolderIsPrivateAndMadeWithItsParent();
    void reservedFilesAreNewAndOwned();
    void foldersMadeAtOnceAreAllPrepared();
};

void TestServicesTemporaryFolder::cacheFolderIsPrivateAndMadeWithItsParent() {
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString path = PrivateTemporaryFolder::inCacheFolder("Brenza", "recordings");
    QCOMPARE(path, cache.filePath("Brenza/recordings"));
    QVERIFY(!QFileInfo::exists(cache.filePath("Brenza")));
    PrivateTemporaryFolder folder(path);
    QVERIFY(folder.prepare());
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner));

    // A folder of the name that others can read is closed to them; a link is refused.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7755)));
    QVERIFY(PrivateTemporaryFolder(path).prepare());
    QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(QFile::link(cache.path(), cache.filePath("Brenza/link")));
    QVERIFY(!PrivateTemporaryFolder(cache.filePath("Brenza/link")).prepare());
    qunsetenv("XDG_CACHE_HOME");
}

void TestServicesTemporaryFolder::reservedFilesAreNewAndOwned() {
    QTemporaryDir parent;
    PrivateTemporaryFolder folder(parent.filePath("private"));
    QVERIFY(folder.prepare());
    const auto movie = folder.reserveNewFile("recording.mov");
    QVERIFY(movie);
    QCOMPARE(QFileInfo(*movie).size(), 0);
    QVERIFY(!folder.reserveNewFile("recording.mov"));
    QVERIFY(!folder.reserveNewFile("../escape.mov"));
    QVERIFY(!folder.reserveNewFile(".."));
    QCOMPARE(folder.ownFiles(), QStringList{*movie});
    folder.removeOwnFiles();
    QVERIFY(!QFileInfo::exists(*movie));
    QVERIFY(!QFileInfo::exists(parent.filePath("private")));
}

// Recordings that start together each prepare the folder: whichever makes it, each finds it
// usable.
void TestServicesTemporaryFolder::foldersMadeAtOnceAreAllPrepared() {
    QTemporaryDir parent;
    constexpr int preparers = 8;
    for (int round = 0; round < 40; ++round) {
        const QString path = parent.filePath(QStringLiteral("private-%1").arg(round));
        std::latch together(preparers);
        std::atomic<int> prepared{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < preparers; ++i)
            threads.emplace_back([&] {
                together.arrive_and_wait();
                if (PrivateTemporaryFolder(path).prepare())
                    ++prepared;
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(prepared.load(), preparers);
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    }
}

QTEST_GUILESS_MAIN(TestServicesTemporaryFolder)
#include "tst_services_temporary_folder.moc"
