#pragma once
#include <QString>

class OnDeviceTranslation;

// Whether the on-device engine can translate a pair now, after installing its
// language pair, or not at all.
namespace OnDeviceTranslationPacks {
enum class Status { installed, downloadable, unsupported };
Status status(const QString& source, const QString& target, OnDeviceTranslation* engine = nullptr);
} // namespace OnDeviceTranslationPacks
