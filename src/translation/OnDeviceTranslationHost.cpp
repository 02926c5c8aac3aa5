#include "translation/OnDeviceTranslationHost.h"

#include "core/translation/TranslationError.h"
#include "platform/Platform.h"
#include "translation/TranslationDiagnostics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

using TranslationDiagnostics::stage;

OnDeviceTranslationHost::OnDeviceTranslationHost(OnDeviceTranslation* engine, QObject* parent)
    : QObject(parent), engine_(engine) {}

OnDeviceTranslationHost::~OnDeviceTranslationHost() = default;

OnDeviceTranslation& OnDeviceTranslationHost::engine() {
    // Without an engine of its own the host asks the installed platform each time, so it
    // never keeps a backend of services that have ended.
    return engine_ ? *engine_ : Platform::onDeviceTranslation();
}

// The engine connection is made once, when the first job needs it; true when it was made now.
bool OnDeviceTranslationHost::ensureEngine() {
    if (engineReady_)
        return false;
    engine();
    engineReady_ = true;
    return true;
}

void OnDeviceTranslationHost::translate(const QList<Request>& requests, const std::optional<QString>& source,
                                        const QString& target, bool allowsDownloadPrompt,
                                        const TranslationContext& context, AsyncCallback<Responses> done) {
    const auto& run = context.run;
    const Pair pair{source, target};
    stage(run, QStringLiteral("host.slowPath"),
          QStringLiteral("queued: sessions are kept per language pair and served in order"));
    const QUuid id = QUuid::createUuid();

    // The caller's cancellation reaches the host from any thread; the host acts on its own thread.
    CancellationToken cancellation = context.cancellation;
    QPointer<OnDeviceTranslationHost> self(this);
    auto handlerID = std::make_shared<quint64>(0);
    auto continuation = [cancellation, handlerID,
                         done = std::move(done)](AsyncResult<Responses> result) mutable {
        cancellation.removeHandler(*handlerID);
        done(std::move(result));
    };
    pending_.push_back(Job{id, pair, requests, allowsDownloadPrompt, run, std::move(continuation)});
    *handlerID = cancellation.onCancel([self, id] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id] {
                if (self)
                    self->abandon(id);
            },
            Qt::QueuedConnection);
    });

    QElapsedTimer timer;
    timer.start();
    const bool existed = engineReady_;
    ensureEngine();
    if (!run) {
        dispatch();
        return;
    }
    stage(run, QStringLiteral("host.window"),
          existed
              ? QStringLiteral("reused")
              : QStringLiteral("created in %1ms").arg(QString::number(timer.nsecsElapsed() / 1e6, 'f', 0)));
    dispatch();
    stage(run, QStringLiteral("host.dispatched"),
          QStringLiteral("pending=%1 activePair=%2")
              .arg(pending_.size())
              .arg(activePair_ ? QStringLiteral("true") : QStringLiteral("false")));
}

void OnDeviceTranslationHost::dispatch() {
    if (pending_.empty())
        return;
    const Job& head = pending_.front();
    const bool pairChanged = !activePair_ || !(*activePair_ == head.pair);
    // A session task of this generation that is about to start counts as alive.
    const bool taskAlive = liveTaskGeneration_ == generation_ || startingGeneration_ == generation_;
    if (taskAlive && !pairChanged) {
        if (waiter_ && waiter_->generation == generation_) {
            auto waiter = std::make_shared<Waiter>(std::move(*waiter_));
            waiter_.reset();
            auto job = std::make_shared<Job>(std::move(pending_.front()));
            pending_.pop_front();
            resume(waiter, [job] { return std::optional<Job>(std::move(*job)); });
        }
        return;
    }
    activePair_ = head.pair;
    ++generation_;
    if (waiter_) {
        auto waiter = std::make_shared<Waiter>(std::move(*waiter_));
        waiter_.reset();
        resume(waiter, [] { return std::optional<Job>(); });
    }
    startSessionTask(*activePair_, generation_);
}

// A new generation's session: the engine session is made for the pair and its task
// starts from the event loop, as a session of a changed configuration does.
// A waiting session task resumes from the event loop, as a suspended task does.
void OnDeviceTranslationHost::resume(std::shared_ptr<Waiter> waiter,
                                     std::function<std::optional<Job>()> next) {
    QMetaObject::invokeMethod(
        this, [waiter, next] { waiter->continuation(next()); }, Qt::QueuedConnection);
}

// A configuration superseded before its task started never gets one.
void OnDeviceTranslationHost::startSessionTask(const Pair& pair, int generation) {
    QPointer<OnDeviceTranslationHost> self(this);
    startingGeneration_ = generation;
    QMetaObject::invokeMethod(
        this,
        [self, pair, generation] {
            if (!self)
                return;
            if (self->startingGeneration_ == generation)
                self->startingGeneration_.reset();
            if (generation != self->generation_)
                return;
            auto task = std::make_shared<SessionTask>();
            task->generation = generation;
            task->session = self->engine().makeSession(pair.source, pair.target);
            self->liveTaskGeneration_ = generation;
            self->run(task);
        },
        Qt::QueuedConnection);
}

void OnDeviceTranslationHost::run(std::shared_ptr<SessionTask> task) {
    QPointer<OnDeviceTranslationHost> self(this);
    nextJob(task->generation, [self, task](std::optional<Job> next) {
        if (!self)
            return;
        if (!next) {
            self->endTask(task);
            return;
        }
        auto job = std::make_shared<Job>(std::move(*next));
        stage(job->run, QStringLiteral("host.task.session"),
              QStringLiteral("generation=%1").arg(task->generation));
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        task->session->translations(
            job->requests, [self, task, job, timer](OnDeviceTranslationSession::Outcome outcome) {
                if (!self)
                    return;
                const QString ms = QString::number(timer->nsecsElapsed() / 1e6, 'f', 0);
                if (auto* responses = std::get_if<Responses>(&outcome)) {
                    stage(job->run, QStringLiteral("host.translations"),
                          QStringLiteral("%1 response(s) in %2ms").arg(responses->size()).arg(ms));
                    job->continuation(AsyncResult<Responses>::success(*responses));
                    // Served from the event loop, so a long queue does not deepen the stack.
                    QMetaObject::invokeMethod(
                        self,
                        [self, task] {
                            if (self)
                                self->run(task);
                        },
                        Qt::QueuedConnection);
                    return;
                }
                const auto& error = std::get<OnDeviceTranslationError>(outcome);
                stage(job->run, QStringLiteral("host.translations.failed"),
                      QStringLiteral("after %1ms: %2").arg(ms, error.message()));
                job->continuation(AsyncResult<Responses>::failure(error));
                stage(job->run, QStringLiteral("host.session.retired"),
                      QStringLiteral("after an error; the next job gets a fresh one"));
                QMetaObject::invokeMethod(
                    self,
                    [self, task] {
                        if (self)
                            self->endTask(task);
                    },
                    Qt::QueuedConnection);
            });
    });
}

void OnDeviceTranslationHost::endTask(const std::shared_ptr<SessionTask>& task) {
    if (liveTaskGeneration_ == task->generation)
        liveTaskGeneration_.reset();
    // The engine session ends with its task (its pipeline stops).
    task->session.reset();
    if (!pending_.empty())
        dispatch();
}

void OnDeviceTranslationHost::nextJob(int generation, std::function<void(std::optional<Job>)> continuation) {
    if (generation != generation_) {
        continuation(std::nullopt);
        return;
    }
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (activePair_ && it->pair == *activePair_) {
            Job job = std::move(*it);
            pending_.erase(it);
            continuation(std::move(job));
            return;
        }
    }
    // Only jobs of other pairs wait: this session ends so that they get theirs, instead
    // of waiting behind an idle session until their callers give up.
    if (!pending_.empty()) {
        continuation(std::nullopt);
        return;
    }
    waiter_ = Waiter{generation, std::move(continuation)};
}

void OnDeviceTranslationHost::abandon(const QUuid& id) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->id == id) {
            Job job = std::move(*it);
            pending_.erase(it);
            stage(job.run, QStringLiteral("host.abandoned"), QStringLiteral("caller went away"));
            job.continuation(AsyncResult<Responses>::failure(TranslationError::cancelled()));
            return;
        }
    }
}
