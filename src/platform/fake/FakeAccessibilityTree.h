#pragma once
#include "platform/AccessibilityTree.h"
#include "platform/SerialQueue.h"

#include <QHash>
#include <QList>

// A tree of elements a test builds; each element is a node with optional answers.
class FakeAccessibilityTree final : public AccessibilityTree {
public:
    struct Node : AccessibleElement {
        std::optional<QRectF> frame;
        std::optional<QPointF> position;
        std::optional<QSizeF> size;
        std::optional<QString> role;
        QHash<int, QString> texts;
        std::shared_ptr<Node> parent;
        // Held weakly, as the parent holds its child's parent: the test keeps the nodes.
        QList<std::weak_ptr<Node>> children;
        QList<State> states;
        std::optional<ValueRange> value;
        // Every call about this element times out.
        bool hangs = false;
    };
    using NodeRef = std::shared_ptr<Node>;

    bool reachable = true;
    // What elementAt answers, and the error code when it has no element.
    NodeRef hit;
    int hitError = -1;
    QList<double> timeouts;
    // How many hit tests were asked for.
    int elementAtCalls = 0;
    // The hit test itself times out.
    bool hitHangs = false;
    int forgetApplicationsCalls = 0;
    QList<qint64> enabledPids;
    std::pair<int, int> enableResult{0, 0};
    // The points of the hit tests asked, in order.
    QList<QPointF> hitPoints;
    // When set, answers the hit tests in place of `hit`, on the thread that asks: a test
    // may block here to play a program that does not answer.
    std::function<NodeRef(const QPointF&)> hitAt;

    // A node with a frame whose parent is the given one.
    static NodeRef node(std::optional<QRectF> frame, NodeRef parent = nullptr,
                        std::optional<QString> role = {}) {
        auto n = std::make_shared<Node>();
        n->frame = frame;
        n->parent = std::move(parent);
        n->role = std::move(role);
        return n;
    }

    bool isReachable() const override { return reachable; }
    // Posted tasks run in place, unless the tree was given a thread of its own.
    void post(std::function<void()> task) override {
        if (worker_)
            worker_->async(std::move(task));
        else
            task();
    }
    void runPostedOnAThread() {
        worker_ = std::make_unique<SerialQueue>(QStringLiteral("fake.accessibility"));
    }
    // Returns once the tasks posted so far have run.
    void waitForPosted() {
        if (worker_)
            worker_->sync([] {});
    }
    void setCallTimeout(double seconds) override { timeouts.append(seconds); }
    std::optional<AccessibleElementRef> elementAt(qint64, const QPointF& point, int* error) override {
        ++elementAtCalls;
        hitPoints.append(point);
        if (hitAt) {
            const NodeRef answer = hitAt(point);
            timedOut_ = false;
            if (error)
                *error = answer ? 0 : hitError;
            return answer ? std::optional<AccessibleElementRef>(answer) : std::nullopt;
        }
        timedOut_ = hitHangs;
        if (error)
            *error = hit && !hitHangs ? 0 : hitError;
        if (!hit || hitHangs)
            return std::nullopt;
        return AccessibleElementRef(hit);
    }
    std::optional<QRectF> frame(const AccessibleElementRef& e) override {
        return answered(e) ? cast(e)->frame : std::nullopt;
    }
    std::optional<QPointF> position(const AccessibleElementRef& e) override {
        return answered(e) ? cast(e)->position : std::nullopt;
    }
    std::optional<QSizeF> size(const AccessibleElementRef& e) override {
        return answered(e) ? cast(e)->size : std::nullopt;
    }
    std::optional<AccessibleElementRef> parent(const AccessibleElementRef& e) override {
        if (!answered(e) || !cast(e)->parent)
            return std::nullopt;
        return AccessibleElementRef(cast(e)->parent);
    }
    std::optional<QString> role(const AccessibleElementRef& e) override {
        return answered(e) ? cast(e)->role : std::nullopt;
    }
    std::optional<QString> text(const AccessibleElementRef& e, TextAttribute attribute) override {
        if (!answered(e))
            return std::nullopt;
        const auto& texts = cast(e)->texts;
        if (!texts.contains(int(attribute)))
            return std::nullopt;
        return texts.value(int(attribute));
    }
    QList<AccessibleElementRef> children(const AccessibleElementRef& e) override {
        QList<AccessibleElementRef> list;
        if (answered(e))
            for (const auto& weak : cast(e)->children)
                if (auto child = weak.lock())
                    list.append(child);
        return list;
    }
    bool hasState(const AccessibleElementRef& e, State state) override {
        return answered(e) && cast(e)->states.contains(state);
    }
    std::optional<ValueRange> valueRange(const AccessibleElementRef& e) override {
        return answered(e) ? cast(e)->value : std::nullopt;
    }
    std::pair<int, int> enableAccessibility(qint64 pid) override {
        enabledPids.append(pid);
        return enableResult;
    }

    bool lastCallTimedOut() const override { return timedOut_; }
    void forgetApplications() override { ++forgetApplicationsCalls; }

private:
    static Node* cast(const AccessibleElementRef& e) { return static_cast<Node*>(e.get()); }
    // Notes whether a call about the element times out; true when it answers.
    bool answered(const AccessibleElementRef& e) {
        timedOut_ = cast(e)->hangs;
        return !timedOut_;
    }
    bool timedOut_ = false;
    // Last, so that it ends (running what is queued) before the answers it reads go.
    std::unique_ptr<SerialQueue> worker_;
};
