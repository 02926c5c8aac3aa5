#pragma once
// Where synthetic wheel events go: to one process, or through the input system like a
// physical wheel (only while the pointer is over the region).
#include <QtGlobal>
#include <optional>

struct ScrollDelivery {
    // None: through the input system.
    std::optional<qint64> pid;

    static ScrollDelivery hid() { return {}; }
    static ScrollDelivery toProcess(qint64 pid) { return {pid}; }
    bool isHID() const { return !pid.has_value(); }
    bool operator==(const ScrollDelivery&) const = default;
};
