#pragma once
// The capture library window as the application opens it.
#include "shared/appearance/AppearanceChoices.h"

#include <QUrl>
#include <functional>

class CaptureLibraryPresenting {
public:
    virtual ~CaptureLibraryPresenting() = default;
    virtual bool hasWindow() const = 0;
    virtual void applyAppearance(AppearanceMode mode) = 0;
    virtual void show(std::function<void(const QUrl&)> onAnnotate,
                      std::function<void(const QUrl&)> onPin) = 0;
};
