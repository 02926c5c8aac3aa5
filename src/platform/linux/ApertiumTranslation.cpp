#include "platform/linux/ApertiumTranslation.h"

#include "platform/linux/ApertiumPairs.h"

#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString normalizedCode(const QString& code) {
    QString unified = code;
    unified.replace(u'_', u'-');
    return unified.split(u'-', Qt::SkipEmptyParts).value(0).toLower();
}

// A session that cannot translate: every batch fails with the same error.
class FailingSession final : public OnDeviceTranslationSession {
public:
    explicit FailingSession(OnDeviceTranslationError error) : error_(std::move(error)) {}
    void translations(const QList<Request>&, std::function<void(Outcome)> done) override {
        // Answer from the event loop, as a working session does.
        QTimer::singleShot(0, [error = error_, done = std::move(done)] { done(error); });
    }

private:
    OnDeviceTranslationError error_;
};

// Translates the texts of a batch one after another through one translator.
template <typename Translator> class ApertiumSession final : public OnDeviceTranslationSession {
public:
    ApertiumSession(std::unique_ptr<Translator> translator, QString source, QString target)
        : translator_(std::move(translator)), source_(std::move(source)), target_(std::move(target)) {}

    void translations(const QList<Request>& requests, std::function<void(Outcome)> done) override {
        auto batch = std::make_shared<Batch>(Batch{requests, {}, std::move(done)});
        next(batch);
    }

private:
    struct Batch {
        QList<Request> requests;
        QList<Response> responses;
        std::function<void(Outcome)> done;
    };

    void next(const std::shared_ptr<Batch>& batch) {
        if (batch->responses.size() == batch->requests.size()) {
            auto done = std::move(batch->done);
            done(batch->responses);
            return;
        }
        const Request request = batch->requests.at(batch->responses.size());
        QPointer<Translator> translator(translator_.get());
        translator_->translate(request.sourceText, [this, translator, batch,
                                                    request](std::optional<QString> text, QString failure) {
            if (!translator)
                return;
            if (!text) {
                auto done = std::move(batch->done);
                done(OnDeviceTranslationError(OnDeviceTranslationError::Kind::other, failure));
                return;
            }
            batch->responses.append({request.clientIdentifier, request.sourceText,
                                     ApertiumPipeline::withSourceIndents(request.sourceText, *text), source_,
                                     target_});
            next(batch);
        });
    }

    std::unique_ptr<Translator> translator_;
    QString source_;
    QString target_;
};

// The engine side of a session: lives on the worker thread, makes the translator
// there on first use (which may wait for Apertium's mode tool) and stops its processes
// there when it goes.
class WorkerSession final : public QObject {
public:
    using Factory = std::function<std::unique_ptr<OnDeviceTranslationSession>()>;

    explicit WorkerSession(Factory factory) : factory_(std::move(factory)) {}

    void translations(const QList<OnDeviceTranslationSession::Request>& requests,
                      std::function<void(OnDeviceTranslationSession::Outcome)> done) {
        if (!session_)
            session_ = factory_();
        session_->translations(requests, std::move(done));
    }

private:
    Factory factory_;
    std::unique_ptr<OnDeviceTranslationSession> session_;
};

// The session the main thread holds: hands each batch to the worker and takes the
// outcome back through the main thread's event loop.
class ThreadedSession final : public OnDeviceTranslationSession {
public:
    ThreadedSession(std::shared_ptr<ApertiumTranslation::Worker> worker, WorkerSession::Factory factory)
        : worker_(std::move(worker)), replies_(std::make_unique<QObject>()),
          engine_(new WorkerSession(std::move(factory))) {
        engine_->moveToThread(worker_->thread());
    }
    // Drops the answers still on their way; the worker stops the processes.
    ~ThreadedSession() override {
        replies_.reset();
        engine_->deleteLater();
    }

    void translations(const QList<Request>& requests, std::function<void(Outcome)> done) override {
        QPointer<QObject> replies(replies_.get());
        WorkerSession* engine = engine_;
        QMetaObject::invokeMethod(
            engine,
            [engine, requests, replies, done = std::move(done)]() mutable {
                engine->translations(requests, [replies, done = std::move(done)](Outcome outcome) mutable {
                    if (!replies)
                        return;
                    QMetaObject::invokeMethod(
                        replies.data(),
                        [done = std::move(done), outcome = std::move(outcome)]() mutable {
                            done(std::move(outcome));
                        },
                        Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<ApertiumTranslation::Worker> worker_;
    std::unique_ptr<QObject> replies_;
    WorkerSession* engine_;
};

} // namespace

ApertiumTranslation::Worker::Worker() {
    thread_.setObjectName(QString::fromLatin1(workerLabel));
    thread_.start();
}

ApertiumTranslation::Worker::~Worker() {
    // Sessions already gone left their engines for deletion; those stop their processes
    // as the thread finishes.
    thread_.quit();
    thread_.wait();
}

ApertiumTranslation::ApertiumTranslation(QString dataDirectory)
    : ApertiumTranslation(QStringList{std::move(dataDirectory)}) {}

ApertiumTranslation::ApertiumTranslation(QStringList dataDirectories)
    : dataDirectories_(std::move(dataDirectories)) {}

std::optional<QString> ApertiumTranslation::folderOfMode(const QString& mode) const {
    for (const QString& folder : dataDirectories_)
        if (QFileInfo::exists(folder + QStringLiteral("/modes/") + mode + QStringLiteral(".mode")))
            return folder;
    return std::nullopt;
}

ApertiumTranslation::~ApertiumTranslation() = default;

std::optional<QString> ApertiumTranslation::installedMode(const QString& source,
                                                          const QString& target) const {
    for (const QString& mode : ApertiumPairs::candidateModes(source, target))
        if (folderOfMode(mode))
            return mode;
    return std::nullopt;
}

bool ApertiumTranslation::isEngineInstalled() const {
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("lt-proc")).isEmpty();
}

OnDeviceTranslation::PairStatus ApertiumTranslation::status(const QString& source,
                                                            const QString& target) const {
    if (installedMode(source, target))
        return PairStatus::installed;
    if (ApertiumPairs::packagedDirection(source, target))
        return PairStatus::supported;
    return PairStatus::unsupported;
}

bool ApertiumTranslation::keepsPipelinesRunning() const {
    return !QStandardPaths::findExecutable(QStringLiteral("apertium-wblank-mode")).isEmpty();
}

std::optional<QList<ApertiumPipeline::Command>>
ApertiumTranslation::pipelineCommands(const QString& mode) const {
    const auto folder = folderOfMode(mode);
    if (!keepsPipelinesRunning() || !folder)
        return std::nullopt;
    QProcess printer;
    printer.setProgram(QStringLiteral("apertium-wblank-mode"));
    printer.setArguments(
        {QStringLiteral("-z"), *folder + QStringLiteral("/modes/") + mode + QStringLiteral(".mode")});
    printer.start();
    if (!printer.waitForFinished(10000) || printer.exitStatus() != QProcess::NormalExit ||
        printer.exitCode() != 0)
        return std::nullopt;
    return ApertiumPipeline::parseCommands(QString::fromUtf8(printer.readAllStandardOutput()));
}

QString ApertiumTranslation::backendDescription() const {
    return keepsPipelinesRunning() ? QStringLiteral("Apertium, one running pipeline per language pair")
                                   : QStringLiteral("Apertium, one process per text");
}

std::unique_ptr<OnDeviceTranslationSession>
ApertiumTranslation::makeSession(const std::optional<QString>& source, const QString& target) {
    using Kind = OnDeviceTranslationError::Kind;
    if (!source || source->isEmpty())
        return std::make_unique<FailingSession>(OnDeviceTranslationError(
            Kind::unableToIdentifyLanguage, QStringLiteral("Apertium needs a source language")));
    const auto mode = installedMode(*source, target);
    if (!mode) {
        if (ApertiumPairs::packagedDirection(*source, target))
            return std::make_unique<FailingSession>(OnDeviceTranslationError(
                Kind::notInstalled,
                QStringLiteral("The Apertium pair %1-%2 is not installed").arg(*source, target)));
        return std::make_unique<FailingSession>(
            OnDeviceTranslationError(Kind::unsupportedLanguagePairing,
                                     QStringLiteral("Apertium has no pair %1-%2").arg(*source, target)));
    }
    const QString sourceCode = normalizedCode(*source);
    const QString targetCode = normalizedCode(target);
    // Runs on the worker: asking the mode tool for the stages waits for a process.
    auto factory = [dataDirectory = folderOfMode(*mode).value_or(QString()), mode = *mode, sourceCode,
                    targetCode]() -> std::unique_ptr<OnDeviceTranslationSession> {
        if (auto commands = ApertiumTranslation(dataDirectory).pipelineCommands(mode))
            return std::make_unique<ApertiumSession<ApertiumPipeline>>(
                std::make_unique<ApertiumPipeline>(*commands), sourceCode, targetCode);
        auto runner = std::make_unique<ApertiumProcessRunner>(
            QStringLiteral("apertium"), QStringList{QStringLiteral("-d"), dataDirectory, QStringLiteral("-u"),
                                                    QStringLiteral("-f"), QStringLiteral("txt"), mode});
        return std::make_unique<ApertiumSession<ApertiumProcessRunner>>(std::move(runner), sourceCode,
                                                                        targetCode);
    };
    if (!worker_)
        worker_ = std::make_shared<Worker>();
    return std::make_unique<ThreadedSession>(worker_, std::move(factory));
}
