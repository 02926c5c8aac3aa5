#include "recording/session/RecordingDelivery.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "clipboard/OwnClipboard.h"
#include "platform/DesktopFiles.h"
#include "platform/MovieFiles.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"
#include "platform/SystemSound.h"
#include "recording/engine/MovieRemuxer.h"
#include "recording/engine/RecordingAudioMixer.h"
#include "recording/engine/RecordingError.h"
#include "recording/onscreen/RecordingProgressNotice.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/ScreenshotToast.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

namespace {

using Outcome = RecordingDelivery::Outcome;

QString describe(const std::exception& error) {
    if (const auto* recording = dynamic_cast<const RecordingError*>(&error))
        return recording->errorDescription();
    if (const auto* export_ = dynamic_cast<const GIFExporter::ExportError*>(&error))
        return export_->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString describeCurrent() {
    try {
        throw;
    } catch (const std::exception& error) {
        return describe(error);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

CaptureFolderError unwritable(const QString& folder) {
    return CaptureFolderError(QStringLiteral("could not write into %1").arg(folder).toStdString());
}

// The blocking part of one delivery, on a worker: conversion, naming, moves.
class Worker {
public:
    Worker(const RecordingDelivery::Services& services, const RecordedMovie& recorded)
        : services_(services), recorded_(recorded), movie_(recorded.movie) {}

    Outcome run(const GIFExporter::Progress& progress) {
        return recorded_.format == RecordingFormat::gif ? deliverAnimatedImage(progress) : deliverMP4();
    }

private:
    QString fileName(const QString& ext) const {
        return RecordingDestination::fileName(services_.now(), ext);
    }

    template <typename Body> Outcome inSaveFolder(Body&& body) {
        return RecordingDestination::withSaveFolder(services_.defaults, services_.fileSystem, body);
    }

    // Leaves the movie where the engine wrote it, and says where that is.
    Outcome keep(const QString& reason) {
        services_.log(QStringLiteral("[Tovra] recording delivery failed: ") + reason);
        services_.log(QStringLiteral("[Tovra] recording kept at ") + movie_);
        return {Outcome::Kind::failed, movie_};
    }

    Outcome moveMovie() {
        return inSaveFolder([&](const QString& folder) {
            const auto moved =
                CaptureOutputPolicy::moveExclusively(movie_, folder, fileName(QStringLiteral("mov")));
            if (!moved)
                throw unwritable(folder);
            return Outcome{Outcome::Kind::delivered, *moved};
        });
    }

    // The mixer writes into a folder of this delivery's own, so a failed mix leaves nothing.
    void mixAudio() {
        const QString folder = QFileInfo(movie_).dir().filePath(
            QStringLiteral("mix-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QDir().mkpath(folder))
            return;
        try {
            const QString mixed = services_.mix(movie_, folder);
            if (mixed != movie_) {
                QFile::remove(movie_);
                movie_ = mixed;
            }
        } catch (...) {
            QDir(folder).removeRecursively();
            return;
        }
        mixFolder_ = folder;
    }

    void removeMixFolderIfEmpty() {
        if (!mixFolder_.isEmpty())
            QDir().rmdir(mixFolder_);
    }

    Outcome deliverMP4() {
        mixAudio();
        Outcome outcome;
        try {
            outcome = inSaveFolder([&](const QString& folder) {
                try {
                    const auto written = CaptureOutputPolicy::writeExclusively(
                        folder, fileName(QStringLiteral("mp4")), [&](const QString& path) {
                            services_.remux(movie_, path);
                            return true;
                        });
                    if (!written)
                        throw unwritable(folder);
                    QFile::remove(movie_);
                    return Outcome{Outcome::Kind::delivered, *written};
                } catch (const CaptureFolderError&) {
                    throw;
                } catch (...) {
                    services_.log(QStringLiteral("[Tovra] MP4 remux failed, delivering .mov: ") +
                                  describeCurrent());
                }
                const auto moved =
                    CaptureOutputPolicy::moveExclusively(movie_, folder, fileName(QStringLiteral("mov")));
                if (!moved)
                    throw unwritable(folder);
                return Outcome{Outcome::Kind::delivered, *moved};
            });
        } catch (...) {
            outcome = keep(describeCurrent());
        }
        removeMixFolderIfEmpty();
        return outcome;
    }

    Outcome deliverAnimatedImage(const GIFExporter::Progress& progress) {
        const GIFExporter::Settings settings = RecordingDelivery::gifSettings(recorded_);
        try {
            return inSaveFolder([&](const QString& folder) {
                const auto written = CaptureOutputPolicy::writeExclusively(
                    folder, fileName(QStringLiteral("gif")), [&](const QString& path) {
                        services_.exportGIF(movie_, path, settings, progress);
                        return true;
                    });
                if (!written)
                    throw unwritable(folder);
                QFile::remove(movie_);
                return Outcome{Outcome::Kind::delivered, *written};
            });
        } catch (...) {
            services_.log(QStringLiteral("[Tovra] GIF export failed: ") + describeCurrent());
        }
        try {
            Outcome outcome = moveMovie();
            outcome.kind = Outcome::Kind::movieFallback;
            return outcome;
        } catch (...) {
            return keep(describeCurrent());
        }
    }

    const RecordingDelivery::Services& services_;
    const RecordedMovie& recorded_;
    QString movie_;
    QString mixFolder_;
};

} // namespace

RecordingDelivery::Services RecordingDelivery::Services::over(PlatformServices& platform,
                                                              CaptureChromeRegistry& chrome) {
    std::shared_ptr<MovieFiles> files = platform.backend<MovieFiles>();
    SystemLog& systemLog = platform.systemLog();
    SystemSound& sound = platform.systemSound();
    Clipboard& clipboard = platform.generalClipboard();
    Screens& screens = platform.screens();
    DesktopFiles& desktopFiles = platform.desktopFiles();
    return Services{
        .defaults = platform.preferencesStore(),
        .fileSystem = CaptureFileSystem::standard(),
        .mix =
            [files](const QString& movie, const QString& folder) {
                return RecordingAudioMixer::mixIfNeeded(*files, movie, folder);
            },
        .remux =
            [files](const QString& source, const QString& destination) {
                MovieRemuxer::remuxToMP4(*files, source, destination);
            },
        .exportGIF =
            [](const QString& movie, const QString& destination, const GIFExporter::Settings& settings,
               const GIFExporter::Progress& progress) {
                // The encode runs at the exporter's own low priority; this worker waits for it.
                GIFExporter::exportMovieAsync(movie, destination, settings, progress).waitForFinished();
            },
        .now = [] { return QDateTime::currentDateTime(); },
        .log = [&systemLog](const QString& line) { systemLog.write(line); },
        .showToast = [](const QString& text, double seconds) { ScreenshotToast::show(text, seconds); },
        .beep = [&sound] { sound.beep(); },
        .reveal =
            [&desktopFiles](const QString& path) { desktopFiles.revealURLs({QUrl::fromLocalFile(path)}); },
        .copyToClipboard =
            [&clipboard](const QUrl& file) {
                OwnClipboard::writeFileURLs(OwnClipboardWrite::derived, {file}, clipboard);
            },
        .diagnostics = [](const QString& line) { ScreenshotDiagnostics::log(line); },
        .showProgress =
            [&screens, &chrome](const QString& text) {
                auto hud = std::make_shared<RecordingProgressNotice>(text, screens, chrome);
                hud->show();
                return Progress{[hud](double fraction) { hud->update(fraction); }, [hud] { hud->close(); }};
            },
    };
}

RecordingDelivery::RecordingDelivery(Services services)
    : services_(std::move(services)), context_(std::make_unique<QObject>()) {}

RecordingDelivery::~RecordingDelivery() = default;

GIFExporter::Settings RecordingDelivery::gifSettings(const RecordedMovie& recorded) {
    GIFExporter::Settings settings;
    settings.fps = recorded.gifFPS;
    settings.maxWidthPixels = recorded.maxWidth;
    settings.highQualityPalette = true;
    settings.container = GIFExporter::Container::gif;
    return settings;
}

void RecordingDelivery::deliver(RecordedMovie recorded, std::function<void()> done) {
    std::optional<Progress> progress;
    if (recorded.format == RecordingFormat::gif)
        progress = services_.showProgress(L(QStringLiteral("record.toast.gifExporting")));
    // Set once the notice is closed, so that fractions still on their way are dropped.
    auto closed = std::make_shared<bool>(false);

    // Fractions arrive on the exporting thread; the notice takes them on the main thread.
    GIFExporter::Progress onProgress;
    if (progress && progress->update)
        onProgress = [context = QPointer<QObject>(context_.get()), update = progress->update,
                      closed](double fraction) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [context, update, closed, fraction] {
                    if (context && !*closed)
                        update(fraction);
                },
                Qt::QueuedConnection);
        };

    // The result comes back through the application object and acts only while this
    // delivery's context, checked on the main thread, still exists.
    auto finish = [this, context = QPointer<QObject>(context_.get()), progress = std::move(progress), closed,
                   done = std::move(done)](const RecordedMovie& recorded, const Outcome& outcome) {
        if (!context)
            return;
        if (progress && progress->close)
            progress->close();
        *closed = true;
        present(recorded, outcome);
        if (done)
            done();
    };
    QThreadPool::globalInstance()->start([services = services_, recorded = std::move(recorded),
                                          onProgress = std::move(onProgress),
                                          finish = std::move(finish)]() mutable {
        const Outcome outcome = Worker(services, recorded).run(onProgress);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [recorded = std::move(recorded), finish = std::move(finish), outcome] {
                finish(recorded, outcome);
            },
            Qt::QueuedConnection);
    });
}

void RecordingDelivery::present(const RecordedMovie& recorded, const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::delivered: {
        const QUrl url = QUrl::fromLocalFile(outcome.file);
        if (onDeliverFile)
            onDeliverFile(url);
        else
            services_.copyToClipboard(url);
        services_.showToast(L(QStringLiteral("record.toast.saved")) + QStringLiteral(" \u00b7 ") +
                                RecordingDestination::durationString(recorded.duration),
                            toastSeconds);
        services_.reveal(outcome.file);
        if (recorded.format == RecordingFormat::gif)
            services_.diagnostics(QStringLiteral("gifPin animated delivered: %1 onDelivered=%2")
                                      .arg(QFileInfo(outcome.file).fileName(),
                                           recorded.pin ? QStringLiteral("true") : QStringLiteral("false")));
        if (recorded.pin)
            recorded.pin(url);
        return;
    }
    case Outcome::Kind::movieFallback:
        services_.beep();
        services_.showToast(L(QStringLiteral("record.toast.gifFailed")), toastSeconds);
        services_.reveal(outcome.file);
        return;
    case Outcome::Kind::failed:
        services_.beep();
        services_.showToast(L(QStringLiteral("record.toast.failed")), toastSeconds);
        if (QFileInfo::exists(outcome.file))
            services_.reveal(outcome.file);
        return;
    }
}
