#include "scroll/ScrollAutoStepper.h"

#include "scroll/ScrollAutoTuning.h"

#include <algorithm>
#include <cmath>

ScrollAutoStepper::ScrollAutoStepper() : fraction(ScrollAutoTuning::stepFraction) {}

int ScrollAutoStepper::linesFor(int frameHeight) const {
    if (pxPerLine <= 0)
        return calibrationRetried ? ScrollAutoTuning::calibrationRetryLines
                                  : ScrollAutoTuning::calibrationLines;
    const double lines = std::round(fraction * frameHeight / pxPerLine);
    if (!std::isfinite(lines))
        return 1;
    return int(std::clamp(lines, 1.0, double(maxLinesPerStep)));
}

ScrollAutoStepper::Outcome ScrollAutoStepper::placed(int delta, int lines, int frameHeight,
                                                     bool deliveredToPID, ScrollTargetKnowledge& target,
                                                     std::optional<double> progress) {
    if (delta < minimumMovement) {
        if (deliveredToPID && !target.proven) {
            // The process may simply ignore posted events: after two silent steps the
            // events go through the input system instead. The same step is sized again.
            if (++target.silentNudges > 1)
                target.deaf = true;
            return Outcome::next;
        }
        if (pxPerLine > 0) {
            if (zeroSteps >= ScrollAutoTuning::bottomZeroSteps - 1 ||
                (progress && *progress >= bottomProgress))
                return Outcome::reachedBottom;
            zeroSteps = 1;
            return Outcome::next;
        }
        if (calibrationRetried)
            return Outcome::manual;
        calibrationRetried = true;
        return Outcome::next;
    }
    if (deliveredToPID)
        target.proven = true;
    const double measured = double(delta) / std::max(lines, 1);
    const double candidate = pxPerLine <= 0 ? measured : 0.7 * pxPerLine + 0.3 * measured;
    if (measured >= ScrollAutoTuning::pxPerLineMin && measured <= ScrollAutoTuning::pxPerLineMax)
        pxPerLine = candidate;
    if (delta <= ScrollAutoTuning::thinOverlapFraction * frameHeight) {
        if (++cleanStreak >= ScrollAutoTuning::cleanStreakToGrow) {
            fraction = std::min(fraction + ScrollAutoTuning::fractionGrowStep, ScrollAutoTuning::maxFraction);
            cleanStreak = 0;
        }
    } else {
        fraction = std::max(fraction * ScrollAutoTuning::overshootShrink, ScrollAutoTuning::minFraction);
        cleanStreak = 0;
    }
    failedSteps = 0;
    zeroSteps = 0;
    calibrationRetried = false;
    return Outcome::next;
}

ScrollAutoStepper::Outcome ScrollAutoStepper::unplaced(bool recovered) {
    Outcome outcome = Outcome::next;
    if (recovered) {
        failedSteps = 0;
    } else if (++failedSteps >= ScrollAutoTuning::maxFailedSteps) {
        outcome = Outcome::manual;
    }
    fraction = std::max(fraction * ScrollAutoTuning::overshootShrink, ScrollAutoTuning::minFraction);
    cleanStreak = 0;
    return outcome;
}

QList<int> ScrollAutoStepper::recoveryChunks(int lastStepLines) {
    const int n = std::max(lastStepLines, 1);
    const int total = int(n * ScrollAutoTuning::recoveryUndoFactor);
    QList<int> chunks;
    for (int done = 0; done < total;) {
        const int chunk = std::min(total - done, ScrollAutoTuning::chunkLines);
        chunks.append(chunk);
        done += chunk;
    }
    return chunks;
}

std::optional<ScrollDelivery> ScrollAutoStepper::stepDelivery(bool pointerInRegion,
                                                              std::optional<qint64> targetPID, bool pidDeaf) {
    if (pointerInRegion)
        return ScrollDelivery::hid();
    if (targetPID && !pidDeaf)
        return ScrollDelivery::toProcess(*targetPID);
    return std::nullopt;
}
