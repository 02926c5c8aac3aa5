#pragma once
#include "platform/PanelWindows.h"

#include <QList>
#include <map>

// Panels made by the toolkit alone, as under the offscreen platform: the window system's
// part is only counted, and whether a compositing manager runs is the test's to say.
class FakePanelWindows final : public PanelWindows {
public:
    bool compositing = false;

    bool isCompositing() const override { return compositing; }

    // How often the panel was mapped and asked for the keyboard.
    int showCount(const QWidget& panel) const { return count(shows_, panel); }
    int activationCount(const QWidget& panel) const { return count(activations_, panel); }
    // The panels put in front, in order (the offscreen platform does not stack windows).
    QList<const QWidget*> raised;

protected:
    void willShow(QWidget&) override {}
    void didShow(QWidget& panel) override { ++shows_[&panel]; }
    void applyShape(QWidget&, const PanelWindowState&) override {}
    void applyOwner(QWidget& panel, QWidget* owner) override;
    void requestActivation(QWidget& panel) override;
    void raise(QWidget& panel) override { raised.append(&panel); }

private:
    static int count(const std::map<const QWidget*, int>& counts, const QWidget& panel) {
        const auto it = counts.find(&panel);
        return it == counts.end() ? 0 : it->second;
    }

    std::map<const QWidget*, int> shows_;
    std::map<const QWidget*, int> activations_;
};
