#pragma once
#include "shared/settings/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>

// The program's current copy of the settings, for features that react while they are
// on screen; the composition root owns it. Main thread only.
class LiveAppSettings : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppSettings&)>;

    // Removes its observer when the last reference goes away; holds the settings
    // object weakly, so a token never keeps it alive.
    class ObservationToken {
    public:
        ~ObservationToken();
        ObservationToken(const ObservationToken&) = delete;
        ObservationToken& operator=(const ObservationToken&) = delete;

    private:
        friend class LiveAppSettings;
        ObservationToken(QUuid id, QPointer<LiveAppSettings> owner) : id_(id), owner_(std::move(owner)) {}
        QUuid id_;
        QPointer<LiveAppSettings> owner_;
    };

    // The composition root makes the program's one, from the stored settings; this
    // instance never touches the store itself.
    explicit LiveAppSettings(const AppSettings& initial, QObject* parent = nullptr);

    const AppSettings& settings() const { return settings_; }
    // The handler is first called at the next update that changes the value.
    [[nodiscard]] std::shared_ptr<ObservationToken> observe(Handler handler);
    void update(const AppSettings& settings);

    qsizetype observerCount() const { return observers_.size(); }

signals:
    void settingsChanged(const AppSettings& settings);

private:
    struct Entry {
        QUuid id;
        Handler handler;
    };
    void cancel(const QUuid& id);

    AppSettings settings_;
    QList<Entry> observers_;
};
