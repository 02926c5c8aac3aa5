#pragma once
#include "core/translation/AsyncResult.h"
#include "core/translation/CancellationToken.h"
#include "core/translation/TranslationRequest.h"

#include <QList>
#include <memory>

namespace TranslationDiagnostics {
class Run;
}

// What every engine call carries: the diagnostics run of the job that started it
// (none when no run is open) and the cancellation of the call.
struct TranslationContext {
    std::shared_ptr<TranslationDiagnostics::Run> run;
    CancellationToken cancellation;
};

// A translation engine. Calls complete on the main thread, exactly once each. Results
// carry the id of the request they answer and may come in any order or omit requests.
class TranslationProviding {
public:
    using Results = QList<TranslationResult>;
    using Completion = AsyncCallback<Results>;
    // Receives the whole translation so far of a single request, from any thread.
    using PartialCallback = std::function<void(const QString&)>;

    virtual ~TranslationProviding() = default;

    // A stable identifier of the engine kind.
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    // An absent source means: detect it.
    virtual void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                           const QString& target, const TranslationContext& context, Completion done) = 0;
    // The same with a progress callback; engines that do not stream never call it.
    virtual void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                           const QString& target, PartialCallback onPartial,
                           const TranslationContext& context, Completion done) {
        Q_UNUSED(onPartial);
        translate(requests, source, target, context, std::move(done));
    }
};
