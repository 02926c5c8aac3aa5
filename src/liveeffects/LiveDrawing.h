#pragma once
// How live ink takes the pointer, the same for every host that draws on the live screen
// (drawing over a recording, presentation mode): clicks go through to the programs below,
// drawing lasts while the draw modifier is held, or drawing is switched on until switched off.
enum class LiveDrawing { off, held, latched };

constexpr bool isDrawing(LiveDrawing drawing) {
    return drawing != LiveDrawing::off;
}
