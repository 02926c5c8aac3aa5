#pragma once
#include <functional>
#include <memory>
#include <utility>

// Keeps one keyboard monitor installed; removing it (or destroying the token)
// uninstalls it. A second removal does nothing.
class KeyboardMonitorToken {
public:
    explicit KeyboardMonitorToken(std::function<void()> remover) : remover_(std::move(remover)) {}
    ~KeyboardMonitorToken() { remove(); }
    KeyboardMonitorToken(const KeyboardMonitorToken&) = delete;
    KeyboardMonitorToken& operator=(const KeyboardMonitorToken&) = delete;

    void remove() {
        if (auto remover = std::exchange(remover_, nullptr))
            remover();
    }

private:
    std::function<void()> remover_;
};
