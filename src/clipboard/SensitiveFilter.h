#pragma once
// Whether a clipboard entry may be recorded, from its types and applications alone.
#include "core/clips/CaptureConfig.h"

#include <QStringList>
#include <optional>

namespace SensitiveFilter {
bool allows(const QStringList& utis, const std::optional<QString>& sourceApplicationID,
            const std::optional<QString>& activeApplicationID, const CaptureConfig& config);
} // namespace SensitiveFilter
