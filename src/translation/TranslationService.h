#pragma once
#include "core/translation/TranslationCache.h"
#include "core/translation/TranslationError.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "core/translation/TranslationProviding.h"
#include "platform/Scheduler.h"
#include "translation/TranslationDiagnostics.h"

#include <QMutex>
#include <QObject>

class TranslationEnvironment;

// The one front end of every translation: chooses the provider and its engine, works
// out the language pair, answers what it can from its cache, calls the engine under a
// time limit and records the run in the history when asked to. Lives on the main thread;
// the composition root makes one over its translation environment.
class TranslationService : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        QList<TranslationResult> results;
        TranslationLanguagePair pair;
        QString engineName;
        QString providerID;

        bool operator==(const Outcome&) const = default;
    };

    struct Options {
        // None: the provider for new translations.
        std::optional<TranslationProviderConfiguration> configuration;
        // The text to detect the source language from; none: the requests' texts.
        std::optional<QString> detectionSample;
        std::optional<QString> target;
        // The user started the run (the on-device engine may then offer a download).
        bool userInitiated = false;
        bool records = false;
        TranslationProviding::PartialCallback onPartial;
        // The diagnostics run of the job; none writes no stages.
        TranslationDiagnostics::RunPointer run;
    };

    static constexpr double engineTimeout = 180;
    static constexpr double onDeviceTimeout = 15;
    static constexpr int cacheCapacity = 256;

    // The environment must outlive the service.
    explicit TranslationService(TranslationEnvironment& environment);

    // The preferences, engines and history the service reads.
    TranslationEnvironment& environment() const { return environment_; }

    // Completes on the main thread, after the call has returned.
    void translate(const QList<TranslationRequest>& requests, const Options& options,
                   AsyncCallback<Outcome> done);
    // One text as the request "0"; the options' detection sample is not used.
    void translate(const QString& text, const Options& options, AsyncCallback<Outcome> done);

    void clearCache();
    const TranslationCache& cache() const { return cache_; }

    std::optional<QString> sessionTargetOverride() const { return sessionTargetOverride_; }
    void setSessionTargetOverride(const std::optional<QString>& target) { sessionTargetOverride_ = target; }

    // Runs the operation and completes with its result, or with the time-out error when it
    // takes longer than the given seconds; the operation's token is then cancelled and a
    // late result is dropped.
    template <typename T>
    static void withTimeout(double seconds,
                            std::function<void(const CancellationToken&, AsyncCallback<T>)> operation,
                            AsyncCallback<T> done);

private:
    void finish(AsyncCallback<Outcome> done, AsyncResult<Outcome> result);
    void fail(AsyncCallback<Outcome> done, const TranslationError& error);
    void record(const Outcome& outcome, const QString& engineName);
    static TranslationError timeoutError();

    TranslationEnvironment& environment_;
    std::optional<QString> sessionTargetOverride_;
    TranslationCache cache_{cacheCapacity};
};

template <typename T>
void TranslationService::withTimeout(
    double seconds, std::function<void(const CancellationToken&, AsyncCallback<T>)> operation,
    AsyncCallback<T> done) {
    // Whoever claims first completes the caller; the other drops its value.
    struct ResumeOnce {
        QMutex lock;
        bool done = false;
        bool claim() {
            QMutexLocker locker(&lock);
            const bool won = !done;
            done = true;
            return won;
        }
    };
    auto guard = std::make_shared<ResumeOnce>();
    auto callback = std::make_shared<AsyncCallback<T>>(std::move(done));
    CancellationToken token;
    ScheduledWork timer =
        Platform::scheduler().schedule(std::max(seconds, 0.0), [guard, callback, token]() mutable {
            if (guard->claim())
                (*callback)(AsyncResult<T>::failure(timeoutError()));
            token.cancel();
        });
    // An operation that ends first stops the timer, which would otherwise hold the
    // caller's state until it fires.
    operation(token, [guard, callback, timer](AsyncResult<T> result) mutable {
        timer.cancel();
        if (guard->claim())
            (*callback)(std::move(result));
    });
}
