#pragma once
class QIODevice;
class StitchRowSource;

// Encodes a row source as an 8-bit RGBA PNG, pulling one row at a time.
namespace ScrollPngWriter {
bool write(StitchRowSource& source, QIODevice* device);
} // namespace ScrollPngWriter
