#pragma once
#include "core/translation/TranslationProviding.h"
#include "platform/OnDeviceTranslation.h"

#include <QObject>
#include <QUuid>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Runs every on-device translation. Callers hand it a batch and wait; it serves the
// jobs one after another with one engine session per language pair and generation,
// reuses a session for consecutive jobs of its pair, starts a new generation when the
// pair changes, retires a session after an error, and fails a job whose caller went
// away while it waited. The composition root makes the one host of the process; main thread.
class OnDeviceTranslationHost : public QObject {
    Q_OBJECT
public:
    using Request = OnDeviceTranslationSession::Request;
    using Response = OnDeviceTranslationSession::Response;
    using Responses = QList<Response>;

    struct Pair {
        std::optional<QString> source;
        QString target;

        bool operator==(const Pair&) const = default;
    };

    // The engine is the platform's unless one is given.
    explicit OnDeviceTranslationHost(OnDeviceTranslation* engine = nullptr, QObject* parent = nullptr);
    ~OnDeviceTranslationHost() override;

    // Completes with the engine's responses or its error unchanged, or with
    // TranslationError::cancelled when the context is cancelled while the job still waits.
    void translate(const QList<Request>& requests, const std::optional<QString>& source,
                   const QString& target, bool allowsDownloadPrompt, const TranslationContext& context,
                   AsyncCallback<Responses> done);

    int generation() const { return generation_; }
    std::optional<Pair> activePair() const { return activePair_; }
    qsizetype pendingCount() const { return static_cast<qsizetype>(pending_.size()); }
    bool hasWaiter() const { return waiter_.has_value(); }
    std::optional<int> liveTaskGeneration() const { return liveTaskGeneration_; }

private:
    struct Job {
        QUuid id;
        Pair pair;
        QList<Request> requests;
        bool allowsDownloadPrompt = false;
        std::shared_ptr<TranslationDiagnostics::Run> run;
        AsyncCallback<Responses> continuation;
    };
    struct SessionTask {
        int generation = 0;
        std::unique_ptr<OnDeviceTranslationSession> session;
    };
    struct Waiter {
        int generation = 0;
        std::function<void(std::optional<Job>)> continuation;
    };

    OnDeviceTranslation& engine();
    bool ensureEngine();
    void dispatch();
    void startSessionTask(const Pair& pair, int generation);
    void run(std::shared_ptr<SessionTask> task);
    void endTask(const std::shared_ptr<SessionTask>& task);
    void resume(std::shared_ptr<Waiter> waiter, std::function<std::optional<Job>()> next);
    void nextJob(int generation, std::function<void(std::optional<Job>)> continuation);
    void abandon(const QUuid& id);

    OnDeviceTranslation* engine_;
    bool engineReady_ = false;
    std::deque<Job> pending_;
    std::optional<Pair> activePair_;
    int generation_ = 0;
    std::optional<Waiter> waiter_;
    std::optional<int> liveTaskGeneration_;
    std::optional<int> startingGeneration_;
};
