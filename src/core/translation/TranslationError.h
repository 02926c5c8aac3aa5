#pragma once
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// The one error that engines and the translation service throw. The user-facing
// text of each case is made by TranslationErrorPresenter.
class TranslationError : public std::exception {
public:
    enum class Case {
        languagePackMissing,
        unsupportedPair,
        targetUndecided,
        network,
        provider,
        unavailable,
        languageUndetermined,
        nothingToTranslate,
        missingCredentials,
        cancelled
    };

    static TranslationError languagePackMissing(const std::optional<QString>& source, const QString& target);
    static TranslationError unsupportedPair(const std::optional<QString>& source, const QString& target);
    static TranslationError targetUndecided(const QString& detected);
    static TranslationError network(const QString& message);
    static TranslationError provider(const QString& message);
    static TranslationError unavailable();
    static TranslationError languageUndetermined();
    static TranslationError nothingToTranslate();
    static TranslationError missingCredentials();
    static TranslationError cancelled();

    Case errorCase() const { return case_; }
    // The source of languagePackMissing and unsupportedPair.
    const std::optional<QString>& source() const { return source_; }
    // The target of languagePackMissing and unsupportedPair.
    const QString& target() const { return text_; }
    // The detected language of targetUndecided.
    const QString& detected() const { return text_; }
    // The message of network and provider.
    const QString& message() const { return text_; }

    // Failures worth trying again: the transport failed or the work was cancelled.
    bool isTransient() const { return case_ == Case::network || case_ == Case::cancelled; }

    // The error's default text form, for diagnostics lines.
    QString description() const;
    const char* what() const noexcept override { return utf8_.constData(); }

    bool operator==(const TranslationError& other) const {
        return case_ == other.case_ && source_ == other.source_ && text_ == other.text_;
    }

private:
    TranslationError(Case errorCase, std::optional<QString> source, QString text);

    Case case_;
    std::optional<QString> source_;
    QString text_;
    QByteArray utf8_;
};

// The default text form of any failure: a TranslationError's description, else the
// exception's own text.
QString describeError(const std::exception_ptr& error);
