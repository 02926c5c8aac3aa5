#include "platform/linux/AtspiSecureInputFocus.h"

#include "platform/SerialQueue.h"
#include "platform/linux/AtspiBus.h"

#include <atspi/atspi.h>

AtspiSecureInputFocus::AtspiSecureInputFocus(std::shared_ptr<AtspiBus> bus) : bus_(std::move(bus)) {}

AtspiSecureInputFocus::~AtspiSecureInputFocus() {
    followers_ = 1;
    stopFollowing();
    // The role questions still queued refer to this object.
    bus_->queue().sync([] {});
}

void AtspiSecureInputFocus::startFollowing() {
    if (followers_++ > 0)
        return;
    passwordFocused_ = false;
    // The registry is asked on the AT-SPI thread; until it answers nothing can be told,
    // and the answer is no.
    bus_->queue().async([this] {
        if (listener_ || followers_ == 0 || !bus_->start())
            return;
        listener_ = atspi_event_listener_new(&AtspiSecureInputFocus::onFocus, this, nullptr);
        GError* error = nullptr;
        const bool registered =
            atspi_event_listener_register(listener_, "object:state-changed:focused", &error);
        if (error)
            g_error_free(error);
        if (!registered) {
            g_object_unref(listener_);
            listener_ = nullptr;
        }
        following_ = registered && followers_ > 0;
    });
}

void AtspiSecureInputFocus::stopFollowing() {
    if (followers_ == 0 || --followers_ > 0)
        return;
    following_ = false;
    passwordFocused_ = false;
    ++focusGeneration_;
    bus_->queue().async([this] {
        if (!listener_ || followers_ > 0)
            return;
        atspi_event_listener_deregister(listener_, "object:state-changed:focused", nullptr);
        g_object_unref(listener_);
        listener_ = nullptr;
    });
}

void AtspiSecureInputFocus::onFocus(AtspiEvent* event, void* data) {
    auto* self = static_cast<AtspiSecureInputFocus*>(data);
    if (!event)
        return;
    // detail1 is 1 when the source gains the focus; a field losing it ends the blindness
    // only when another element gains it.
    if (event->detail1 == 1 && event->source) {
        // Events may be dispatched on the GUI thread, and the role is a question to the
        // focused program, which may not answer: it is asked on the AT-SPI thread, and the
        // keys stay hidden until it is known. A later focus makes the answer stale.
        self->passwordFocused_ = true;
        const quint64 generation = ++self->focusGeneration_;
        auto* source = static_cast<AtspiAccessible*>(g_object_ref(event->source));
        self->bus_->queue().async([self, source, generation] {
            GError* error = nullptr;
            const AtspiRole role = atspi_accessible_get_role(source, &error);
            g_object_unref(source);
            // Unknown (an error): stay blind rather than guess.
            const bool password = error || role == ATSPI_ROLE_PASSWORD_TEXT;
            if (error)
                g_error_free(error);
            if (self->focusGeneration_ == generation && self->following_)
                self->passwordFocused_ = password;
        });
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}
