#include "editor/session/RecentAnnotationColors.h"

#include "platform/Platform.h"
#include "platform/PreferencesStore.h"

#include <QPointer>
#include <QVariantList>
#include <algorithm>
#include <cmath>

RecentAnnotationColors& RecentAnnotationColors::shared() {
    // Lives until the process ends; Qt objects are not destroyed at exit in a fixed order.
    static auto* instance = new RecentAnnotationColors();
    return *instance;
}

RecentAnnotationColors::RecentAnnotationColors(QObject* parent) : QObject(parent), colors_(load()) {}

RecentAnnotationColors::~RecentAnnotationColors() {
    commitWork_.cancel();
}

void RecentAnnotationColors::noteUse(const RGBAColor& color) {
    commitWork_.cancel();
    QPointer<RecentAnnotationColors> self(this);
    commitWork_ = Platform::scheduler().schedule(commitDelaySeconds, [self, color] {
        if (self)
            self->commit(color);
    });
}

void RecentAnnotationColors::commit(const RGBAColor& color) {
    QList<RGBAColor> updated = colors_;
    updated.removeIf([&](const RGBAColor& listed) { return listed.isApproximately(color); });
    updated.prepend(color);
    if (updated.size() > capacity)
        updated.resize(capacity);
    colors_ = updated;
    emit colorsChanged();
    save();
}

void RecentAnnotationColors::save() const {
    QVariantList triples;
    for (const auto& color : colors_)
        triples.append(QVariant(QVariantList{color.red, color.green, color.blue}));
    Platform::preferencesStore().setObject(defaultsKey, triples);
}

QList<RGBAColor> RecentAnnotationColors::load() {
    const auto stored = Platform::preferencesStore().objectForKey(defaultsKey);
    if (!stored || PreferencesStore::kindOf(*stored) != PreferencesStore::Kind::Array)
        return {};
    QList<RGBAColor> colors;
    for (const QVariant& entry : stored->toList()) {
        if (PreferencesStore::kindOf(entry) != PreferencesStore::Kind::Array)
            return {};
        const QVariantList numbers = entry.toList();
        if (!std::all_of(numbers.begin(), numbers.end(),
                         [](const QVariant& n) { return PreferencesStore::isNumber(n); }))
            return {};
        if (numbers.size() < 3)
            continue;
        const double red = numbers[0].toDouble();
        const double green = numbers[1].toDouble();
        const double blue = numbers[2].toDouble();
        if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue))
            continue;
        colors.append(
            {std::clamp(red, 0.0, 1.0), std::clamp(green, 0.0, 1.0), std::clamp(blue, 0.0, 1.0), 1.0});
    }
    return colors;
}
