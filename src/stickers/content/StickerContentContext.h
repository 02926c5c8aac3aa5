#pragma once
// The services a sticker's content views use, from the composition root.
#include <QString>
#include <functional>

class ApplicationIcons;
class Clipboard;
class QUrl;
class Scheduler;
class Screens;

struct StickerContentContext {
    Scheduler& scheduler;
    const Screens& screens;
    const ApplicationIcons& applicationIcons;
    Clipboard& clipboard;
    // Opens a web address in the browser (a link card's address); unset, nothing opens.
    std::function<void(const QUrl&)> openURL = {};
    // The program's cache folder (link cards keep what they fetch there); empty, no disk cache.
    QString cacheFolder = {};
    // Whether link cards fetch their page's title and icon (the program does; tests choose).
    bool fetchesLinkPreviews = false;
};
