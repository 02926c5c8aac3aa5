#pragma once
// Installs, for its lifetime, the services installed now with one facility's backend
// swapped for a test's; the previous services return when it ends.
#include "platform/Platform.h"
#include "platform/PlatformServices.h"

#include <memory>
#include <utility>

template <typename Interface, typename Backend = Interface> class ScopedBackend {
public:
    explicit ScopedBackend(std::shared_ptr<Backend> backend)
        : backend_(std::move(backend)),
          installation_(
              PlatformServices::Builder(Platform::services()).template use<Interface>(backend_).build()) {}
    template <typename... Args>
    explicit ScopedBackend(Args&&... args)
        : ScopedBackend(std::make_shared<Backend>(std::forward<Args>(args)...)) {}

    Backend* operator->() const { return backend_.get(); }
    Backend& operator*() const { return *backend_; }
    Backend* get() const { return backend_.get(); }

private:
    std::shared_ptr<Backend> backend_;
    Platform::Installation installation_;
};
