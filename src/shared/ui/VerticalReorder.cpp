#include "shared/ui/VerticalReorder.h"

#include <cmath>

void VerticalReorder::update(double translation, int count) {
    if (!session)
        return;
    const int start = session->startIndex;
    int target = start;
    if (count >= 1 && start >= 0 && start < count) {
        const int step = translation < 0 ? -1 : 1;
        auto inRange = [count](int i) { return i >= 0 && i < count; };
        if (inRange(start + step)) {
            double remaining = std::abs(translation);
            while (true) {
                if (heights.isEmpty() || !heights.contains(target + step))
                    break;
                const double neighbour = heights.value(target + step);
                const double half = neighbour / 2;
                if (!(half > 0 && half <= remaining))
                    break;
                target += step;
                remaining -= neighbour;
                if (!inRange(target + step))
                    break;
            }
        }
    }
    session = Session{start, target, translation};
}

double VerticalReorder::offset(int index) const {
    if (!session)
        return 0;
    const Session& s = *session;
    if (index == s.startIndex)
        return s.translation;
    const double h = heights.value(s.startIndex, 0);
    if (s.startIndex < s.targetIndex && index > s.startIndex && index <= s.targetIndex)
        return -h;
    if (s.targetIndex < s.startIndex && index >= s.targetIndex && index < s.startIndex)
        return h;
    return 0;
}

QMap<int, double> VerticalReorder::mergeHeights(QMap<int, double> earlier, const QMap<int, double>& later) {
    for (auto it = later.cbegin(); it != later.cend(); ++it)
        earlier.insert(it.key(), it.value());
    return earlier;
}
