#pragma once
// The icon of the application a piece of clipboard content came from.
#include "core/clips/SourceApp.h"

#include <QIcon>
#include <optional>

namespace SourceAppIcon {
// None without an identifier or when no application with it is installed.
std::optional<QIcon> image(const SourceApp& app);
} // namespace SourceAppIcon
