#pragma once
#include <memory>

class Keychain;
class LanguageRecognizer;
class OnDeviceTranslation;

// Backends of the translation facilities, chosen like those of Platform.h: the Linux
// backend on first use unless one was installed.
namespace Platform {
Keychain& keychain();
void setKeychain(std::unique_ptr<Keychain> keychain);

LanguageRecognizer& languageRecognizer();
void setLanguageRecognizer(std::unique_ptr<LanguageRecognizer> recognizer);

OnDeviceTranslation& onDeviceTranslation();
void setOnDeviceTranslation(std::unique_ptr<OnDeviceTranslation> translation);
} // namespace Platform
