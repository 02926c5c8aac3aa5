#pragma once
// Test doubles of the translation service's neighbours: an engine whose answers the test
// controls and an environment with settable preferences that collects history entries,
// with a service over it.
#include "core/translation/TranslationProviding.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationService.h"

#include <QTimer>
#include <deque>

class FakeEngine final : public TranslationProviding {
public:
    using TranslationProviding::translate;

    struct Call {
        QList<TranslationRequest> requests;
        std::optional<QString> source;
        QString target;
        bool hadPartial = false;
        TranslationContext context;
        Completion done;
    };

    QString engineID = QStringLiteral("fake");
    QString name = QStringLiteral("Fake Engine");
    // Answer at once (from the event loop) with "<target>:<text>"; else the test answers.
    bool autoAnswer = true;
    // Ids that get no result.
    QStringList omit;
    std::deque<Call> held;
    QList<Call> calls;

    QString id() const override { return engineID; }
    QString displayName() const override { return name; }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, const TranslationContext& context, Completion done) override {
        record({requests, source, target, false, context, std::move(done)});
    }
    void translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                   const QString& target, PartialCallback onPartial, const TranslationContext& context,
                   Completion done) override {
        if (onPartial)
            onPartial(QStringLiteral("partial"));
        record({requests, source, target, static_cast<bool>(onPartial), context, std::move(done)});
    }

    Results answer(const Call& call) const {
        Results results;
        for (const auto& request : call.requests)
            if (!omit.contains(request.id))
                results.append({request.id, request.text, call.target + ':' + request.text,
                                call.source.value_or(QStringLiteral("en")), call.target});
        return results;
    }
    void answerHeld() {
        Call call = std::move(held.front());
        held.pop_front();
        call.done(AsyncResult<Results>::success(answer(call)));
    }

private:
    void record(Call call) {
        Call copy = call;
        copy.done = nullptr;
        calls.append(copy);
        if (!autoAnswer) {
            held.push_back(std::move(call));
            return;
        }
        QTimer::singleShot(
            0, [this, call = std::move(call)] { call.done(AsyncResult<Results>::success(answer(call))); });
    }
};

class FakeEnvironment final : public TranslationEnvironment {
public:
    QList<TranslationProviderConfiguration> providerList{TranslationProviderConfiguration::onDevice()};
    std::optional<TranslationProviderConfiguration> forNewTranslation =
        TranslationProviderConfiguration::onDevice();
    std::shared_ptr<TranslationProviding> engineToUse;
    QString target = QStringLiteral("en");
    std::optional<QString> secondary;
    bool history = true;
    QList<TranslationHistoryEntry> recorded;
    QList<bool> userInitiatedFlags;

    QList<TranslationProviderConfiguration> providers() override { return providerList; }
    std::optional<TranslationProviderConfiguration> providerForNewTranslation() override {
        return forNewTranslation;
    }
    std::shared_ptr<TranslationProviding> engine(const TranslationProviderConfiguration&,
                                                 bool userInitiated) override {
        userInitiatedFlags.append(userInitiated);
        return engineToUse;
    }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
    QString targetLanguage() override { return target; }
    std::optional<QString> secondaryLanguage() override { return secondary; }
    bool historyEnabled() override { return history; }
    void recordHistory(const TranslationHistoryEntry& entry) override { recorded.append(entry); }
};

// A fake environment for one test and a translation service over it.
class ScopedEnvironment {
public:
    FakeEnvironment* operator->() { return &environment_; }
    FakeEnvironment& operator*() { return environment_; }
    TranslationService& service() { return service_; }

private:
    FakeEnvironment environment_;
    TranslationService service_{environment_};
};
