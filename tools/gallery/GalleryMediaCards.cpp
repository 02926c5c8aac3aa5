#include "Gallery.h"

#include "preview/AudioWaveformLoader.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "preview/WaveformAccumulator.h"
#include "preview/WaveformView.h"
#include "shared/ui/UiStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace {
constexpr int rate = 8000;
constexpr double seconds = 95;

QString speechPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("speech.wav"));
}

// Loudness of the made-up recording over time: phrases with pauses.
double envelope(double t) {
    const double phrase = std::fmod(t, 4.0);
    if (phrase > 3.1)
        return 0.02;
    return 0.25 +
           0.6 * std::pow(std::sin(std::numbers::pi * phrase / 3.1), 2) * (0.6 + 0.4 * std::sin(t * 1.7));
}

QWidget* row(std::initializer_list<QWidget*> items) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignTop);
    layout->addStretch();
    return box;
}

void waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* transportBars(const QString& folder) {
    const QString path = speechPath(folder);
    auto* holder = new QWidget();
    auto* sticker = new MediaPlayback(path, false, false, false, false, holder);
    auto* scrubbed = new MediaPlayback(path, false, false, false, false, holder);
    auto* video = new MediaPlayback(path, false, true, false, true, holder);
    waitFor([&] { return scrubbed->duration() > 0 && video->duration() > 0; }, 4000);
    scrubbed->scrub(0.4);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(
        Gallery::captioned(new PlaybackTransportBar(sticker, 110, false), QStringLiteral("At the start")), 0,
        Qt::AlignTop);
    layout->addWidget(
        Gallery::captioned(new PlaybackTransportBar(scrubbed, 110, false), QStringLiteral("Scrubbed")), 0,
        Qt::AlignTop);
    layout->addWidget(Gallery::captioned(new PlaybackTransportBar(video, 140, true),
                                         QStringLiteral("With the mute button, muted")),
                      0, Qt::AlignTop);
    layout->addStretch();
    return holder;
}

WaveformView* waveform(const QList<float>& samples, QSize size, std::optional<QColor> color = std::nullopt) {
    auto* view = new WaveformView(samples, color);
    view->setFixedSize(size);
    return view;
}

QWidget* waveforms(const QString& folder) {
    auto future = AudioWaveformLoader::waveform(speechPath(folder));
    future.waitForFinished();
    const QList<float> read =
        future.resultCount() > 0 ? future.result().value_or(QList<float>()) : QList<float>();
    // A live recording as the accumulator folds it: 3000 level reports.
    WaveformAccumulator live;
    for (int i = 0; i < 3000; ++i)
        live.add(static_cast<float>(envelope(i * 0.05)));
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(
        row({Gallery::captioned(waveform(read, {320, 44}), QStringLiteral("Read from a 95 s file")),
             Gallery::captioned(waveform(read, {140, 28}), QStringLiteral("The same, narrow")),
             Gallery::captioned(waveform(live.samples(), {240, 36}, QColor(0xE5, 0x48, 0x4D)),
                                QStringLiteral("Live, 3000 reports folded"))}));
    layout->addWidget(
        row({Gallery::captioned(waveform(QList<float>(60, 0.0f), {180, 28}), QStringLiteral("Silence")),
             Gallery::captioned(waveform({0.1f, 0.4f, 1.0f, 0.4f, 0.1f}, {180, 28}),
                                QStringLiteral("Five values, fewer bars than room"))}));
    return box;
}
} // namespace

void Gallery::makeMediaFiles(const QString& folder) {
    QDir().mkpath(folder);
    const int frames = static_cast<int>(rate * seconds);
    QByteArray data;
    data.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double value = envelope(t) * std::sin(2 * std::numbers::pi * 220 * t);
        const qint16 sample = qToLittleEndian(static_cast<qint16>(std::lround(value * 32000)));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) {
        v = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&v), 4);
    };
    auto u16 = [&wav](quint16 v) {
        v = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&v), 2);
    };
    wav.append("RIFF");
    u32(36 + data.size());
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(data.size());
    wav.append(data);
    QFile file(speechPath(folder));
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
}

QList<GalleryCard> Gallery::mediaCards(bool dark, const QString& folder) {
    return {
        {QStringLiteral("transport-bar"),
         card(dark, QStringLiteral("Playback transport bar"), transportBars(folder))},
        {QStringLiteral("waveform"), card(dark, QStringLiteral("Waveforms"), waveforms(folder))},
    };
}
