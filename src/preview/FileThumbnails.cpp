#include "preview/FileThumbnails.h"

#include "platform/Platform.h"
#include "platform/ThumbnailGenerating.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

struct Cache {
    QMutex mutex;
    QCache<QString, FileThumbnails::Result> entries{FileThumbnails::cacheCountLimit};
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::optional<double> modificationSeconds(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return modified.toMSecsSinceEpoch() / 1000.0;
}

} // namespace

QString FileThumbnails::cacheKey(const QString& path, double modificationSeconds, double maxPixel,
                                 double scale) {
    return path + u'|' + QString::number(modificationSeconds, 'f', QLocale::FloatingPointShortest) + u'|' +
           QString::number(static_cast<qint64>(std::trunc(maxPixel))) + u'|' +
           QString::number(static_cast<qint64>(std::trunc(scale)));
}

QFuture<FileThumbnails::Result> FileThumbnails::generateDetailed(const QString& path, double maxPixel,
                                                                 double scale) {
    const QUrl url = QUrl::fromLocalFile(path);
    const double effectiveScale = std::max(scale, 1.0);
    auto generator = Platform::thumbnailGenerator();
    return generator->generateBestRepresentation(url, maxPixel, effectiveScale)
        .then(QCoreApplication::instance(), [generator, path, maxPixel, effectiveScale](
                                                const std::optional<ThumbnailRepresentation>& best) {
            if (best)
                return Result{best->image, best->type == ThumbnailRepresentationType::icon};
            const int pixels = std::max(1, static_cast<int>(std::lround(maxPixel * effectiveScale)));
            return Result{generator->fileIcon(path, pixels), true};
        });
}

QFuture<QImage> FileThumbnails::generate(const QString& path, double maxPixel, double scale) {
    return generateDetailed(path, maxPixel, scale).then([](const Result& result) { return result.image; });
}

QFuture<std::optional<FileThumbnails::Result>> FileThumbnails::cachedDetailed(const QString& path,
                                                                              double maxPixel, double scale) {
    return QtConcurrent::run([path] { return modificationSeconds(path); })
        .then(QCoreApplication::instance(),
              [path, maxPixel, scale](std::optional<double> seconds) -> QFuture<std::optional<Result>> {
                  if (!seconds)
                      return QtFuture::makeReadyFuture(std::optional<Result>());
                  const QString key = cacheKey(path, *seconds, maxPixel, scale);
                  {
                      Cache& shared = cache();
                      QMutexLocker lock(&shared.mutex);
                      if (const Result* hit = shared.entries.object(key))
                          return QtFuture::makeReadyFuture(std::optional<Result>(*hit));
                  }
                  return generateDetailed(path, maxPixel, scale).then([key](const Result& result) {
                      Cache& shared = cache();
                      QMutexLocker lock(&shared.mutex);
                      shared.entries.insert(key, new Result(result));
                      return std::optional<Result>(result);
                  });
              })
        .unwrap();
}
