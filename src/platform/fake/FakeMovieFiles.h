#pragma once
#include "platform/MovieFiles.h"

#include <QList>
#include <atomic>
#include <deque>

// Scripted movie files for tests and developer runs: writers keep what their inputs were
// given, readers hand out samples held in memory, and switches script each failure.
class FakeMovieSampleInput final : public ReadinessDrivenInput {
public:
    enum class Kind { video, audio, passthrough };
    explicit FakeMovieSampleInput(Kind kind) : kind(kind) {}

    const Kind kind;
    MovieVideoSettings videoSettings;
    MovieAudioSettings audioSettings;
    // What the input took, in order.
    QList<MovieSample> appended;
    std::atomic<bool> ready{true};
    // Refuses every append after this many (negative: never).
    int refuseAfter = -1;
    std::atomic<bool> finished{false};
    // Runs on the appending thread before a sample is taken: the encoder's own time.
    std::function<void(const MovieSample&)> encode;

    bool isReadyForMoreMediaData() const override { return ready && !finished; }
    bool append(const MovieSample& sample) override;
    void markAsFinished() override;
    // For a test that flips `ready` back on.
    void announceReadiness() { readinessMayHaveChanged(); }
};

class FakeMovieFiles;

// What a writer's input was given, kept after the writer is gone.
struct FakeWrittenTrack {
    FakeMovieSampleInput::Kind kind;
    QList<MovieSample> samples;
    bool realTime = true;
    bool finished = false;
};

class FakeMovieFileWriter final : public MovieFileWriter {
public:
    FakeMovieFileWriter(QString path, FakeMovieFiles* files) : path(std::move(path)), files_(files) {}
    ~FakeMovieFileWriter() override;

    const QString path;
    std::vector<std::unique_ptr<FakeMovieSampleInput>> inputs;
    bool refuseVideoInput = false;
    bool refuseAudioInputs = false;
    bool startFails = false;
    bool finishFails = false;
    // Given to the video input when it is added (FakeMovieSampleInput::encode).
    std::function<void(const MovieSample&)> encodeVideo;
    std::optional<QString> failureText;
    std::optional<MediaTime> sessionStart;
    Status currentStatus = Status::unknown;

    FakeMovieSampleInput* input(FakeMovieSampleInput::Kind kind, int index = 0) const;

    MovieSampleInput* addVideoInput(const MovieVideoSettings& settings) override;
    MovieSampleInput* addAudioInput(const MovieAudioSettings& settings) override;
    MovieSampleInput* addPassthroughInput(const MovieSampleOutput& source) override;
    bool startWriting() override;
    void startSession(const MediaTime& sourceTime) override { sessionStart = sourceTime; }
    Status finishWriting() override;
    void cancelWriting() override { currentStatus = Status::cancelled; }
    Status status() const override { return currentStatus; }
    std::optional<QString> error() const override { return failureText; }

private:
    FakeMovieFiles* files_;
};

class FakeMovieSampleOutput final : public MovieSampleOutput {
public:
    std::deque<MovieSample> samples;
    // Set the reader's status to failed when this many samples are left (negative: never).
    int failWhenLeft = -1;
    class FakeMovieFileReader* reader = nullptr;
    std::optional<MovieSample> copyNextSample() override;
};

class FakeMovieFileReader final : public MovieFileReader {
public:
    int audioTracks = 0;
    bool videoTrack = true;
    MediaTime videoStart = MediaTime::zero();
    // What the outputs hand out, once added.
    std::deque<MovieSample> videoSamples;
    std::deque<MovieSample> audioSamples;
    int videoFailWhenLeft = -1;
    Status currentStatus = Status::unknown;
    std::optional<QString> failureText;
    std::vector<std::unique_ptr<FakeMovieSampleOutput>> outputs;

    int audioTrackCount() const override { return audioTracks; }
    bool hasVideoTrack() const override { return videoTrack; }
    MediaTime videoTrackStart() const override { return videoTrack ? videoStart : MediaTime::invalid(); }
    MovieSampleOutput* addVideoPassthroughOutput() override;
    MovieSampleOutput* addAudioMixOutput(int sampleRate, int channels) override;
    // Hands out `audioSamples`; counted so a test tells a copy from a mix.
    int audioMixOutputs = 0;
    // The rate and channels the last mix output was asked for.
    std::pair<int, int> mixFormat{0, 0};
    bool startReading() override;
    void cancelReading() override { currentStatus = Status::cancelled; }
    Status status() const override { return currentStatus; }
    std::optional<QString> error() const override { return failureText; }
};

class FakeMovieFiles final : public MovieFiles {
public:
    // Writers alive now, in the order they were made (owned by their callers).
    QList<FakeMovieFileWriter*> writers;
    // For every writer gone, its tracks and the time its session started.
    QList<std::pair<QList<FakeWrittenTrack>, std::optional<MediaTime>>> written;
    // Called on every new writer before it is handed out, to script it.
    std::function<void(FakeMovieFileWriter&)> prepareWriter;
    std::optional<QString> makeWriterFails;
    // The reader every makeReader call gets a copy of the script of.
    std::function<void(FakeMovieFileReader&)> prepareReader;
    std::optional<QString> makeReaderFails;
    std::optional<MovieRemuxResult> remuxOutcome;
    struct Remux {
        QString source;
        QString destination;
        MovieContainer container;
    };
    QList<Remux> remuxes;
    // The video encoder settings readied, in order.
    QList<MovieVideoSettings> preparedVideoEncoders;

    std::unique_ptr<MovieFileWriter> makeWriter(const QString& path, MovieContainer container,
                                                double fragmentSeconds) override;
    std::unique_ptr<MovieFileReader> makeReader(const QString& path) override;
    // Copies the file unless an outcome is scripted.
    MovieRemuxResult remux(const QString& source, const QString& destination,
                           MovieContainer container) override;
    void prepareVideoEncoder(const MovieVideoSettings& settings) override {
        preparedVideoEncoders.append(settings);
    }

    // The containers of the writers made, in order.
    QList<MovieContainer> containers;
    MovieContainer lastContainer = MovieContainer::quickTime;
    double lastFragmentSeconds = 0;
};
