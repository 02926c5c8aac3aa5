#pragma once
// The accessibility elements of other programs' interfaces.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One element of another program's interface. Opaque; the backend owns what it holds.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;
};
using AccessibleElementRef = std::shared_ptr<AccessibleElement>;

// What the backend can tell of an element; each call asks the program afresh.
class AccessibilityTree {
public:
    // Readable text attributes of an element.
    enum class TextAttribute { value, title, description, selectedText };
    // States an element may be in.
    enum class State { vertical, horizontal };
    // What an element with a value (a scroll bar, a slider) reports.
    struct ValueRange {
        double current = 0;
        double minimum = 0;
        double maximum = 0;
        bool operator==(const ValueRange&) const = default;
    };

    virtual ~AccessibilityTree() = default;

    // The accessibility bus can be reached.
    virtual bool isReachable() const = 0;
    // Runs the task on the one thread that asks other programs, after the tasks posted
    // before it. A program that does not answer holds that thread, never the caller's;
    // the task's own calls on the tree run there without a wait on other threads.
    virtual void post(std::function<void()> task) = 0;
    // The toolkit's own accessibility connects to the bus without a time limit when the
    // event loop starts; a bus that does not answer is kept from it. Once, on the main
    // thread, after the application object exists and before any window is shown.
    virtual void keepToolkitOffSilentBus() {}
    // Longest wait for a program's answer from now on, for calls of this thread.
    virtual void setCallTimeout(double seconds) = 0;
    // The innermost element of the process at the point (global display coordinates:
    // top-left origin, y downwards); on failure none and an error code.
    virtual std::optional<AccessibleElementRef> elementAt(qint64 pid, const QPointF& point, int* error) = 0;
    // The element's frame in one answer, when the program gives it so.
    virtual std::optional<QRectF> frame(const AccessibleElementRef& element) = 0;
    virtual std::optional<QPointF> position(const AccessibleElementRef& element) = 0;
    virtual std::optional<QSizeF> size(const AccessibleElementRef& element) = 0;
    virtual std::optional<AccessibleElementRef> parent(const AccessibleElementRef& element) = 0;
    virtual std::optional<QString> role(const AccessibleElementRef& element) = 0;
    virtual std::optional<QString> text(const AccessibleElementRef& element, TextAttribute attribute) = 0;
    // The element's children, in order; empty when it has none or the program does not say.
    virtual QList<AccessibleElementRef> children(const AccessibleElementRef&) { return {}; }
    virtual bool hasState(const AccessibleElementRef&, State) { return false; }
    virtual std::optional<ValueRange> valueRange(const AccessibleElementRef&) { return std::nullopt; }
    // Asks the session and the process to build their accessibility trees; returns
    // the error codes of the session switch and of reaching the process (0: success).
    virtual std::pair<int, int> enableAccessibility(qint64 pid) = 0;
    // The last call of this thread got no answer within the call timeout: the program
    // hangs, and asking it more now only waits again.
    virtual bool lastCallTimedOut() const { return false; }
    // Forgets which application serves which process. A capture session learns each
    // process's application once.
    virtual void forgetApplications() {}
};
