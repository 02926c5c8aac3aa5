#pragma once
#include <functional>
#include <utility>
#include <vector>

// A notice one overlay part gives and the parts above it follow: the part that tells does not
// know who listens, so a part below never calls one above it. Followers are told in the order
// they began to follow, which is the order the overlay made them. Main thread only.
template <typename... Args> class OverlayNotice {
public:
    using Follower = std::function<void(Args...)>;

    void follow(Follower follower) { followers_.push_back(std::move(follower)); }
    void tell(Args... args) const {
        for (const Follower& follower : followers_)
            follower(args...);
    }
    std::size_t followerCount() const { return followers_.size(); }

private:
    std::vector<Follower> followers_;
};
