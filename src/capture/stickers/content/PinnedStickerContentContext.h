#pragma once
// The services a sticker's content views use, from the composition root.
class ApplicationIcons;
class Scheduler;
class Screens;

struct PinnedStickerContentContext {
    Scheduler& scheduler;
    const Screens& screens;
    const ApplicationIcons& applicationIcons;
};
