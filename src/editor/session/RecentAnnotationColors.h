#pragma once
// The custom colours the user settled on, newest first, kept across runs under
// "annotationRecentColors" as an array of [red, green, blue] triples. A colour noted
// while the user is still dragging through the colour panel is only recorded once the
// choice has rested for `commitDelaySeconds`.
#include "annotation/RGBAColor.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>

class RecentAnnotationColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<RGBAColor> colors READ colors NOTIFY colorsChanged)
public:
    static constexpr int capacity = 4;
    static constexpr double commitDelaySeconds = 0.8;
    static inline const QString defaultsKey = QStringLiteral("annotationRecentColors");

    // The process-wide list, loaded from the preferences on first use.
    static RecentAnnotationColors& shared();

    // A list loaded from the installed preferences now; it writes back to them.
    explicit RecentAnnotationColors(QObject* parent = nullptr);
    ~RecentAnnotationColors() override;

    QList<RGBAColor> colors() const { return colors_; }

    // Records the colour `commitDelaySeconds` from now, unless another is noted first.
    void noteUse(const RGBAColor& color);
    bool hasPendingCommit() const {
        return commitWork_.isValid() && !commitWork_.isCancelled() && !commitWork_.hasRun();
    }

    // The stored list: empty when the value is missing or not an array of number lists.
    // Lists shorter than three numbers and triples with a number that is not finite are
    // skipped; components are clamped to 0...1; alpha is 1.
    static QList<RGBAColor> load();

signals:
    void colorsChanged();

private:
    void commit(const RGBAColor& color);
    void save() const;

    QList<RGBAColor> colors_;
    ScheduledWork commitWork_;
};
