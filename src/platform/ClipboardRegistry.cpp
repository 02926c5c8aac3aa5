#include "platform/ClipboardRegistry.h"

#include "platform/SystemLog.h"
#include "platform/linux/QtClipboardPasteboard.h"

#include <QGuiApplication>

namespace {

// Never destroyed at exit: the clipboard may still hold writers that outlive the
// application object.
Pasteboard*& slot() {
    static Pasteboard* instance = nullptr;
    return instance;
}

} // namespace

Pasteboard& Platform::generalPasteboard() {
    Pasteboard*& instance = slot();
    if (!instance) {
        auto* pasteboard = new QtClipboardPasteboard(
            qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr);
        if (const auto reason = pasteboard->unavailableReason())
            consoleLine(QStringLiteral("clipboard unavailable: ") + *reason);
        instance = pasteboard;
    }
    return *instance;
}

void Platform::setGeneralPasteboard(std::unique_ptr<Pasteboard> pasteboard) {
    delete slot();
    slot() = pasteboard.release();
}
