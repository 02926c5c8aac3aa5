#pragma once
#include <QMutex>
#include <QObject>
#include <QVariant>
#include <optional>

class Scheduler;

// The preferences store: a typed key-value store with a registration domain.
//
// Values keep their kind: bool, 64-bit integer, double, string, data, array
// (QVariantList) and dictionary (QVariantMap). Registered values answer reads when
// nothing is stored and are never written. Numeric reads convert between bool,
// integer and double (a stored number is a number), but never parse strings.
// Safe to use from any thread; persistence is coalesced onto the owning thread, and
// changes still waiting are written at synchronize(), when the application is about to
// quit, and by the store's destructor.
class PreferencesStore : public QObject {
    Q_OBJECT
public:
    enum class Kind { Bool, Integer, Double, String, Data, Array, Dictionary };

    ~PreferencesStore() override;

    void registerDefaults(const QVariantMap& values);

    // The stored value, else the registered one.
    std::optional<QVariant> objectForKey(const QString& key) const;
    // Only what the user's store holds (no registration domain).
    std::optional<QVariant> storedObjectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    // Arrays and dictionaries, or any of the kinds above. Unsupported kinds are ignored.
    void setObject(const QString& key, const QVariant& value);
    void removeObject(const QString& key);

    QStringList storedKeys() const;
    // Writes pending changes now.
    void synchronize();

    static std::optional<Kind> kindOf(const QVariant& value);
    static bool isNumber(const QVariant& value);

protected:
    PreferencesStore() = default;
    // A save waits this long after the first unsaved change, so that a burst of changes (a
    // slider being dragged) costs one write; 0 saves on the next turn of the event loop.
    // `scheduler` times the wait; a QTimer does when it is null.
    void setSaveDelay(double seconds, Scheduler* scheduler = nullptr);
    // Replaces the stored values without scheduling a save (initial load).
    void adoptStoredValues(const QVariantMap& values);
    // Persists a snapshot of the stored values; true on success.
    virtual bool persist(const QVariantMap& values) = 0;

private:
    void store(const QString& key, const QVariant& value);
    void scheduleSave();
    // On the owning thread.
    void startSaveTimer();

    mutable QMutex mutex_;
    QVariantMap stored_;
    QVariantMap registered_;
    bool dirty_ = false;
    bool saveScheduled_ = false;
    // Moves on at each save, so that a wait begun before it does not save again.
    quint64 saveGeneration_ = 0;
    double saveDelaySeconds_ = 0;
    Scheduler* scheduler_ = nullptr;
    bool flushesAtQuit_ = false;
};
