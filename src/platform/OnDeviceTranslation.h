#pragma once
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A failure of the on-device translation engine.
class OnDeviceTranslationError : public std::exception {
public:
    enum class Kind {
        unsupportedLanguagePairing,
        unableToIdentifyLanguage,
        nothingToTranslate,
        notInstalled,
        cancelled,
        other
    };

    OnDeviceTranslationError(Kind kind, QString message)
        : kind_(kind), message_(std::move(message)), utf8_(message_.toUtf8()) {}

    Kind kind() const { return kind_; }
    // A readable description of the failure.
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    Kind kind_;
    QString message_;
    QByteArray utf8_;
};

// One engine session for a language pair. It translates one batch at a time and
// answers on the main thread.
class OnDeviceTranslationSession {
public:
    struct Request {
        QString clientIdentifier;
        QString sourceText;
    };
    struct Response {
        std::optional<QString> clientIdentifier;
        QString sourceText;
        QString targetText;
        // Language identifiers as the engine reports them.
        QString sourceLanguage;
        QString targetLanguage;
    };
    using Outcome = std::variant<QList<Response>, OnDeviceTranslationError>;

    virtual ~OnDeviceTranslationSession() = default;
    virtual void translations(const QList<Request>& requests, std::function<void(Outcome)> done) = 0;
};

// The on-device translation engine: which pairs it can translate and sessions for them.
class OnDeviceTranslation {
public:
    // installed: ready now; supported: the engine knows the pair but its data is not
    // installed; unsupported: the engine cannot translate the pair.
    enum class PairStatus { installed, supported, unsupported };

    virtual ~OnDeviceTranslation() = default;
    // Whether the engine's programs are installed; asked anew on each call.
    virtual bool isEngineInstalled() const = 0;
    virtual PairStatus status(const QString& source, const QString& target) const = 0;
    // A session of the pair; an absent source asks the engine to detect it.
    virtual std::unique_ptr<OnDeviceTranslationSession> makeSession(const std::optional<QString>& source,
                                                                    const QString& target) = 0;
};
