#pragma once
#include "core/translation/TranslationProviderConfiguration.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>

class ConfiguredTranslationAvailability;
class TranslationEnvironment;
class TranslationPreferences;

// The settings' test of one engine: one short fixed sentence through the engine, with the
// same construction, timeout and diagnostics log as a real translation.
namespace TranslationConnectionTest {

struct Success {
    QString source;
    QString translation;
    // "<source name> → <target name>" in the interface language.
    QString pairLabel;
    QString engine;
    double seconds = 0;
    bool operator==(const Success&) const = default;
};
struct PackMissing {
    std::optional<QString> source;
    QString target;
    QString message;
    bool operator==(const PackMissing&) const = default;
};
struct Failure {
    QString message;
    bool operator==(const Failure&) const = default;
};
using Outcome = std::variant<Success, PackMissing, Failure>;

struct Sample {
    QString text;
    QString source;
    bool operator==(const Sample&) const = default;
};

inline constexpr double timeoutSeconds = 180;

// The English sentence, or a Chinese one when the target is English.
Sample sample(const QString& target);
// Tests the configuration, else the engine a new translation would use. Completes on the
// main thread, once, never with an exception. The run is logged as the environment's.
void run(TranslationEnvironment& environment, ConfiguredTranslationAvailability& availability,
         const TranslationPreferences& preferences,
         const std::optional<TranslationProviderConfiguration>& provider, std::function<void(Outcome)> done);

} // namespace TranslationConnectionTest
