#pragma once
#include "platform/OnDeviceTranslation.h"

#include <QHash>
#include <QPair>
#include <QTimer>
#include <algorithm>
#include <deque>

// An on-device engine whose answers the test gives. Sessions queue their batches here;
// `answerNext()` translates the oldest one ("<target>:<text>") and `failNext()` fails it.
// With `autoAnswer` every batch is answered from the event loop.
class FakeOnDeviceTranslation final : public OnDeviceTranslation {
public:
    struct SessionRecord {
        std::optional<QString> source;
        QString target;
        bool alive = true;
    };
    struct Batch {
        int session = 0;
        QList<OnDeviceTranslationSession::Request> requests;
        std::function<void(OnDeviceTranslationSession::Outcome)> done;
    };

    QHash<QPair<QString, QString>, PairStatus> statuses;
    PairStatus defaultStatus = PairStatus::installed;
    bool autoAnswer = false;
    bool engineInstalled = true;
    QList<SessionRecord> sessions;
    std::deque<Batch> batches;

    bool isEngineInstalled() const override { return engineInstalled; }
    PairStatus status(const QString& source, const QString& target) const override {
        return statuses.value({source, target}, defaultStatus);
    }

    std::unique_ptr<OnDeviceTranslationSession> makeSession(const std::optional<QString>& source,
                                                            const QString& target) override {
        sessions.append({source, target, true});
        return std::make_unique<Session>(this, static_cast<int>(sessions.size() - 1));
    }

    int liveSessions() const {
        return static_cast<int>(
            std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.alive; }));
    }

    // The oldest waiting batch gets one response per request.
    void answerNext() {
        Batch batch = take();
        const SessionRecord& record = sessions.at(batch.session);
        QList<OnDeviceTranslationSession::Response> responses;
        for (const auto& request : batch.requests)
            responses.append({request.clientIdentifier, request.sourceText,
                              record.target + ':' + request.sourceText,
                              record.source.value_or(QStringLiteral("en")), record.target});
        batch.done(responses);
    }
    void answerNext(const QList<OnDeviceTranslationSession::Response>& responses) { take().done(responses); }
    void failNext(const OnDeviceTranslationError& error) { take().done(error); }

private:
    class Session final : public OnDeviceTranslationSession {
    public:
        Session(FakeOnDeviceTranslation* owner, int index) : owner_(owner), index_(index) {}
        ~Session() override { owner_->sessions[index_].alive = false; }
        void translations(const QList<Request>& requests, std::function<void(Outcome)> done) override {
            owner_->batches.push_back({index_, requests, std::move(done)});
            if (owner_->autoAnswer)
                QTimer::singleShot(0, [owner = owner_] {
                    if (!owner->batches.empty())
                        owner->answerNext();
                });
        }

    private:
        FakeOnDeviceTranslation* owner_;
        int index_;
    };

    Batch take() {
        Batch batch = std::move(batches.front());
        batches.pop_front();
        return batch;
    }
};
