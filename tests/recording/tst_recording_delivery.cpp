// What a finished recording becomes: the file in the save folder, what the user sees in
// which order, and what is left behind when a conversion or the folder fails.
#include "platform/fake/InMemoryPreferencesStore.h"
#include "recording/engine/RecordingError.h"
#include "recording/session/RecordingDelivery.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Mix { none, twoTracks, fails };
enum class Folder { usable, nameTaken, unusable };

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Files of a folder with their contents, "name=contents", sorted; hidden ones too.
QStringList listing(const QString& folder) {
    QStringList entries;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        entries.append(info.isDir() ? info.fileName() + "/"
                                    : info.fileName() + "=" + contents(info.filePath()));
    return entries;
}

// One delivery over scripted conversions, in folders of its own.
struct Fixture {
    QTemporaryDir root;
    InMemoryPreferencesStore defaults;
    QString cache = root.path() + "/cache";
    QString save = root.path() + "/save";
    QString movie = cache + "/recording.mov";
    CaptureFileSystem fileSystem{
        [home = root.path() + "/home"] { return std::optional<QString>(home + "/Pictures"); },
        root.path() + "/home"};
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30));
    Mix mix = Mix::none;
    bool remuxFails = false;
    bool exportFails = false;
    Folder folder = Folder::usable;
    QStringList events;
    QStringList log;

    Fixture() {
        QDir().mkpath(cache);
        write(movie, "recorded");
    }

    QString name(const QString& ext) const { return RecordingDestination::fileName(now, ext); }

    RecordingDelivery::Services services() {
        if (folder != Folder::unusable)
            RecordingDestination::setSaveFolder(save, defaults);
        if (folder == Folder::nameTaken) {
            QDir().mkpath(save);
            write(save + "/" + name("mp4"), "older");
        }
        // Without a chosen folder the default is used; a file where its parent should be
        // makes even the default unusable.
        write(root.path() + "/home", "not a folder");
        return RecordingDelivery::Services{
            .defaults = defaults,
            .fileSystem = fileSystem,
            .mix = [this](const QString& source, const QString& temporaryFolder) -> QString {
                if (mix == Mix::none)
                    return source;
                const QString mixed = temporaryFolder + "/mixed.mov";
                write(mixed, mix == Mix::fails ? "half mixed" : "mixed");
                if (mix == Mix::fails)
                    throw RecordingError::writerFailed(QStringLiteral("mix broke"));
                return mixed;
            },
            .remux =
                [this](const QString& source, const QString& destination) {
                    write(destination, remuxFails ? "half" : "mp4 of " + contents(source));
                    if (remuxFails)
                        throw RecordingError::writerFailed(QStringLiteral("remux broke"));
                },
            .exportGIF =
                [this](const QString& source, const QString& destination,
                       const GIFExporter::Settings& settings, const GIFExporter::Progress& progress) {
                    events.append(QStringLiteral("export fps=%1 width=%2 palette=%3")
                                      .arg(settings.fps)
                                      .arg(settings.maxWidthPixels)
                                      .arg(settings.highQualityPalette));
                    write(destination, exportFails ? "half" : "gif of " + contents(source));
                    progress(0.5);
                    if (exportFails)
                        throw GIFExporter::ExportError(GIFExporter::ExportError::Case::unreadableMovie);
                    progress(1);
                },
            .now = [this] { return now; },
            .log = [this](const QString& line) { log.append(line); },
            .showToast =
                [this](const QString& text, double seconds) {
                    events.append(QStringLiteral("toast %1 %2").arg(text).arg(seconds));
                },
            .beep = [this] { events.append("beep"); },
            .reveal =
                [this](const QString& path) {
                    events.append("reveal " + QDir(root.path()).relativeFilePath(path));
                },
            .copyToClipboard = [this](const QUrl& file) { events.append("clipboard " + file.fileName()); },
            .diagnostics = [this](const QString& line) { events.append("diagnostics " + line); },
            .showProgress =
                [this](const QString& text) {
                    events.append("progress " + text);
                    return RecordingDelivery::Progress{[this](double fraction) {
                                                           events.append(
                                                               QStringLiteral("progress %1").arg(fraction));
                                                       },
                                                       [this] { events.append("progress closed"); }};
                },
        };
    }

    // Runs one delivery to its end.
    bool deliver(RecordingDelivery& delivery, RecordedMovie recorded) {
        bool done = false;
        delivery.deliver(std::move(recorded), [&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
};

} // namespace

class TestRecordingDelivery : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data() {
        QTest::addColumn<RecordingFormat>("format");
        QTest::addColumn<Mix>("mix");
        QTest::addColumn<bool>("remuxFails");
        QTest::addColumn<bool>("exportFails");
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("sink");
        QTest::addColumn<bool>("pin");
        // Placeholders: %mp4, %gif, %mov stand for the recording's file name with that extension.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("logged");

        const QString saved = L("record.toast.saved") + QStringLiteral(" \u00b7 1:05");
        const QString toastSaved = QStringLiteral("toast %1 1.6").arg(saved);
        const QString toastFailed = QStringLiteral("toast %1 1.6").arg(L("record.toast.failed"));
        const QString toastGIFFailed = QStringLiteral("toast %1 1.6").arg(L("record.toast.gifFailed"));
        const QString progress = "progress " + L("record.toast.gifExporting");
        const QString exported = "export fps=15 width=801 palette=1";

        QTest::newRow("one audio track: remuxed, the movie removed after")
            << RecordingFormat::mp4 << Mix::none << false << false << Folder::usable << true << false
            << QStringList{"sink %mp4", toastSaved, "reveal save/%mp4"} << QStringList{"%mp4=mp4 of recorded"}
            << QStringList{} << QStringList{};
        QTest::newRow("two audio tracks: the mixed movie remuxed, both removed")
            << RecordingFormat::mp4 << Mix::twoTracks << false << false << Folder::usable << true << false
            << QStringList{"sink %mp4", toastSaved, "reveal save/%mp4"} << QStringList{"%mp4=mp4 of mixed"}
            << QStringList{} << QStringList{};
        QTest::newRow("failed mix: the recorded movie delivered, the half mix removed")
            << RecordingFormat::mp4 << Mix::fails << false << false << Folder::usable << true << false
            << QStringList{"sink %mp4", toastSaved, "reveal save/%mp4"} << QStringList{"%mp4=mp4 of recorded"}
            << QStringList{} << QStringList{};
        QTest::newRow("no sink: the clipboard takes it; pinned last")
            << RecordingFormat::mp4 << Mix::none << false << false << Folder::usable << false << true
            << QStringList{"clipboard %mp4", toastSaved, "reveal save/%mp4", "pin %mp4"}
            << QStringList{"%mp4=mp4 of recorded"} << QStringList{} << QStringList{};
        QTest::newRow("same second as an older recording: numbered")
            << RecordingFormat::mp4 << Mix::none << false << false << Folder::nameTaken << true << false
            << QStringList{"sink %base (2).mp4", toastSaved, "reveal save/%base (2).mp4"}
            << QStringList{"%base (2).mp4=mp4 of recorded", "%mp4=older"} << QStringList{} << QStringList{};
        QTest::newRow("failed remux: the movie delivered as .mov, no half MP4")
            << RecordingFormat::mp4 << Mix::none << true << false << Folder::usable << true << true
            << QStringList{"sink %mov", toastSaved, "reveal save/%mov", "pin %mov"}
            << QStringList{"%mov=recorded"} << QStringList{}
            << QStringList{"[Tovra] MP4 remux failed, delivering .mov: remux broke"};
        QTest::newRow("unusable folder: the movie kept, logged and shown")
            << RecordingFormat::mp4 << Mix::none << false << false << Folder::unusable << true << true
            << QStringList{"beep", toastFailed, "reveal cache/recording.mov"} << QStringList{}
            << QStringList{"recording.mov=recorded"}
            << QStringList{"[Tovra] recording delivery failed: %folderError",
                           "[Tovra] recording kept at %cache/recording.mov"};
        QTest::newRow("unusable folder after a mix: the mixed movie kept")
            << RecordingFormat::mp4 << Mix::twoTracks << false << false << Folder::unusable << true << false
            << QStringList{"beep", toastFailed, "reveal cache/%mixFolder/mixed.mov"} << QStringList{}
            << QStringList{"%mixFolder/"}
            << QStringList{"[Tovra] recording delivery failed: %folderError",
                           "[Tovra] recording kept at %cache/%mixFolder/mixed.mov"};
        QTest::newRow("GIF: exported with progress, pinned, logged for diagnostics")
            << RecordingFormat::gif << Mix::twoTracks << false << false << Folder::usable << true << true
            << QStringList{progress,
                           exported,
                           "progress 0.5",
                           "progress 1",
                           "progress closed",
                           "sink %gif",
                           toastSaved,
                           "reveal save/%gif",
                           "diagnostics gifPin animated delivered: %gif onDelivered=true",
                           "pin %gif"}
            << QStringList{"%gif=gif of recorded"} << QStringList{} << QStringList{};
        QTest::newRow("GIF export fails: the movie saved and shown, never handed on or pinned")
            << RecordingFormat::gif << Mix::none << false << true << Folder::usable << true << true
            << QStringList{progress, exported,       "progress 0.5",    "progress closed",
                           "beep",   toastGIFFailed, "reveal save/%mov"}
            << QStringList{"%mov=recorded"} << QStringList{}
            << QStringList{"[Tovra] GIF export failed: " +
                           GIFExporter::ExportError(GIFExporter::ExportError::Case::unreadableMovie)
                               .localizedDescription()};
        QTest::newRow("GIF with an unusable folder: the movie kept")
            << RecordingFormat::gif << Mix::none << false << false << Folder::unusable << false << false
            << QStringList{progress, "progress closed", "beep", toastFailed, "reveal cache/recording.mov"}
            << QStringList{} << QStringList{"recording.mov=recorded"}
            << QStringList{"[Tovra] GIF export failed: %folderError",
                           "[Tovra] recording delivery failed: %folderError",
                           "[Tovra] recording kept at %cache/recording.mov"};
    }
    void outcomes() {
        QFETCH(RecordingFormat, format);
        QFETCH(QStringList, events);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, logged);
        Fixture fixture;
        QFETCH(Mix, mix);
        fixture.mix = mix;
        QFETCH(bool, remuxFails);
        fixture.remuxFails = remuxFails;
        QFETCH(bool, exportFails);
        fixture.exportFails = exportFails;
        QFETCH(Folder, folder);
        fixture.folder = folder;
        QFETCH(bool, sink);
        QFETCH(bool, pin);

        RecordingDelivery delivery(fixture.services());
        if (sink)
            delivery.onDeliverFile = [&](const QUrl& file) {
                fixture.events.append("sink " + file.fileName());
            };
        RecordedMovie recorded{fixture.movie, 65.2, format, 15, 801, {}};
        if (pin)
            recorded.pin = [&](const QUrl& file) { fixture.events.append("pin " + file.fileName()); };
        QVERIFY(fixture.deliver(delivery, recorded));

        // The mixer's own folder, when one is left.
        const QStringList mixFolders = QDir(fixture.cache).entryList({"mix-*"}, QDir::Dirs);
        const auto fill = [&](QStringList lines) {
            for (QString& line : lines) {
                line.replace("%mp4", fixture.name("mp4"))
                    .replace("%gif", fixture.name("gif"))
                    .replace("%mov", fixture.name("mov"))
                    .replace("%base", QFileInfo(fixture.name("mp4")).completeBaseName())
                    .replace("%cache", fixture.cache)
                    .replace("%mixFolder", mixFolders.value(0))
                    .replace("%folderError", RecordingDestination::defaultMoviesFolder(fixture.fileSystem) +
                                                 ": the folder could not be created");
            }
            return lines;
        };
        QCOMPARE(fixture.events, fill(events));
        QCOMPARE(listing(fixture.save), fill(saved));
        QCOMPARE(listing(fixture.cache), fill(kept));
        QCOMPARE(fixture.log, fill(logged));
    }

    void gifSettingsFollowTheRecording() {
        const GIFExporter::Settings settings =
            RecordingDelivery::gifSettings({"movie.mov", 3, RecordingFormat::gif, 12, 640, {}});
        QCOMPARE(settings.fps, 12);
        QCOMPARE(settings.maxWidthPixels, 640.0);
        QVERIFY(settings.highQualityPalette);
        QCOMPARE(settings.container, GIFExporter::Container::gif);
    }

    void nothingHappensOnceTheDeliveryIsGone() {
        Fixture fixture;
        bool done = false;
        {
            RecordingDelivery delivery(fixture.services());
            delivery.deliver({fixture.movie, 1, RecordingFormat::mp4, 10, 100, {}}, [&] { done = true; });
        }
        // The conversion still finishes; only what the user would see is dropped.
        QTRY_COMPARE(listing(fixture.save), QStringList{fixture.name("mp4") + "=mp4 of recorded"});
        QTest::qWait(100);
        QVERIFY(!done);
        QCOMPARE(fixture.events, QStringList{});
    }
};

QTEST_MAIN(TestRecordingDelivery)
#include "tst_recording_delivery.moc"
