#include "platform/PreferencesStore.h"

#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cmath>

PreferencesStore::~PreferencesStore() = default;

std::optional<PreferencesStore::Kind> PreferencesStore::kindOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Double;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::Array;
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    default:
        return std::nullopt;
    }
}

bool PreferencesStore::isNumber(const QVariant& value) {
    const auto kind = kindOf(value);
    return kind == Kind::Bool || kind == Kind::Integer || kind == Kind::Double;
}

void PreferencesStore::registerDefaults(const QVariantMap& values) {
    QMutexLocker lock(&mutex_);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (kindOf(it.value()))
            registered_.insert(it.key(), it.value());
}

std::optional<QVariant> PreferencesStore::objectForKey(const QString& key) const {
    QMutexLocker lock(&mutex_);
    if (auto it = stored_.constFind(key); it != stored_.constEnd())
        return *it;
    if (auto it = registered_.constFind(key); it != registered_.constEnd())
        return *it;
    return std::nullopt;
}

std::optional<QVariant> PreferencesStore::storedObjectForKey(const QString& key) const {
    QMutexLocker lock(&mutex_);
    if (auto it = stored_.constFind(key); it != stored_.constEnd())
        return *it;
    return std::nullopt;
}

bool PreferencesStore::boolForKey(const QString& key) const {
    const auto value = objectForKey(key);
    if (!value || !isNumber(*value))
        return false;
    if (kindOf(*value) == Kind::Double)
        return value->toDouble() != 0.0;
    return value->toLongLong() != 0;
}

qint64 PreferencesStore::integerForKey(const QString& key) const {
    const auto value = objectForKey(key);
    if (!value || !isNumber(*value))
        return 0;
    if (kindOf(*value) == Kind::Double) {
        const double d = value->toDouble();
        // Out-of-range and NaN doubles read as 0 rather than invoking undefined conversion.
        if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18))
            return 0;
        return static_cast<qint64>(d);
    }
    return value->toLongLong();
}

double PreferencesStore::doubleForKey(const QString& key) const {
    const auto value = objectForKey(key);
    if (!value || !isNumber(*value))
        return 0.0;
    return value->toDouble();
}

std::optional<QString> PreferencesStore::stringForKey(const QString& key) const {
    const auto value = objectForKey(key);
    if (!value || kindOf(*value) != Kind::String)
        return std::nullopt;
    return value->toString();
}

std::optional<QByteArray> PreferencesStore::dataForKey(const QString& key) const {
    const auto value = objectForKey(key);
    if (!value || kindOf(*value) != Kind::Data)
        return std::nullopt;
    return value->toByteArray();
}

void PreferencesStore::setBool(const QString& key, bool value) {
    store(key, QVariant(value));
}
void PreferencesStore::setInteger(const QString& key, qint64 value) {
    store(key, QVariant(qlonglong(value)));
}
void PreferencesStore::setDouble(const QString& key, double value) {
    store(key, QVariant(value));
}
void PreferencesStore::setString(const QString& key, const QString& value) {
    store(key, QVariant(value));
}
void PreferencesStore::setData(const QString& key, const QByteArray& value) {
    store(key, QVariant(value));
}

void PreferencesStore::setObject(const QString& key, const QVariant& value) {
    if (!kindOf(value))
        return;
    store(key, value);
}

void PreferencesStore::removeObject(const QString& key) {
    {
        QMutexLocker lock(&mutex_);
        if (stored_.remove(key) == 0)
            return;
        dirty_ = true;
    }
    scheduleSave();
}

QStringList PreferencesStore::storedKeys() const {
    QMutexLocker lock(&mutex_);
    return stored_.keys();
}

void PreferencesStore::store(const QString& key, const QVariant& value) {
    {
        QMutexLocker lock(&mutex_);
        stored_.insert(key, value);
        dirty_ = true;
    }
    scheduleSave();
}

void PreferencesStore::adoptStoredValues(const QVariantMap& values) {
    QMutexLocker lock(&mutex_);
    stored_ = values;
    dirty_ = false;
}

void PreferencesStore::setSaveDelay(double seconds, Scheduler* scheduler) {
    QMutexLocker lock(&mutex_);
    saveDelaySeconds_ = seconds;
    scheduler_ = scheduler;
}

void PreferencesStore::scheduleSave() {
    {
        QMutexLocker lock(&mutex_);
        if (saveScheduled_)
            return;
        saveScheduled_ = true;
    }
    if (!QCoreApplication::instance() || !thread()->eventDispatcher()) {
        synchronize();
    } else if (QThread::currentThread() == thread()) {
        startSaveTimer();
    } else {
        QMetaObject::invokeMethod(this, &PreferencesStore::startSaveTimer, Qt::QueuedConnection);
    }
}

void PreferencesStore::startSaveTimer() {
    if (!flushesAtQuit_) {
        flushesAtQuit_ = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &PreferencesStore::synchronize);
    }
    quint64 generation = 0;
    double delay = 0;
    Scheduler* scheduler = nullptr;
    {
        QMutexLocker lock(&mutex_);
        generation = saveGeneration_;
        delay = saveDelaySeconds_;
        scheduler = scheduler_;
    }
    QPointer<PreferencesStore> self(this);
    auto due = [self, generation] {
        if (!self)
            return;
        {
            QMutexLocker lock(&self->mutex_);
            if (generation != self->saveGeneration_)
                return;
        }
        self->synchronize();
    };
    if (!(delay > 0))
        QMetaObject::invokeMethod(this, due, Qt::QueuedConnection);
    else if (scheduler)
        scheduler->schedule(delay, due);
    else
        QTimer::singleShot(std::chrono::milliseconds(std::lround(delay * 1000.0)), this, due);
}

void PreferencesStore::synchronize() {
    QVariantMap snapshot;
    {
        QMutexLocker lock(&mutex_);
        saveScheduled_ = false;
        ++saveGeneration_;
        if (!dirty_)
            return;
        dirty_ = false;
        snapshot = stored_;
    }
    if (!persist(snapshot)) {
        QMutexLocker lock(&mutex_);
        dirty_ = true;
    }
}
