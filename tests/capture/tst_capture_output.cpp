// The file and clipboard steps of the delivery, the file naming and exclusive writes,
// and the save folder.
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureOutputPolicy.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/PngWriter.h"
#include "platform/StandardFolders.h"
#include "platform/fake/FakeClipboard.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/services/CaptureSaveFolder.h"
#include "support/FaultInjection.h"
#include "support/MainLoopWatch.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cerrno>

namespace {

const QDateTime sevenMarch(QDate(2025, 3, 7), QTime(14, 5, 9));

} // namespace

class TestCaptureOutput : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<ScopedSystemLog> log;
    FakeClipboard* clipboard = nullptr;
    std::unique_ptr<ScopedBackend<Clipboard, FakeClipboard>> clipboardInstalled;

    CaptureFileSystem fileSystem() const {
        const QString home = root->path() + "/home";
        return {[home] { return std::optional<QString>(home + "/Pictures"); }, home};
    }
    QString picturesBrenza() const { return root->path() + "/home/Pictures/Brenza"; }
    const CaptureSaveFolder& folder() const { return CaptureSaveFolder::captures(); }
    PreferencesStore& store() const { return **defaults; }

private slots:
    void init() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        root = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<ScopedPreferencesStore>();
        log = std::make_unique<ScopedSystemLog>();
        clipboardInstalled = std::make_unique<ScopedBackend<Clipboard, FakeClipboard>>();
        clipboard = clipboardInstalled->get();
    }
    void cleanup() {
        clipboardInstalled.reset();
        clipboard = nullptr;
        log.reset();
        defaults.reset();
        root.reset();
        QLocale::setDefault(QLocale::c());
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void screenshotNameIgnoresLocaleAndClock() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(CaptureOutputPolicy::screenshotFilename(sevenMarch, BuildTarget::brenzaDirect, "png"),
                 QStringLiteral("Brenza Screenshot 2025-03-07 at 14.05.09.png"));
        QCOMPARE(CaptureOutputPolicy::screenshotFilename(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 7)),
                                                         BuildTarget::tovraDirect, "png"),
                 QStringLiteral("Tovra Screenshot 2025-03-07 at 09.05.07.png"));
    }

    void sameSecondCapturesKeepBothFiles() {
        const auto first = CaptureOutputPolicy::writePNGToDisk("first", sevenMarch, BuildTarget::brenzaDirect,
                                                               store(), fileSystem());
        const auto second = CaptureOutputPolicy::writePNGToDisk(
            "second", sevenMarch, BuildTarget::brenzaDirect, store(), fileSystem());
        QCOMPARE(first.path, picturesBrenza() + "/Brenza Screenshot 2025-03-07 at 14.05.09.png");
        QCOMPARE(second.path, picturesBrenza() + "/Brenza Screenshot 2025-03-07 at 14.05.09 (2).png");
        QFile a(*first.path), b(*second.path);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("first"));
        QCOMPARE(b.readAll(), QByteArray("second"));
        // Nothing else is left behind in the folder.
        QCOMPARE(QDir(picturesBrenza()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void existingFileIsNeverReplaced() {
        QDir().mkpath(root->path() + "/out");
        QFile existing(root->path() + "/out/shot.png");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep");
        existing.close();
        QFile taken(root->path() + "/out/shot (2).png");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        const auto written = CaptureOutputPolicy::writeExclusively("new", root->path() + "/out", "shot.png");
        QCOMPARE(written, root->path() + "/out/shot (3).png");
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep"));
    }

    void fileWritesTakeAFreeNameOrLeaveNothing() {
        const QString out = root->path() + "/out";
        QDir().mkpath(out);
        for (const QString& taken : {QStringLiteral("movie.mp4"), QStringLiteral("movie (2).mp4")}) {
            QFile file(out + "/" + taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        const auto folderEntries = [&] {
            QStringList entries = QDir(out).entryList(QDir::Files | QDir::Hidden);
            entries.sort();
            return entries;
        };
        const QStringList before = folderEntries();

        QString writtenAt;
        const auto written =
            CaptureOutputPolicy::writeExclusively(out, "movie.mp4", [&](const QString& path) {
                writtenAt = path;
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && file.write("movie") == 5;
            });
        QCOMPARE(written, out + "/movie (3).mp4");
        // Written in the folder under a hidden name the muxer can still read the format from.
        QCOMPARE(QFileInfo(writtenAt).absolutePath(), out);
        QVERIFY(QFileInfo(writtenAt).fileName().startsWith('.'));
        QVERIFY(writtenAt.endsWith(".mp4"));
        QFile movie(*written);
        QVERIFY(movie.open(QIODevice::ReadOnly));
        QCOMPARE(movie.readAll(), QByteArray("movie"));
        QVERIFY(movie.permissions() & QFile::ReadOther);
        QStringList expected = before + QStringList{"movie (3).mp4"};
        expected.sort();
        QCOMPARE(folderEntries(), expected);
        QFile kept(out + "/movie.mp4");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));

        // A writer that fails half-way, or throws, leaves nothing behind.
        const QStringList after = folderEntries();
        QCOMPARE(CaptureOutputPolicy::writeExclusively(out, "movie.mp4",
                                                       [](const QString& path) {
                                                           QFile file(path);
                                                           if (file.open(QIODevice::WriteOnly))
                                                               file.write("half a movie");
                                                           return false;
                                                       }),
                 std::nullopt);
        QCOMPARE(folderEntries(), after);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CaptureOutputPolicy::writeExclusively(
                                                         out, "movie.mp4", [](const QString& path) -> bool {
                                                             QFile file(path);
                                                             if (file.open(QIODevice::WriteOnly))
                                                                 file.write("half a movie");
                                                             throw std::runtime_error("export");
                                                         }));
        QCOMPARE(folderEntries(), after);
        // A writer that removes its own output: nothing to name.
        QCOMPARE(CaptureOutputPolicy::writeExclusively(
                     out, "movie.mp4", [](const QString& path) { return QFile::remove(path); }),
                 std::nullopt);
        QCOMPARE(folderEntries(), after);
        // No folder: the writer is never asked.
        bool asked = false;
        QCOMPARE(CaptureOutputPolicy::writeExclusively(root->path() + "/missing", "movie.mp4",
                                                       [&](const QString&) { return asked = true; }),
                 std::nullopt);
        QVERIFY(!asked);
    }

    void movesTakeAFreeNameAndKeepTheSourceOnFailure_data() {
        QTest::addColumn<QString>("sourceFolder");
        QTest::newRow("same file system") << QString();
        // Another file system, where only a copy moves the file.
        QTest::newRow("another file system") << QStringLiteral("/dev/shm");
    }
    void movesTakeAFreeNameAndKeepTheSourceOnFailure() {
        QFETCH(QString, sourceFolder);
        std::optional<QTemporaryDir> elsewhere;
        if (sourceFolder.isEmpty()) {
            sourceFolder = root->path() + "/cache";
            QDir().mkpath(sourceFolder);
        } else {
            if (!QFileInfo(sourceFolder).isDir())
                QSKIP("no second file system here");
            elsewhere.emplace(sourceFolder + "/move-XXXXXX");
            QVERIFY(elsewhere->isValid());
            sourceFolder = elsewhere->path();
            if (QStorageInfo(sourceFolder).device() == QStorageInfo(root->path()).device())
                QSKIP("no second file system here");
        }
        const QString out = root->path() + "/out";
        QDir().mkpath(out);
        const QString source = sourceFolder + "/recording.mov";
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("frames");
            QFile taken(out + "/clip.mov");
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        QCOMPARE(CaptureOutputPolicy::moveExclusively(source, out, "clip.mov"), out + "/clip (2).mov");
        QVERIFY(!QFileInfo::exists(source));
        QFile moved(out + "/clip (2).mov");
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("frames"));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // An unusable folder: the source stays where it was.
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("frames");
        }
        QCOMPARE(CaptureOutputPolicy::moveExclusively(source, root->path() + "/missing", "clip.mov"),
                 std::nullopt);
        QVERIFY(QFileInfo::exists(source));
        QCOMPARE(CaptureOutputPolicy::moveExclusively(sourceFolder + "/gone.mov", out, "clip.mov"),
                 std::nullopt);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The clipboard step: a PNG, or a recording's file, marked as our own recorded write.
    void clipboardWritesAreMarkedAsOurs() {
        CaptureClipboardWriter writer;
        QVERIFY(writer.writePNG(QByteArray("png-bytes")));
        QCOMPARE(clipboard->items().value(0).data(ClipboardTypes::png), QByteArray("png-bytes"));
        const QList<OwnClipboardLedger::Entry> ledger = OwnClipboardLedger::shared().entries();
        QVERIFY(!ledger.isEmpty());
        QCOMPARE(ledger.last().kind, OwnClipboardWrite::alreadyRecorded);
        const QUrl movie = QUrl::fromLocalFile(root->path() + "/movie.mp4");
        QVERIFY(writer.writeFile(movie));
        QCOMPARE(clipboard->items().value(0).data(ClipboardTypes::fileURL), movie.toEncoded());
    }

    // Pixels are encoded once, on the write queue; the caller gets the bytes before the
    // file is written, and the file holds those very bytes. The writer never touches the
    // clipboard.
    void pixelsAreEncodedOnceForTheFileAndTheCaller() {
        std::atomic<int> encodes = 0;
        std::atomic<bool> encodedOnMain = false;
        CaptureFileWriter writer(
            Platform::preferencesStore(), [] { return sevenMarch; },
            [&](const QByteArray& png, const QDateTime& date) {
                return CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::brenzaDirect, store(),
                                                           fileSystem());
            },
            [&](const QImage& image) {
                ++encodes;
                encodedOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                return PngWriter::encode(image);
            });
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 120, 220));
        QStringList order;
        QList<QByteArray> encoded;
        std::optional<QString> path;
        const qint64 before = clipboard->changeCount();
        writer.encodeAndWrite(
            image,
            [&](const QByteArray& png) {
                order << "encoded";
                encoded << png;
            },
            [&](const QByteArray& png, const CaptureFileOutcome& written) {
                order << "written";
                QCOMPARE(png, encoded.value(0));
                path = written.path;
            });
        // Nothing is encoded on the caller's turn.
        QVERIFY(order.isEmpty());
        QTRY_COMPARE(order, (QStringList{"encoded", "written"}));
        QCOMPARE(encodes.load(), 1);
        QVERIFY(!encodedOnMain);
        QVERIFY(path);
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\x89PNG"));
        QCOMPARE(encoded, QList<QByteArray>{bytes});
        QCOMPARE(clipboard->changeCount(), before);
        QImage decoded = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        decoded.setColorSpace(QColorSpace()); // the file says sRGB; the pixels said nothing
        QCOMPARE(decoded, image);
    }

    // Pixels that cannot be encoded: an empty answer, and no file.
    void unencodablePixelsGiveTheFailureNotice() {
        std::atomic<int> writes = 0;
        CaptureFileWriter writer(
            Platform::preferencesStore(), [] { return sevenMarch; },
            [&](const QByteArray&, const QDateTime&) -> std::optional<QString> {
                ++writes;
                return QStringLiteral("/nowhere.png");
            },
            [](const QImage&) { return QByteArray(); });
        std::optional<QByteArray> encoded;
        bool written = false;
        writer.encodeAndWrite(
            QImage(4, 3, QImage::Format_ARGB32_Premultiplied), [&](const QByteArray& png) { encoded = png; },
            [&](const QByteArray&, const CaptureFileOutcome&) { written = true; });
        QTRY_VERIFY(encoded);
        QVERIFY(encoded->isEmpty());
        writer.waitForWrites();
        QCoreApplication::processEvents();
        QVERIFY(!written);
        QCOMPARE(writes.load(), 0);
    }

    void unwritableFoldersReportNoFile() {
        // A file stands where the default folder would be, and the chosen folder
        // lies below a file: neither can be created, even by root. The writer uses
        // the real Pictures folder, private to this test run.
        const QString standardDefault = StandardFolders::pictures() + "/Brenza";
        QDir().mkpath(StandardFolders::pictures());
        QDir(standardDefault).removeRecursively(); // earlier cases saved there
        QFile blocker(standardDefault);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(folder().setFolder(standardDefault + "/chosen", store()));

        CaptureFileWriter writer(Platform::preferencesStore());
        std::optional<CaptureFileOutcome> reported;
        writer.write(QByteArray("png"),
                     [&](const QByteArray&, const CaptureFileOutcome& outcome) { reported = outcome; });
        QTRY_VERIFY(reported);
        QFile::remove(standardDefault);
        QCOMPARE(reported->path, std::nullopt);
        // The default folder that could not be made is the reason.
        QVERIFY2(reported->reason.contains(standardDefault), qPrintable(reported->reason));
    }

    // A save folder made read-only or filled up after start: no file is reported, the log
    // says why, and the folder holds what it held, without leftovers. One deleted after
    // start is made again and the capture lands in it.
    void faultySaveFolderKeepsTheOldFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full file system") << "full";
        QTest::newRow("folder deleted after start") << "deleted";
    }
    void faultySaveFolderKeepsTheOldFile() {
        QFETCH(QString, fault);
        const QString saveFolder = StandardFolders::pictures() + "/Brenza";
        QDir(saveFolder).removeRecursively(); // earlier cases saved there
        QVERIFY(QDir().mkpath(saveFolder));
        QFile earlier(saveFolder + "/earlier.png");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("old capture");
        earlier.close();
        CaptureFileWriter writer(Platform::preferencesStore(), [] { return sevenMarch; });
        std::optional<CaptureFileOutcome> reported;
        const QByteArray png(8192, 'p');
        {
            std::optional<ReadOnlyFolder> readOnly;
            std::optional<FileSizeLimit> limit;
            if (fault == "read-only") {
                readOnly.emplace(saveFolder);
                if (!readOnly->isReadOnly())
                    QSKIP("the folder could not be made read-only for this user");
            } else if (fault == "full") {
                limit.emplace(1024);
            } else {
                QVERIFY(QDir(saveFolder).removeRecursively());
            }
            writer.write(png,
                         [&](const QByteArray&, const CaptureFileOutcome& outcome) { reported = outcome; });
            QTRY_VERIFY(reported);
        }
        const QStringList left =
            QDir(saveFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (fault == "deleted") {
            const QString path = saveFolder + "/Brenza Screenshot 2025-03-07 at 14.05.09.png";
            QCOMPARE(reported->path, std::optional<QString>(path));
            QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
            return;
        }
        QCOMPARE(reported->path, std::nullopt);
        QCOMPARE(left, QStringList{"earlier.png"});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("old capture"));
        // The folder and the system's reason, for the user's notice and for the log.
        QCOMPARE(reported->folder, saveFolder);
        // The system's word, whichever it is (EACCES or EPERM for the folder, EFBIG for the size).
        const QString reason = reported->reason;
        QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("Unknown error"), qPrintable(reason));
        if (fault == "full")
            QCOMPARE(reason, qt_error_string(EFBIG));
        QVERIFY2(log->lines().contains("[Tovra] capture: the capture could not be saved in the save folder " +
                                       saveFolder + ": " + reason),
                 qPrintable(log->lines().join('\n')));
    }

    void slowWriteLeavesTheMainThreadFree() {
        std::atomic<bool> writing = false;
        CaptureFileWriter writer(
            Platform::preferencesStore(), [] { return sevenMarch; },
            [&](const QByteArray& png, const QDateTime& date) {
                writing = true;
                QThread::msleep(400); // a disk that takes its time
                return CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::brenzaDirect, store(),
                                                           fileSystem());
            });
        QList<std::optional<QString>> paths;
        bool onMain = false;
        const auto written = [&](const QByteArray&, const CaptureFileOutcome& outcome) {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            paths.append(outcome.path);
        };
        MainLoopWatch watch;
        writer.write(QByteArray("first"), written);
        writer.write(QByteArray("second"), written);
        // The files come later, in order.
        QTRY_VERIFY(writing.load());
        QVERIFY(paths.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(paths.size(), 2, 5000);
        // A write on the main thread would hold it for the whole 400 ms; a busy machine may
        // still delay a firing by a tick or two.
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
        QVERIFY(onMain);
        QCOMPARE(paths[0],
                 std::optional<QString>(picturesBrenza() + "/Brenza Screenshot 2025-03-07 at 14.05.09.png"));
        QCOMPARE(paths[1], std::optional<QString>(picturesBrenza() +
                                                  "/Brenza Screenshot 2025-03-07 at 14.05.09 (2).png"));
        QFile second(*paths[1]);
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("second"));
    }

    void pendingWritesFinishWhenTheWriterGoes() {
        bool reported = false;
        {
            CaptureFileWriter writer(
                Platform::preferencesStore(), [] { return sevenMarch; },
                [&](const QByteArray& png, const QDateTime& date) {
                    QThread::msleep(100);
                    return CaptureOutputPolicy::writePNGToDisk(png, date, BuildTarget::brenzaDirect, store(),
                                                               fileSystem());
                });
            writer.write(QByteArray("late"),
                         [&](const QByteArray&, const CaptureFileOutcome&) { reported = true; });
        }
        QCOMPARE(QDir(picturesBrenza()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Brenza Screenshot 2025-03-07 at 14.05.09.png"});
        QCoreApplication::processEvents();
        QVERIFY(!reported); // nobody is left to hear about it
    }

    void nothingStoredMeansTheDefaultFolder() {
        QCOMPARE(folder().configuredURL(store(), fileSystem()), picturesBrenza());
        QVERIFY(!QFileInfo::exists(picturesBrenza()));
        const QString used =
            folder().withFolder(store(), fileSystem(), [](const QString& url) { return url; });
        QCOMPARE(used, picturesBrenza());
        QVERIFY(QFileInfo(picturesBrenza()).isDir());
    }

    void legacyPathMigration() {
        store().setString("capture.saveFolder", "~/Shots");
        QCOMPARE(folder().configuredURL(store(), fileSystem()), root->path() + "/home/Shots");
        QCOMPARE(store().dataForKey("capture.saveFolderBookmark"), (root->path() + "/home/Shots").toUtf8());
        QCOMPARE(store().stringForKey("capture.saveFolder"), std::nullopt);
        QVERIFY(folder().hasCustomFolder(store()));

        // Next to a bookmark the legacy value goes and the bookmark stays.
        store().setString("capture.saveFolder", "/elsewhere");
        QVERIFY(folder().hasCustomFolder(store()));
        QCOMPARE(store().stringForKey("capture.saveFolder"), std::nullopt);
        QCOMPARE(store().dataForKey("capture.saveFolderBookmark"), (root->path() + "/home/Shots").toUtf8());

        // An empty legacy string stays and is ignored.
        folder().reset(store());
        store().setString("capture.saveFolder", "");
        QCOMPARE(folder().configuredURL(store(), fileSystem()), picturesBrenza());
        QCOMPARE(store().stringForKey("capture.saveFolder"), QString());

        // A relative legacy path cannot be kept: tried once, then the default applies.
        store().setString("capture.saveFolder", "relative/dir");
        QCOMPARE(folder().configuredURL(store(), fileSystem()), picturesBrenza());
        QCOMPARE(store().stringForKey("capture.saveFolder"), std::nullopt);
        QVERIFY(
            log->lines().last().contains("could not migrate capture.saveFolderBookmark folder relative/dir"));
    }

    void chosenFolderFallbacks() {
        // A chosen folder that no longer exists is made again.
        QVERIFY(folder().setFolder(root->path() + "/gone", store()));
        QCOMPARE(folder().withFolder(store(), fileSystem(), [](const QString& url) { return url; }),
                 root->path() + "/gone");
        QVERIFY(QFileInfo(root->path() + "/gone").isDir());

        // One below a file falls back to the default, says so and keeps the choice.
        QFile file(root->path() + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(folder().setFolder(root->path() + "/file/sub", store()));
        QCOMPARE(folder().withFolder(store(), fileSystem(), [](const QString& url) { return url; }),
                 picturesBrenza());
        QVERIFY(log->lines().last().startsWith("[Tovra] configured folder unusable (" + root->path() +
                                               "/file/sub): "));
        QVERIFY(log->lines().last().endsWith("; falling back to the default"));
        QVERIFY(folder().hasCustomFolder(store()));

        // Bookmark data that does not resolve: the default, silently, bookmark kept.
        const qsizetype lines = log->lines().size();
        store().setData("capture.saveFolderBookmark", "not a path");
        QCOMPARE(folder().withFolder(store(), fileSystem(), [](const QString& url) { return url; }),
                 picturesBrenza());
        QCOMPARE(log->lines().size(), lines);
        QVERIFY(folder().hasCustomFolder(store()));
        folder().reset(store());
        QVERIFY(!folder().hasCustomFolder(store()));
        QCOMPARE(folder().configuredURL(store(), fileSystem()), picturesBrenza());
    }

    void bodyErrorsPassThroughAndNoBodyWithoutAFolder() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 folder().withFolder(store(), fileSystem(), [](const QString&) -> int {
                                     throw std::logic_error("body");
                                 }));
        QFile::remove(picturesBrenza());
        QDir(picturesBrenza()).removeRecursively();
        QFile blocker(picturesBrenza());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        bool called = false;
        QVERIFY_THROWS_EXCEPTION(CaptureFolderError,
                                 folder().withFolder(store(), fileSystem(), [&](const QString&) {
                                     called = true;
                                     return 0;
                                 }));
        QVERIFY(!called);
        QVERIFY(!folder().setFolder("relative", store()));
    }
};

QTEST_MAIN(TestCaptureOutput)
#include "tst_capture_output.moc"
