#include "recording/engine/SamplePump.h"

#include "platform/DispatchGroup.h"
#include "platform/MovieFiles.h"

#include <memory>

void SamplePump::start(MovieSampleInput& input, MovieSampleOutput& output, MovieFileReader& reader,
                       SerialQueue& queue, DispatchGroup& group) {
    group.enter();
    // The input may call the block again after it ended (a run already queued).
    auto ended = std::make_shared<bool>(false);
    input.requestMediaDataWhenReady(queue, [&input, &output, &reader, &group, ended] {
        if (*ended || !input.isReadyForMoreMediaData())
            return;
        const auto end = [&] {
            *ended = true;
            input.markAsFinished();
            group.leave();
        };
        while (true) {
            if (reader.status() != MovieFileReader::Status::reading)
                return end();
            std::optional<MovieSample> sample = output.copyNextSample();
            if (!sample)
                return end();
            if (!input.append(*sample))
                return end();
            if (!input.isReadyForMoreMediaData())
                return;
        }
    });
}
