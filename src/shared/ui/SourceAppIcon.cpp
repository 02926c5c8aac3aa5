#include "shared/ui/SourceAppIcon.h"

#include "platform/ApplicationIcons.h"

std::optional<QIcon> SourceAppIcon::image(const SourceApp& app) {
    if (!app.bundleID)
        return std::nullopt;
    ApplicationIcons& icons = Platform::applicationIcons();
    const auto path = icons.applicationPath(*app.bundleID);
    if (!path)
        return std::nullopt;
    return icons.iconForFile(*path);
}
