#pragma once
#include "platform/AccessibilityTree.h"
#include "platform/linux/XcbDisplayLayout.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <memory>

class AtspiBus;

// Elements of other programs through AT-SPI. Screen coordinates of AT-SPI are root
// pixels; they are converted to display points here.
class AtspiAccessibilityTree final : public AccessibilityTree {
public:
    explicit AtspiAccessibilityTree(std::shared_ptr<AtspiBus> bus);
    ~AtspiAccessibilityTree() override;

    bool isReachable() const override;
    void post(std::function<void()> task) override;
    void keepToolkitOffSilentBus() override;
    void setCallTimeout(double seconds) override;
    std::optional<AccessibleElementRef> elementAt(qint64 pid, const QPointF& point, int* error) override;
    std::optional<QRectF> frame(const AccessibleElementRef& element) override;
    std::optional<QPointF> position(const AccessibleElementRef& element) override;
    std::optional<QSizeF> size(const AccessibleElementRef& element) override;
    std::optional<AccessibleElementRef> parent(const AccessibleElementRef& element) override;
    std::optional<QString> role(const AccessibleElementRef& element) override;
    std::optional<QString> text(const AccessibleElementRef& element, TextAttribute attribute) override;
    QList<AccessibleElementRef> children(const AccessibleElementRef& element) override;
    bool hasState(const AccessibleElementRef& element, State state) override;
    std::optional<ValueRange> valueRange(const AccessibleElementRef& element) override;
    std::pair<int, int> enableAccessibility(qint64 pid) override;
    bool lastCallTimedOut() const override;
    void forgetApplications() override;

private:
    // libatspi set up on the accessibility bus; false when it cannot be reached.
    bool ensureStarted();
    // The application serving the process, with a new reference; none when no
    // application of the desktop has that process. Learnt once until forgotten.
    struct _AtspiAccessible* applicationOf(qint64 pid);
    void releaseApplications();

    std::shared_ptr<AtspiBus> bus_;
    std::unique_ptr<XcbDisplayLayout> layout_;
    // libatspi is not thread-safe: every call runs on the bus' one AT-SPI thread, callers
    // of other threads wait for it. Process → application (a held reference, or null for
    // none), touched only there.
    QHash<qint64, struct _AtspiAccessible*> applications_;
    // Every application already asked for its process, answered or not (one reference each).
    QSet<struct _AtspiAccessible*> asked_;
    std::atomic<bool> forgetRequested_{false};
};
