#pragma once
class QIODevice;
class QImageReader;

namespace PngChunks {
// Whether a chunk of the PNG the device holds claims more bytes than follow its header.
// libpng allocates a text, profile or Exif chunk at the size its length field claims before
// it reads a byte of it, so a few bytes could make it take gigabytes; such a file is cut
// short or damaged, and the decoder refuses it in the end all the same. Walks the chunks'
// headers only and leaves the device where it was. False for a sequential device, which
// cannot be walked without being consumed.
bool claimMoreThanHeld(QIODevice& device);

// The same for what a reader reads, when it reads a PNG; false for other formats.
bool claimMoreThanHeld(QImageReader& reader);
} // namespace PngChunks
