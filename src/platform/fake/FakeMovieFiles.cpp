#include "platform/fake/FakeMovieFiles.h"

#include <QFile>

bool FakeMovieSampleInput::append(const MovieSample& sample) {
    if (!isReadyForMoreMediaData())
        return false;
    if (refuseAfter >= 0 && appended.size() >= refuseAfter)
        return false;
    if (encode)
        encode(sample);
    appended.append(sample);
    // A real writer lets the stream's frame go once encoded: a copy keeps the stream's pool free.
    if (!sample.image.isNull())
        appended.last().image = sample.image.copy();
    return true;
}

void FakeMovieSampleInput::markAsFinished() {
    finished = true;
    stopRequests();
}

FakeMovieFileWriter::~FakeMovieFileWriter() {
    if (!files_)
        return;
    QList<FakeWrittenTrack> tracks;
    for (const auto& input : inputs)
        tracks.append({input->kind, input->appended,
                       input->kind == FakeMovieSampleInput::Kind::video   ? input->videoSettings.realTime
                       : input->kind == FakeMovieSampleInput::Kind::audio ? input->audioSettings.realTime
                                                                          : false,
                       input->finished});
    files_->written.append({tracks, sessionStart});
    files_->writers.removeAll(this);
}

FakeMovieSampleInput* FakeMovieFileWriter::input(FakeMovieSampleInput::Kind kind, int index) const {
    for (const auto& candidate : inputs)
        if (candidate->kind == kind && index-- == 0)
            return candidate.get();
    return nullptr;
}

MovieSampleInput* FakeMovieFileWriter::addVideoInput(const MovieVideoSettings& settings) {
    if (refuseVideoInput)
        return nullptr;
    auto input = std::make_unique<FakeMovieSampleInput>(FakeMovieSampleInput::Kind::video);
    input->videoSettings = settings;
    input->encode = encodeVideo;
    inputs.push_back(std::move(input));
    return inputs.back().get();
}

MovieSampleInput* FakeMovieFileWriter::addAudioInput(const MovieAudioSettings& settings) {
    if (refuseAudioInputs)
        return nullptr;
    auto input = std::make_unique<FakeMovieSampleInput>(FakeMovieSampleInput::Kind::audio);
    input->audioSettings = settings;
    inputs.push_back(std::move(input));
    return inputs.back().get();
}

MovieSampleInput* FakeMovieFileWriter::addPassthroughInput(const MovieSampleOutput&) {
    if (refuseVideoInput)
        return nullptr;
    inputs.push_back(std::make_unique<FakeMovieSampleInput>(FakeMovieSampleInput::Kind::passthrough));
    return inputs.back().get();
}

bool FakeMovieFileWriter::startWriting() {
    currentStatus = startFails ? Status::failed : Status::writing;
    return !startFails;
}

MovieFileWriter::Status FakeMovieFileWriter::finishWriting() {
    if (currentStatus != Status::writing)
        return currentStatus;
    currentStatus = finishFails ? Status::failed : Status::completed;
    if (!finishFails) {
        // Something a test can find on disk.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write("fake movie\n");
    }
    return currentStatus;
}

std::optional<MovieSample> FakeMovieSampleOutput::copyNextSample() {
    if (!reader || reader->currentStatus != MovieFileReader::Status::reading)
        return std::nullopt;
    if (failWhenLeft >= 0 && int(samples.size()) <= failWhenLeft) {
        reader->currentStatus = MovieFileReader::Status::failed;
        return std::nullopt;
    }
    if (samples.empty())
        return std::nullopt;
    MovieSample sample = std::move(samples.front());
    samples.pop_front();
    return sample;
}

MovieSampleOutput* FakeMovieFileReader::addVideoPassthroughOutput() {
    if (!videoTrack)
        return nullptr;
    auto output = std::make_unique<FakeMovieSampleOutput>();
    output->samples = videoSamples;
    output->failWhenLeft = videoFailWhenLeft;
    output->reader = this;
    outputs.push_back(std::move(output));
    return outputs.back().get();
}

MovieSampleOutput* FakeMovieFileReader::addAudioMixOutput(int sampleRate, int channels) {
    if (audioTracks == 0)
        return nullptr;
    ++audioMixOutputs;
    mixFormat = {sampleRate, channels};
    auto output = std::make_unique<FakeMovieSampleOutput>();
    output->samples = audioSamples;
    output->reader = this;
    outputs.push_back(std::move(output));
    return outputs.back().get();
}

bool FakeMovieFileReader::startReading() {
    if (currentStatus != Status::unknown)
        return false;
    currentStatus = Status::reading;
    return true;
}

std::unique_ptr<MovieFileWriter> FakeMovieFiles::makeWriter(const QString& path, MovieContainer container,
                                                            double fragmentSeconds) {
    if (makeWriterFails)
        throw MovieFileError(makeWriterFails->toStdString());
    lastContainer = container;
    containers.append(container);
    lastFragmentSeconds = fragmentSeconds;
    // Like a real writer, the file exists from the start.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    auto writer = std::make_unique<FakeMovieFileWriter>(path, this);
    if (prepareWriter)
        prepareWriter(*writer);
    writers.append(writer.get());
    return writer;
}

std::unique_ptr<MovieFileReader> FakeMovieFiles::makeReader(const QString&) {
    if (makeReaderFails)
        throw MovieFileError(makeReaderFails->toStdString());
    auto reader = std::make_unique<FakeMovieFileReader>();
    if (prepareReader)
        prepareReader(*reader);
    return reader;
}

MovieRemuxResult FakeMovieFiles::remux(const QString& source, const QString& destination,
                                       MovieContainer container) {
    remuxes.append({source, destination, container});
    if (remuxOutcome)
        return *remuxOutcome;
    QFile::remove(destination);
    if (!QFile::copy(source, destination))
        return {MovieRemuxResult::Outcome::failed, QStringLiteral("copy failed")};
    return {MovieRemuxResult::Outcome::completed, std::nullopt};
}
