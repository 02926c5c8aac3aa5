#pragma once
// Assigns a published field of an editor part: announces the change first and reports it
// after, also for an unchanged value.
template <typename Owner, typename T, typename... Args>
void publishField(Owner* owner, T& field, const T& value, void (Owner::*changed)(Args...)) {
    emit owner->aboutToChange();
    field = value;
    if constexpr (sizeof...(Args) == 0)
        emit(owner->*changed)();
    else
        emit(owner->*changed)(field);
}
