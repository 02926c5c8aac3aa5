#pragma once
// Copies every sample of one reader output into one writer input, as fast as the input
// takes them. Several pumps may share one serial queue and one group; the caller waits for
// the group, then tells the ways a pump ends apart by the reader's and writer's status.
class DispatchGroup;
class MovieFileReader;
class MovieSampleInput;
class MovieSampleOutput;
class SerialQueue;

namespace SamplePump {
// Enters `group` and returns at once. The pump ends when the reader stops reading, the
// output runs dry or the input refuses a sample: it then marks the input finished and
// leaves the group, exactly once. The caller has started the reader, the writer and its
// session, and keeps all of them alive until the group is left.
void start(MovieSampleInput& input, MovieSampleOutput& output, MovieFileReader& reader, SerialQueue& queue,
           DispatchGroup& group);
} // namespace SamplePump
