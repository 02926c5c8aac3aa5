#pragma once
#include <QImage>
#include <optional>

class Clipboard;

// The picture on a clipboard at full size, for opening the clipboard's image in the
// editor: its PNG data, else its TIFF data, else its data of any other image type the
// decoders read. Upright, within the decoding limits of imports; none otherwise.
namespace ClipboardImageReader {
std::optional<QImage> currentImage(const Clipboard& clipboard);
} // namespace ClipboardImageReader
