#include "translation/OnDeviceTranslationPacks.h"

#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "translation/TranslationPackDownloader.h"

OnDeviceTranslationPacks::Status
OnDeviceTranslationPacks::status(const QString& source, const QString& target, OnDeviceTranslation* engine) {
    OnDeviceTranslation& translation = engine ? *engine : Platform::onDeviceTranslation();
    switch (translation.status(source, target)) {
    case OnDeviceTranslation::PairStatus::installed:
        return Status::installed;
    case OnDeviceTranslation::PairStatus::supported:
        return Status::downloadable;
    case OnDeviceTranslation::PairStatus::unsupported:
        return Status::unsupported;
    }
    return Status::unsupported;
}

void OnDeviceTranslationPacks::requestDownload(const std::optional<QString>& source, const QString& target,
                                               TranslationPackDownloader& downloader,
                                               AsyncCallback<bool> done) {
    downloader.download(source, target, std::move(done));
}
