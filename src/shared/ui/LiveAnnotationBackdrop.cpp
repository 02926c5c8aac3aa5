#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QColor>

namespace LiveAnnotationBackdrops {

QString symbol(LiveAnnotationBackdrop backdrop) {
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
        return QStringLiteral("square.dashed");
    case LiveAnnotationBackdrop::dim:
        return QStringLiteral("square.fill.on.square.fill");
    case LiveAnnotationBackdrop::whiteboard:
        return QStringLiteral("square");
    case LiveAnnotationBackdrop::blackboard:
        return QStringLiteral("square.fill");
    }
    return {};
}

double opacity(LiveAnnotationBackdrop backdrop) {
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
        return 0;
    case LiveAnnotationBackdrop::dim:
        return 0.45;
    case LiveAnnotationBackdrop::whiteboard:
    case LiveAnnotationBackdrop::blackboard:
        return 1;
    }
    return 0;
}

bool isOpaque(LiveAnnotationBackdrop backdrop) {
    return backdrop == LiveAnnotationBackdrop::whiteboard || backdrop == LiveAnnotationBackdrop::blackboard;
}

LiveAnnotationBackdrop nextInCycle(LiveAnnotationBackdrop backdrop) {
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
    case LiveAnnotationBackdrop::dim:
        return LiveAnnotationBackdrop::whiteboard;
    case LiveAnnotationBackdrop::whiteboard:
        return LiveAnnotationBackdrop::blackboard;
    case LiveAnnotationBackdrop::blackboard:
        return LiveAnnotationBackdrop::none;
    }
    return LiveAnnotationBackdrop::none;
}

QColor fillColor(LiveAnnotationBackdrop backdrop) {
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
        return Qt::transparent;
    case LiveAnnotationBackdrop::dim:
        return QColor::fromRgbF(0, 0, 0, 0.45f);
    case LiveAnnotationBackdrop::whiteboard:
        return QColor::fromRgbF(0.97f, 0.97f, 0.97f, 1);
    case LiveAnnotationBackdrop::blackboard:
        return QColor::fromRgbF(0.11f, 0.11f, 0.11f, 1);
    }
    return Qt::transparent;
}

} // namespace LiveAnnotationBackdrops
