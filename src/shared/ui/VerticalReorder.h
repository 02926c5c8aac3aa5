#pragma once
// Reordering the rows of a vertical list by dragging a row's grip: the dragged row
// follows the pointer, the rows it passes slide out of its way by its height, and the
// owner is told once, at the end, which row moved where.
#include <QMap>
#include <QString>
#include <optional>

struct VerticalReorder {
    struct Session {
        int startIndex = 0;
        int targetIndex = 0;
        // Vertical distance from the start, negative upwards.
        double translation = 0;

        bool operator==(const Session&) const = default;
    };

    // The name of the list's coordinate space, in which translations are measured.
    static inline const QString coordinateSpace = QStringLiteral("tovra.verticalReorder");
    static constexpr double minimumDragDistance = 2;

    std::optional<Session> session;
    // Measured height of each row, by index.
    QMap<int, double> heights;

    bool operator==(const VerticalReorder&) const = default;

    // Recomputes where the dragged row would land for the translation; nothing without a session.
    void update(double translation, int count);
    // The vertical offset at which the row is drawn now.
    double offset(int index) const;

    // Rows report their heights as maps; a later report wins for a row present in both.
    static QMap<int, double> mergeHeights(QMap<int, double> earlier, const QMap<int, double>& later);
};
