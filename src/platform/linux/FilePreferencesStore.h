#pragma once
#include "platform/PreferencesStore.h"

// Preferences kept in one JSON file whose values carry their kind, written
// atomically. A file that cannot be read or parsed is moved aside under a dated
// name (never destroyed) and the store starts empty; a single value of an unknown kind
// or a bad type is skipped with a log line naming its key, and the other keys are kept. The file is written
// at most `saveDelaySeconds` after a change, once for all changes made meanwhile.
class FilePreferencesStore final : public PreferencesStore {
public:
    static constexpr double saveDelaySeconds = 0.25;

    // `scheduler` times the writes; a QTimer does when it is null.
    explicit FilePreferencesStore(const QString& filePath, Scheduler* scheduler = nullptr);
    ~FilePreferencesStore() override;

    QString filePath() const { return filePath_; }
    // Where an unreadable file was moved at load; empty when none was.
    QString setAsidePath() const { return setAsidePath_; }

    static QByteArray encode(const QVariantMap& values);
    // None when the file as a whole is not ours; values that cannot be read are left out.
    static std::optional<QVariantMap> decode(const QByteArray& bytes);

protected:
    bool persist(const QVariantMap& values) override;

private:
    void load();

    QString filePath_;
    QString setAsidePath_;
    bool unreadableInPlace_ = false;
};
