#pragma once
#include "platform/ModifierFlags.h"
#include "shared/presentation/PresentationScope.h"
#include "shared/settings/FeatureChoices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the application shell and the settings ask of presentation mode; the
// presentation controller implements it.
class PresentationControlling {
public:
    // Posted on the process's NotificationCenter right after onStateChange, with no object,
    // whenever the presentation starts, stops or changes mode, screens or magnifier; an
    // observer reads the state again (one action may post more than once).
    static inline const QString didChangeNotification = QStringLiteral("app.tovra.presentation.didChange");

    virtual ~PresentationControlling() = default;
    virtual bool isActive() const = 0;
    virtual void start(std::optional<bool> annotating) = 0;
    virtual void stop() = 0;
    virtual void toggleAnnotate() = 0;
    // The presentation hot key's text, shown as the toolbar's exit caption.
    virtual void setExitHotkeyName(const std::optional<QString>& name) = 0;
    // The modifier that draws while held in pass-through mode; none disables it.
    virtual void setDrawModifier(const std::optional<ModifierFlags>& modifier) = 0;
    // Re-reads the presentation preferences into a running presentation.
    virtual void settingsDidChange() = 0;
    // Store the choice; a running presentation follows it at once.
    virtual void setScope(PresentationScope scope) = 0;
    virtual void setBackdrop(LiveAnnotationBackdrop backdrop) = 0;
    // The windows a recording of the screen shows: the surfaces' panels in display order,
    // then the magnifier's lens; empty while inactive.
    virtual QList<quint32> overlayWindowIDs() const { return {}; }
    // Called after presentation mode starts or stops.
    std::function<void()> onStateChange;
    // A snapshot the presenter took, as PNG data.
    std::function<void(const QByteArray& png)> onSnapshot;
};
