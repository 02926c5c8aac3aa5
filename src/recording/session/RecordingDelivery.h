#pragma once
// Turns a finished recording into the file the user keeps: the temporary movie the engine
// wrote becomes an MPEG-4 movie (its audio tracks mixed) or a looping GIF in the save
// folder, under a name no other capture holds. The file then goes to whoever takes
// delivered files (else to the clipboard), a toast tells the user, the file manager shows
// it, and it is pinned when the user asked. When the conversion fails the user still gets
// the recording as a QuickTime movie; when even that cannot be saved the temporary movie is
// kept, logged and shown.
//
// Main thread; the mixing, remux and export run on a worker, which is why every service
// below must be safe to call from one except the user-visible ones (toast, beep, reveal,
// clipboard, progress, diagnostics), which are only ever called on the main thread.
#include "media/GIFExporter.h"
#include "shared/recording/RecordingFormat.h"
#include "shared/services/CaptureSaveFolder.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class CaptureChromeRegistry;
class PlatformServices;
class PreferencesStore;

// What a stopped recording hands to its delivery, taken before the session is torn down.
struct RecordedMovie {
    // The temporary movie the engine finished writing.
    QString movie;
    double duration = 0;
    RecordingFormat format = RecordingFormat::mp4;
    // Frames per second of an animated image.
    int gifFPS = 10;
    // The widest an animated image may be: the recorded rectangle's width in points, rounded.
    double maxWidth = 1000;
    // Pins the delivered file; set only when the user asked for a pin.
    std::function<void(const QUrl& file)> pin;
};

class RecordingDelivery {
public:
    static constexpr double toastSeconds = 1.6;

    // The progress notice of an export: shown when made, updated with fractions, closed once.
    struct Progress {
        std::function<void(double fraction)> update;
        std::function<void()> close;
    };

    struct Services {
        // Read on the worker while the save folder is entered.
        PreferencesStore& defaults;
        CaptureFileSystem fileSystem;
        // Blocking conversions, called on the worker. `mix` returns `movie` itself when there
        // was nothing to mix, else a new movie it wrote in `temporaryFolder`; `remux` and
        // `exportGIF` fill the destination and throw on failure.
        std::function<QString(const QString& movie, const QString& temporaryFolder)> mix;
        std::function<void(const QString& source, const QString& destination)> remux;
        std::function<void(const QString& movie, const QString& destination, const GIFExporter::Settings&,
                           const GIFExporter::Progress&)>
            exportGIF;
        // The wall clock for file names; called on the worker.
        std::function<QDateTime()> now;
        // Console lines; called on the worker.
        std::function<void(const QString& line)> log;

        std::function<void(const QString& text, double seconds)> showToast;
        std::function<void()> beep;
        std::function<void(const QString& path)> reveal;
        // Puts the delivered file alone on the clipboard, when nobody takes delivered files.
        std::function<void(const QUrl& file)> copyToClipboard;
        // The capture diagnostics log.
        std::function<void(const QString& line)> diagnostics;
        std::function<Progress(const QString& text)> showProgress;

        // The real conversions over the media backend, and the services' own user-visible
        // facilities. The services object must outlive every delivery, its worker included.
        static Services over(PlatformServices& services, CaptureChromeRegistry& chrome);
    };

    explicit RecordingDelivery(Services services);
    ~RecordingDelivery();
    RecordingDelivery(const RecordingDelivery&) = delete;
    RecordingDelivery& operator=(const RecordingDelivery&) = delete;

    // Takes the delivered file (recents, clipboard, card); the clipboard alone when unset.
    std::function<void(const QUrl& file)> onDeliverFile;

    // Delivers the recording; `done` runs on the main thread once everything the user sees
    // has happened, whatever the outcome. Nothing more happens once this object is gone.
    void deliver(RecordedMovie recorded, std::function<void()> done = {});

    // The export settings an animated image of this recording gets.
    static GIFExporter::Settings gifSettings(const RecordedMovie& recorded);

    // Where a delivery ended. Public for the worker's sake.
    struct Outcome {
        // delivered: the file in the save folder, handed on; movieFallback: the export failed
        // and the movie went to the save folder; failed: nothing saved, `file` is the kept
        // temporary movie.
        enum class Kind { delivered, movieFallback, failed };
        Kind kind = Kind::failed;
        QString file;
    };

private:
    void present(const RecordedMovie& recorded, const Outcome& outcome);

    Services services_;
    // Receives the worker's results; gone with this object, which drops them.
    std::unique_ptr<QObject> context_;
};
