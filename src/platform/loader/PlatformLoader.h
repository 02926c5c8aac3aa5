#pragma once
// The one place that chooses the platform's backends. It logs each choice; the
// environment variable BRENZA_PLATFORM forces a backend set by name: "linux" (the
// default) or "fake" (the deterministic fakes, so a developer can run the whole
// program without touching the desktop beyond its own windows).
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PlatformServices;
class SystemLog;

namespace PlatformLoader {

inline constexpr char environmentVariable[] = "BRENZA_PLATFORM";
inline const QString linuxSet = QStringLiteral("linux");
inline const QString fakeSet = QStringLiteral("fake");

// What higher layers lend the backends they build.
struct Options {
    // The text-recognition languages of live text, read on each analysis; the engine's
    // own default when empty.
    std::function<QStringList()> recognitionLanguages;
    // Decodes an image file into a square box of pixels for thumbnails; Qt's image
    // reader when empty.
    std::function<QImage(const QString& path, int box)> decodeImage;
    // Whether each choice is written to the log (test programs load quietly).
    bool logChoices = true;
    // The system log of the set; the set's own (standard error) when none.
    std::shared_ptr<SystemLog> log;
};

// The set BRENZA_PLATFORM names, "linux" when it names none.
QString requestedSet();

// Every backend of the named set; an unknown name loads "linux" and says so.
std::shared_ptr<PlatformServices> load(const QString& set, const Options& options = {});

} // namespace PlatformLoader
