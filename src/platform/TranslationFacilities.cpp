#include "platform/TranslationFacilities.h"

#include "platform/Keychain.h"
#include "platform/LanguageRecognizer.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/SystemLog.h"
#include "platform/linux/ApertiumTranslation.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/SecretServiceKeychain.h"

#include <QMutex>

namespace {

QMutex facilitiesMutex;

std::unique_ptr<Keychain>& keychainSlot() {
    static std::unique_ptr<Keychain> slot;
    return slot;
}
std::unique_ptr<LanguageRecognizer>& recognizerSlot() {
    static std::unique_ptr<LanguageRecognizer> slot;
    return slot;
}
std::unique_ptr<OnDeviceTranslation>& onDeviceSlot() {
    static std::unique_ptr<OnDeviceTranslation> slot;
    return slot;
}

} // namespace

Keychain& Platform::keychain() {
    QMutexLocker lock(&facilitiesMutex);
    auto& slot = keychainSlot();
    if (!slot)
        slot = std::make_unique<SecretServiceKeychain>();
    return *slot;
}

void Platform::setKeychain(std::unique_ptr<Keychain> keychain) {
    QMutexLocker lock(&facilitiesMutex);
    keychainSlot() = std::move(keychain);
}

LanguageRecognizer& Platform::languageRecognizer() {
    QMutexLocker lock(&facilitiesMutex);
    auto& slot = recognizerSlot();
    if (!slot)
        slot = std::make_unique<Cld2LanguageRecognizer>();
    return *slot;
}

void Platform::setLanguageRecognizer(std::unique_ptr<LanguageRecognizer> recognizer) {
    QMutexLocker lock(&facilitiesMutex);
    recognizerSlot() = std::move(recognizer);
}

OnDeviceTranslation& Platform::onDeviceTranslation() {
    QMutexLocker lock(&facilitiesMutex);
    auto& slot = onDeviceSlot();
    if (!slot) {
        auto apertium = std::make_unique<ApertiumTranslation>();
        consoleLine(QStringLiteral("on-device translation: ") + apertium->backendDescription());
        slot = std::move(apertium);
    }
    return *slot;
}

void Platform::setOnDeviceTranslation(std::unique_ptr<OnDeviceTranslation> translation) {
    QMutexLocker lock(&facilitiesMutex);
    onDeviceSlot() = std::move(translation);
}
