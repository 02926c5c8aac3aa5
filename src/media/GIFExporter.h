#pragma once
#include <QFuture>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class MovieReader;

// Turns a recorded movie into an endlessly looping animated GIF or APNG.
namespace GIFExporter {

enum class Container { gif, apng };

inline constexpr std::array<std::pair<Container, const char*>, 2> rawValueTable(Container) {
    return {{{Container::gif, "gif"}, {Container::apng, "apng"}}};
}

struct Settings {
    int fps = 10;
    double maxWidthPixels = 1000;   // frames are never enlarged
    bool highQualityPalette = true; // one shared, dithered palette (GIF only)
    Container container = Container::gif;

    bool operator==(const Settings&) const = default;
};

class ExportError : public std::exception {
public:
    enum class Case { unreadableMovie, encodeFailed };

    explicit ExportError(Case errorCase) : m_case(errorCase) {}
    Case errorCase() const { return m_case; }
    // A fixed English text, not looked up.
    QString localizedDescription() const { return QString::fromUtf8(what()); }
    const char* what() const noexcept override;

    bool operator==(const ExportError& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const ExportError& error, size_t seed = 0) {
    return ::qHash(static_cast<int>(error.errorCase()), seed);
}

// Called on the exporting thread after each written frame with written / kept frames.
using Progress = std::function<void(double fraction)>;

// Writes the animation to `destination`; an existing file there is replaced only when
// the export succeeds, and a failed export leaves nothing behind. Throws ExportError,
// or MovieReaderError when the movie cannot be opened. Blocks: call it off the main thread.
void exportMovie(const QString& movie, const QString& destination, const Settings& settings,
                 const Progress& progress = {});
void exportMovie(MovieReader& movie, const QString& destination, const Settings& settings,
                 const Progress& progress = {});
// The same on a low-priority background thread; the future carries the error.
QFuture<void> exportMovieAsync(const QString& movie, const QString& destination, const Settings& settings,
                               Progress progress = {});

// Positions of the frames kept at `fps`: the first frame, then each frame at least one
// frame interval (less 1 ms) after the previously kept one.
std::vector<int> keptIndices(const std::vector<double>& times, int fps);
// Display time of each kept frame, the last one `fallback`, each within 0.02 s to 10 s.
std::vector<double> frameDelays(const std::vector<double>& times, double fallback);

} // namespace GIFExporter
