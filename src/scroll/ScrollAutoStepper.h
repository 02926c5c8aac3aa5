#pragma once
// The arithmetic of automatic scrolling: how many wheel lines a step posts, what a step's
// outcome teaches about the view, and where the wheel events of a step go.
#include "scroll/ScrollDelivery.h"

#include <QList>
#include <optional>

// What is known of the process the view belongs to; kept for the whole session.
struct ScrollTargetKnowledge {
    // Events posted to the process do not scroll the view, or are known to do.
    bool deaf = false;
    bool proven = false;
    // Steps posted to it alone that moved nothing before it was proven.
    int silentNudges = 0;
};

struct ScrollAutoStepper {
    enum class Outcome {
        // Size the next step and go on.
        next,
        // The end of the document: deliver the capture.
        reachedBottom,
        // The view does not react, or the overlap is lost for good: scroll by hand.
        manual,
    };

    static constexpr int maxLinesPerStep = 300;
    // A step that moved fewer rows counts as no movement.
    static constexpr int minimumMovement = 3;
    // A scroll bar this far down counts as the end.
    static constexpr double bottomProgress = 0.995;

    double fraction;
    double pxPerLine = 0;
    int cleanStreak = 0;
    int failedSteps = 0;
    int zeroSteps = 0;
    bool calibrationRetried = false;

    ScrollAutoStepper();

    // Wheel lines of the next step for frames `frameHeight` pixels high.
    int linesFor(int frameHeight) const;
    // A step of `lines` whose frame was placed `delta` rows further (positive: down).
    // `deliveredToPID`: the step reached the view only through its process.
    Outcome placed(int delta, int lines, int frameHeight, bool deliveredToPID, ScrollTargetKnowledge& target,
                   std::optional<double> progress);
    // A step whose frame could not be placed; `recovered` tells whether scrolling back found
    // the overlap again.
    Outcome unplaced(bool recovered);

    // The lines scrolled back, chunk by chunk, to find a lost overlap after a step of
    // `lastStepLines`: one and a half steps (at least one line), five lines at a time.
    static QList<int> recoveryChunks(int lastStepLines);
    // Where one chunk goes when the pointer is not forced onto the region: through the
    // input system while the pointer is over the region, else to the view's process unless
    // it is deaf; none when the pointer must first come over the region.
    static std::optional<ScrollDelivery> stepDelivery(bool pointerInRegion, std::optional<qint64> targetPID,
                                                      bool pidDeaf);
};
