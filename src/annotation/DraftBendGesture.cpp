#include "annotation/DraftBendGesture.h"
#include "annotation/AnnotationMath.h"
#include "annotation/DraftBend.h"
#include "annotation/SegmentCurve.h"
#include <cmath>

void DraftBendGesture::reset(const QPointF& point) {
    path = {point};
    side.reset();
    locked = false;
    released = false;
    maxLength = 0;
    ratio.reset();
}

double DraftBendGesture::update(const QPointF& from, const QPointF& to, const QPointF& current) {
    using namespace SegmentCurve;
    path.append(current);
    const double length = AnnotationMath::distance(from, to);
    double longest = maxLength;

    // Retraction: the chord pulled well back restarts the gesture completely.
    if (length < longest / 2 && longest - length > retractionSlack) {
        path = {current};
        side.reset();
        locked = false;
        released = false;
        ratio.reset();
        maxLength = length;
        return 0;
    }
    if (released && !side) {
        path = {current};
        ratio.reset();
        maxLength = std::max(longest, length);
        return 0;
    }

    double needed;
    if (length >= bendDirectionThreshold) {
        locked = true;
        needed = bendReEngageDeviation;
    } else {
        if (locked) { // dropped back below the threshold: track afresh
            path = {current};
            side.reset();
            maxLength = length;
            longest = length;
        }
        locked = false;
        needed = released ? bendReEngageDeviation : bendMinDeviation;
    }

    const std::optional<double> deviation = pathBendOffset(from, to, path, needed);
    const DraftBend::Decision decision = DraftBend::decide(deviation, side);
    if (decision.side) {
        // From the threshold on a committed bend keeps its ratio and scales with the chord.
        if (!(length >= bendDirectionThreshold && side)) {
            const double limit = maxBendRatio * length;
            ratio = std::min(std::max(*decision.offset, -limit), limit) / length;
        }
        side = decision.side;
        maxLength = std::max(longest, length);
        return length * ratio.value_or(0);
    }

    if (side) {
        path = {current};
        released = true;
    }
    side.reset();
    ratio.reset();
    maxLength = std::max(longest, length);
    return 0;
}

bool operator==(const DraftBendGesture& a, const DraftBendGesture& b) {
    return AnnotationMath::samePoints(a.path, b.path) && a.side == b.side && a.locked == b.locked &&
           a.released == b.released && a.maxLength == b.maxLength && a.ratio == b.ratio;
}
