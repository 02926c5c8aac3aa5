#include "capture/screenshot/ScreenshotDropShadow.h"

#include "annotation/render/DropShadowDecorator.h"
#include "platform/PreferencesStore.h"
#include "platform/Screens.h"

bool ScreenshotDropShadow::isEnabled(const PreferencesStore& defaults) {
    return defaults.boolForKey(settingKey);
}

void ScreenshotDropShadow::setEnabled(bool enabled, PreferencesStore& defaults) {
    defaults.setBool(settingKey, enabled);
}

bool ScreenshotDropShadow::applies(AnnotationAction action, bool enabled, bool freshCapture) {
    return enabled && freshCapture && (action == AnnotationAction::copy || action == AnnotationAction::save);
}

double ScreenshotDropShadow::backingScaleForCaptureAt(const std::optional<QRectF>& rect,
                                                      const Screens& screens) {
    if (rect)
        if (const auto screen = screens.screenIntersecting(*rect))
            return screen->scale;
    if (const auto main = screens.mainScreen())
        return main->scale;
    return 2;
}

std::optional<QImage> ScreenshotDropShadow::decorate(const QImage& image, double scale) {
    QImage decorated = DropShadowDecorator::decorate(image, scale, DropShadowDecorator::Style::screenshot());
    if (decorated.isNull())
        return std::nullopt;
    return decorated;
}
