// The recent-captures list: recording, the folder scan, retention of our own captures,
// clearing and pruning, over real files in a temporary home and a fake trash.
#include "capture/output/CaptureOutputPolicy.h"
#include "library/RecentCaptures.h"
#include "shared/build/BuildTarget.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Writes `bytes` bytes and stamps the file's modification time.
QString makeFile(const QString& path, int bytes = 4, const QDateTime& modified = start) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(bytes, 'x'));
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}

QStringList names(const QList<RecentCaptureEntry>& entries) {
    QStringList listed;
    for (const RecentCaptureEntry& entry : entries)
        listed.append(entry.displayName());
    return listed;
}

// "Brenza Screenshot 2026-03-01 at 09.00.0<n>.png", our own capture name.
QString ownName(int second, const QString& kind = QStringLiteral("Screenshot"),
                const QString& ext = QStringLiteral("png")) {
    return QStringLiteral("Brenza %1 2026-03-01 at 09.00.%2.%3")
        .arg(kind)
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(ext);
}

} // namespace

class TestLibraryRecents : public QObject {
    Q_OBJECT
private slots:
    void init() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        platform = std::make_unique<FakePlatform>();
        trashFolder = std::make_unique<QTemporaryDir>();
        platform->trash->folder = trashFolder->path();
        platform->install();
        captures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Brenza";
        QDir(captures).removeRecursively();
        QDir().mkpath(captures);
    }
    void cleanup() {
        platform.reset();
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void recordingKeepsNewestFirstUpToTheLimit();
    void rerecordingMovesToTopWithFreshSize();
    void equalDatesKeepInsertionOrder();
    void scanListsMediaFilesOnly();
    void scanJudgesNamesByExtension_data();
    void scanJudgesNamesByExtension();
    void scanSkipsMissingFolder();
    void scanNewestKeepsTheNewest_data();
    void scanNewestKeepsTheNewest();
    void loadKeepsTheNewestOfBothFolders();
    void unreadableDateSortsLast();
    void defaultFolderScannedOnce();
    void customFolderAndPicturesBothScanned();
    void ownCaptureNames_data();
    void ownCaptureNames();
    void retention_data();
    void retention();
    void retentionLeavesUserFilesAlone();
    void clearAllOnEmptyCompletesAtOnce();
    void clearAllTrashesThenRescans();
    void pruneMissingKeepsOrder();

private:
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<QTemporaryDir> trashFolder;
    QString captures;
};

void TestLibraryRecents::recordingKeepsNewestFirstUpToTheLimit() {
    QDateTime now = start;
    RecentCaptures store(*platform->preferences, [&] { return now = now.addSecs(1); });
    int recorded = 0;
    store.onRecorded = [&] { ++recorded; };
    for (int i = 0; i < 501; ++i)
        store.record(QUrl::fromLocalFile(QStringLiteral("/nowhere/shot %1.png").arg(i)));
    QCOMPARE(store.entries().size(), 500);
    QCOMPARE(store.entries().first().displayName(), QStringLiteral("shot 500.png"));
    QCOMPARE(store.entries().last().displayName(), QStringLiteral("shot 1.png"));
    QCOMPARE(recorded, 501);
}

void TestLibraryRecents::rerecordingMovesToTopWithFreshSize() {
    QDateTime now = start;
    RecentCaptures store(*platform->preferences, [&] { return now = now.addSecs(1); });
    const QString first = makeFile(captures + "/a.png", 3);
    store.record(QUrl::fromLocalFile(first));
    store.record(QUrl::fromLocalFile(makeFile(captures + "/b.png")));
    makeFile(first, 10);
    QSignalSpy changed(&store, &RecentCaptures::entriesChanged);
    store.record(QUrl::fromLocalFile(first));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(names(store.entries()), (QStringList{"a.png", "b.png"}));
    QCOMPARE(store.entries().first().byteSize, 10);
    QCOMPARE(store.entries().first().addedAt, start.addSecs(3));
}

void TestLibraryRecents::equalDatesKeepInsertionOrder() {
    RecentCaptures store(*platform->preferences, [] { return start; });
    store.record(QUrl::fromLocalFile("/nowhere/b.png"));
    store.record(QUrl::fromLocalFile("/nowhere/a.png"));
    QCOMPARE(names(store.entries()), (QStringList{"b.png", "a.png"}));
    // A missing file records with size 0.
    QCOMPARE(store.entries().first().byteSize, 0);
}

void TestLibraryRecents::scanListsMediaFilesOnly() {
    makeFile(captures + "/X.PNG", 7, start.addSecs(3));
    makeFile(captures + "/clip.mov", 5, start.addSecs(2));
    makeFile(captures + "/voice.m4a", 5, start.addSecs(1));
    makeFile(captures + "/notes.txt");
    makeFile(captures + "/noextension");
    makeFile(captures + "/.hidden.png");
    makeFile(captures + "/sub/inner.png");
    QDir().mkpath(captures + "/folder.png");
    QFile::link(captures + "/X.PNG", captures + "/link.png");
    RecentCaptures store(*platform->preferences);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(names(store.entries()), (QStringList{"X.PNG", "clip.mov", "voice.m4a"}));
    const RecentCaptureEntry shot = store.entries().first();
    QCOMPARE(shot.url, QUrl::fromLocalFile(captures + "/X.PNG"));
    QCOMPARE(shot.byteSize, 7);
    QCOMPARE(shot.addedAt, start.addSecs(3));
    QVERIFY(store.entries()[1].isVideo());
    QVERIFY(store.entries()[2].isAudio());
}

void TestLibraryRecents::scanJudgesNamesByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("upper-case jpeg") << "a.JPEG" << true;
    QTest::newRow("mixed-case movie") << "clip.MoV" << true;
    QTest::newRow("media after text") << "notes.txt.png" << true;
    QTest::newRow("text after media") << "shot.png.txt" << false;
    QTest::newRow("trailing dot") << "shot." << false;
    QTest::newRow("longer than a media extension") << "shot.pngx" << false;
    QTest::newRow("shorter than a media extension") << "shot.pn" << false;
    QTest::newRow("very long extension") << "shot.abcdefghijklmnopqrstuvwxyz" << false;
    QTest::newRow("non-ASCII name") << QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x94 1.png") << true;
    QTest::newRow("non-ASCII extension") << QString::fromUtf8("shot.p\xc3\xb1g") << false;
}

void TestLibraryRecents::scanJudgesNamesByExtension() {
    QFETCH(QString, name);
    QFETCH(bool, listed);
    const QString path = makeFile(captures + "/" + name);
    const QList<RecentCaptureEntry> found = RecentCaptures::scanFolder(captures);
    QCOMPARE(found.size(), listed ? 1 : 0);
    if (listed) {
        QCOMPARE(found.first().url, QUrl::fromLocalFile(path));
        QCOMPARE(found.first().byteSize, 4);
    }
}

void TestLibraryRecents::scanSkipsMissingFolder() {
    QVERIFY(RecentCaptures::scanFolder(captures + "/missing").isEmpty());
}

void TestLibraryRecents::scanNewestKeepsTheNewest_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("none") << 0 << QStringList{};
    QTest::newRow("negative") << -1 << QStringList{};
    QTest::newRow("two") << 2 << QStringList{"c.png", "a.mov"};
    QTest::newRow("all, unreadable last") << 10 << QStringList{"c.png", "a.mov", "b.png", "unreadable.png"};
}

void TestLibraryRecents::scanNewestKeepsTheNewest() {
    QFETCH(int, count);
    makeFile(captures + "/a.mov", 4, start.addSecs(2));
    makeFile(captures + "/b.png", 4, start.addSecs(1));
    makeFile(captures + "/c.png", 9, start.addSecs(3));
    makeFile(captures + "/unreadable.png", 4, start.addSecs(60));
    makeFile(captures + "/notes.txt", 4, start.addSecs(90));
    const auto statItem = [](int fd, const char* name, struct stat* out) {
        if (QByteArray(name) == "unreadable.png")
            return -1;
        return ::fstatat(fd, name, out, AT_SYMLINK_NOFOLLOW);
    };
    const QList<RecentCaptureEntry> kept = RecentCaptures::scanNewest(captures, count, statItem);
    QTEST(names(kept), "kept");
    if (!kept.isEmpty()) {
        QCOMPARE(kept.first().url, QUrl::fromLocalFile(captures + "/c.png"));
        QCOMPARE(kept.first().addedAt, start.addSecs(3));
        QCOMPARE(kept.first().byteSize, 9);
    }
}

void TestLibraryRecents::loadKeepsTheNewestOfBothFolders() {
    // Each folder alone holds more than the limit; the newest of all alternate between them.
    QTemporaryDir chosen;
    QVERIFY(CaptureSaveFolder::captures().setFolder(chosen.path(), *platform->preferences));
    const int perFolder = RecentCaptures::limit + 50;
    for (int i = 0; i < perFolder; ++i) {
        makeFile(chosen.path() + QStringLiteral("/chosen %1.png").arg(i), 4, start.addSecs(2 * i + 1));
        makeFile(captures + QStringLiteral("/pictures %1.png").arg(i), 4, start.addSecs(2 * i));
    }
    RecentCaptures store(*platform->preferences);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    const QList<RecentCaptureEntry> entries = store.entries();
    QCOMPARE(entries.size(), RecentCaptures::limit);
    QCOMPARE(entries.first().displayName(), QStringLiteral("chosen %1.png").arg(perFolder - 1));
    QCOMPARE(entries[1].displayName(), QStringLiteral("pictures %1.png").arg(perFolder - 1));
    // The oldest kept: 2 * perFolder files, less the limit, are cut.
    QCOMPARE(entries.last().addedAt, start.addSecs(2 * perFolder - RecentCaptures::limit));
}

void TestLibraryRecents::unreadableDateSortsLast() {
    makeFile(captures + "/old.png", 4, start);
    makeFile(captures + "/unreadable.png", 4, start.addSecs(60));
    RecentCaptures store(*platform->preferences);
    store.statItem = [](int fd, const char* name, struct stat* out) {
        if (QByteArray(name) == "unreadable.png")
            return -1;
        return ::fstatat(fd, name, out, AT_SYMLINK_NOFOLLOW);
    };
    store.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(names(store.entries()), (QStringList{"old.png", "unreadable.png"}));
    QCOMPARE(store.entries().last().addedAt, RecentCaptureEntry::distantPast());
    QCOMPARE(store.entries().last().byteSize, 0);
}

void TestLibraryRecents::defaultFolderScannedOnce() {
    makeFile(captures + "/a.png");
    RecentCaptures store(*platform->preferences);
    QCOMPARE(store.captureFolders(BuildTarget::brenzaDirect).size(), 1);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(names(store.entries()), (QStringList{"a.png"}));
}

void TestLibraryRecents::customFolderAndPicturesBothScanned() {
    QTemporaryDir chosen;
    QVERIFY(CaptureSaveFolder::captures().setFolder(chosen.path(), *platform->preferences));
    makeFile(chosen.path() + "/chosen.png", 4, start.addSecs(1));
    makeFile(captures + "/pictures.png", 4, start);
    RecentCaptures store(*platform->preferences);
    QCOMPARE(store.folderURL(), chosen.path());
    store.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(names(store.entries()), (QStringList{"chosen.png", "pictures.png"}));
}

void TestLibraryRecents::ownCaptureNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");
    QTest::newRow("screenshot") << ownName(1) << true;
    QTest::newRow("numbered") << "Brenza Screenshot 2026-03-01 at 09.00.01 (2).png" << true;
    QTest::newRow("recording mov") << ownName(1, "Recording", "mov") << true;
    QTest::newRow("recording gif") << ownName(1, "Recording", "gif") << true;
    QTest::newRow("audio") << ownName(1, "Audio", "m4a") << true;
    QTest::newRow("screenshot as jpeg") << ownName(1, "Screenshot", "jpg") << false;
    QTest::newRow("audio as mov") << ownName(1, "Audio", "mov") << false;
    QTest::newRow("other product") << "Tovra Screenshot 2026-03-01 at 09.00.01.png" << false;
    QTest::newRow("renamed by user") << "Brenza Screenshot of my desk.png" << false;
    QTest::newRow("copy suffix") << "Brenza Screenshot 2026-03-01 at 09.00.01 copy.png" << false;
    QTest::newRow("photo") << "IMG_0001.jpg" << false;
}

void TestLibraryRecents::ownCaptureNames() {
    QFETCH(QString, name);
    QTEST(CaptureOutputPolicy::isOwnCaptureFileName(name, BuildTarget::brenzaDirect), "own");
}

void TestLibraryRecents::retention_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("trashed");
    QTest::newRow("zero is no limit") << 0 << 0;
    QTest::newRow("negative is no limit") << -5 << 0;
    QTest::newRow("at the count") << 6 << 0;
    QTest::newRow("above the count") << 600 << 0;
    QTest::newRow("three over") << 3 << 3;
}

void TestLibraryRecents::retention() {
    QFETCH(int, limit);
    QFETCH(int, trashed);
    for (int second = 1; second <= 6; ++second)
        makeFile(captures + "/" + ownName(second), 4, start.addSecs(second));
    platform->trash->deferred = true;
    RecentCaptures store(*platform->preferences);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    const QList<RecentCaptureEntry> before = store.entries();
    QCOMPARE(store.enforceRetentionLimit(limit), trashed);
    if (trashed == 0) {
        QVERIFY(platform->trash->requests.isEmpty());
        return;
    }
    QCOMPARE(platform->trash->requests,
             (QList<QStringList>{
                 {captures + "/" + ownName(3), captures + "/" + ownName(2), captures + "/" + ownName(1)}}));
    // The list changes only with the rescan after the trash has finished.
    platform->trash->finishPending();
    QCOMPARE(store.entries(), before);
    QTRY_COMPARE(store.entries().size(), 3);
    QCOMPARE(names(store.entries()), (QStringList{ownName(6), ownName(5), ownName(4)}));
}

void TestLibraryRecents::retentionLeavesUserFilesAlone() {
    // Older than every capture, so a limit over all files would take these first.
    makeFile(captures + "/IMG_0001.jpg", 4, start.addSecs(-100));
    makeFile(captures + "/Brenza Screenshot of my desk.png", 4, start.addSecs(-90));
    makeFile(captures + "/Tovra Screenshot 2026-03-01 at 09.00.01.png", 4, start.addSecs(-80));
    for (int second = 1; second <= 4; ++second)
        makeFile(captures + "/" + ownName(second), 4, start.addSecs(second));
    RecentCaptures store(*platform->preferences);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(store.entries().size(), 7);
    QCOMPARE(store.enforceRetentionLimit(4), 0);
    QCOMPARE(store.enforceRetentionLimit(2), 2);
    QCOMPARE(platform->trash->requests.last(),
             (QStringList{captures + "/" + ownName(2), captures + "/" + ownName(1)}));
    QTRY_COMPARE(store.entries().size(), 5);
    QVERIFY(QFile::exists(captures + "/IMG_0001.jpg"));
    QVERIFY(QFile::exists(captures + "/Brenza Screenshot of my desk.png"));
}

void TestLibraryRecents::clearAllOnEmptyCompletesAtOnce() {
    RecentCaptures store(*platform->preferences);
    QList<int> counts;
    store.clearAll([&](int count) { counts.append(count); });
    QCOMPARE(counts, QList<int>{0});
    QVERIFY(platform->trash->requests.isEmpty());
}

void TestLibraryRecents::clearAllTrashesThenRescans() {
    makeFile(captures + "/a.png", 4, start.addSecs(1));
    makeFile(captures + "/photo.jpg", 4, start);
    RecentCaptures store(*platform->preferences);
    store.loadFromDisk(BuildTarget::brenzaDirect);
    // Not moved: the rescan lists it again.
    platform->trash->failing.insert(captures + "/photo.jpg");
    QList<int> counts;
    QList<QStringList> listedAtCompletion;
    store.clearAll([&](int count) {
        counts.append(count);
        listedAtCompletion.append(names(store.entries()));
    });
    QVERIFY(counts.isEmpty());
    QTRY_COMPARE(counts, QList<int>{2});
    QCOMPARE(listedAtCompletion, (QList<QStringList>{{"photo.jpg"}}));
    QVERIFY(QFile::exists(trashFolder->path() + "/a.png"));
}

void TestLibraryRecents::pruneMissingKeepsOrder() {
    for (const char* name : {"c.png", "b.png", "a.png"})
        makeFile(captures + "/" + name);
    QDateTime now = start;
    RecentCaptures store(*platform->preferences, [&] { return now = now.addSecs(1); });
    for (const char* name : {"a.png", "b.png", "c.png"})
        store.record(QUrl::fromLocalFile(captures + "/" + name));
    QFile::remove(captures + "/b.png");
    store.pruneMissing();
    QCOMPARE(names(store.entries()), (QStringList{"c.png", "a.png"}));
}

QTEST_GUILESS_MAIN(TestLibraryRecents)
#include "tst_library_recents.moc"
