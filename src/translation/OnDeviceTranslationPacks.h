#pragma once
#include "core/translation/AsyncResult.h"

#include <QString>
#include <optional>

class OnDeviceTranslation;
class TranslationPackDownloader;

// Whether the on-device engine can translate a pair now, after installing its
// language pair, or not at all.
namespace OnDeviceTranslationPacks {
enum class Status { installed, downloadable, unsupported };
Status status(const QString& source, const QString& target, OnDeviceTranslation* engine = nullptr);
// Installs the pair through the download window; fails with the downloader's error unchanged.
// An absent source is the downloader's to settle. Main thread only.
void requestDownload(const std::optional<QString>& source, const QString& target,
                     TranslationPackDownloader& downloader, AsyncCallback<bool> done);
} // namespace OnDeviceTranslationPacks
