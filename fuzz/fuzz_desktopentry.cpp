// Random bytes as a desktop entry (a file any installed package or user may write): the
// name and window class read for the active application, and the icon key.
#include "FuzzSupport.h"
#include "platform/linux/XcbActiveApplications.h"
#include "platform/linux/XdgApplicationIcons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents = FuzzSupport::bytes(data, size);
    const auto entry = XcbActiveApplications::parseDesktopEntry(contents);
    FUZZ_CHECK(!entry.name || (!entry.name->isEmpty() && !entry.name->contains(u'\n')));
    FUZZ_CHECK(!entry.startupWMClass || !entry.startupWMClass->isEmpty());
    if (const auto icon = XdgApplicationIcons::desktopEntryIcon(contents))
        FUZZ_CHECK(!icon->isEmpty() && !icon->contains(u'\n'));
    // WM_CLASS comes from any X client: two NUL-terminated strings, or anything else.
    if (const auto part = XcbActiveApplications::classPart(contents))
        FUZZ_CHECK(!part->contains(QChar(0)));
    return 0;
}
