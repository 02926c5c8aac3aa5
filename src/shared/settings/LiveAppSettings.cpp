#include "shared/settings/LiveAppSettings.h"

#include <QCoreApplication>
#include <QThread>

LiveAppSettings::ObservationToken::~ObservationToken() {
    // Removal happens on the main thread; a token released elsewhere posts it there.
    QPointer<LiveAppSettings> owner = owner_;
    const QUuid id = id_;
    if (!owner)
        return;
    if (QThread::currentThread() == owner->thread()) {
        owner->cancel(id);
    } else {
        QMetaObject::invokeMethod(
            owner.data(),
            [owner, id] {
                if (owner)
                    owner->cancel(id);
            },
            Qt::QueuedConnection);
    }
}

LiveAppSettings::LiveAppSettings(const AppSettings& initial, QObject* parent)
    : QObject(parent), settings_(initial) {}

std::shared_ptr<LiveAppSettings::ObservationToken> LiveAppSettings::observe(Handler handler) {
    const QUuid id = QUuid::createUuid();
    observers_.append(Entry{id, std::move(handler)});
    return std::shared_ptr<ObservationToken>(new ObservationToken(id, QPointer<LiveAppSettings>(this)));
}

void LiveAppSettings::update(const AppSettings& settings) {
    if (settings == settings_)
        return;
    settings_ = settings;
    emit settingsChanged(settings_);
    // A copy: handlers registered or released during this pass do not change it.
    const QList<Entry> snapshot = observers_;
    const AppSettings current = settings_;
    for (const Entry& entry : snapshot)
        entry.handler(current);
}

void LiveAppSettings::cancel(const QUuid& id) {
    observers_.removeIf([&](const Entry& entry) { return entry.id == id; });
}
