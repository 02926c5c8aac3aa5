#include "platform/linux/AtspiSecureInputFocus.h"

#include "platform/linux/AtspiBus.h"

#include <atspi/atspi.h>

AtspiSecureInputFocus::AtspiSecureInputFocus(std::shared_ptr<AtspiBus> bus) : bus_(std::move(bus)) {}

AtspiSecureInputFocus::~AtspiSecureInputFocus() {
    followers_ = 1;
    stopFollowing();
}

void AtspiSecureInputFocus::startFollowing() {
    if (followers_++ > 0)
        return;
    passwordFocused_ = false;
    if (!bus_->start())
        return;
    listener_ = atspi_event_listener_new(&AtspiSecureInputFocus::onFocus, this, nullptr);
    GError* error = nullptr;
    following_ = atspi_event_listener_register(listener_, "object:state-changed:focused", &error);
    if (error)
        g_error_free(error);
    if (!following_) {
        g_object_unref(listener_);
        listener_ = nullptr;
    }
}

void AtspiSecureInputFocus::stopFollowing() {
    if (followers_ == 0 || --followers_ > 0)
        return;
    if (listener_) {
        atspi_event_listener_deregister(listener_, "object:state-changed:focused", nullptr);
        g_object_unref(listener_);
        listener_ = nullptr;
    }
    following_ = false;
    passwordFocused_ = false;
}

void AtspiSecureInputFocus::onFocus(AtspiEvent* event, void* data) {
    auto* self = static_cast<AtspiSecureInputFocus*>(data);
    if (!event)
        return;
    // detail1 is 1 when the source gains the focus; a field losing it ends the blindness
    // only when another element gains it.
    if (event->detail1 == 1 && event->source) {
        GError* error = nullptr;
        const AtspiRole role = atspi_accessible_get_role(event->source, &error);
        if (error) {
            g_error_free(error);
            // Unknown: stay blind rather than guess.
            self->passwordFocused_ = true;
        } else {
            self->passwordFocused_ = role == ATSPI_ROLE_PASSWORD_TEXT;
        }
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}
