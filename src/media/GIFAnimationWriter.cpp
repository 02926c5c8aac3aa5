#include "media/GIFAnimationWriter.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <gif_lib.h>
#include <memory>

namespace {

int writeToDevice(GifFileType* gif, const GifByteType* data, int length) {
    auto* device = static_cast<QIODevice*>(gif->UserData);
    const qint64 written = device->write(reinterpret_cast<const char*>(data), length);
    return written < 0 ? 0 : static_cast<int>(written);
}

struct ColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, ColorMapDeleter>;

// GIF colour tables hold a power of two of entries; the rest is padded with black.
ColorMap makeColorMap(const std::vector<uint32_t>& palette) {
    if (palette.empty() || palette.size() > 256)
        return nullptr;
    int size = 2;
    while (size < static_cast<int>(palette.size()))
        size *= 2;
    std::vector<GifColorType> colors(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i) {
        colors[i].Red = static_cast<GifByteType>((palette[i] >> 16) & 255u);
        colors[i].Green = static_cast<GifByteType>((palette[i] >> 8) & 255u);
        colors[i].Blue = static_cast<GifByteType>(palette[i] & 255u);
    }
    return ColorMap(GifMakeMapObject(size, colors.data()));
}

} // namespace

GIFAnimationWriter::GIFAnimationWriter(QIODevice* device) : m_device(device) {}

GIFAnimationWriter::~GIFAnimationWriter() {
    if (m_gif) {
        int error = 0;
        EGifCloseFile(m_gif, &error);
    }
}

bool GIFAnimationWriter::begin(int width, int height, const std::vector<uint32_t>& globalPalette) {
    if (m_gif || !m_device || width < 1 || height < 1 || width > 65535 || height > 65535)
        return false;
    int error = 0;
    m_gif = EGifOpen(m_device, writeToDevice, &error);
    if (!m_gif)
        return false;
    EGifSetGifVersion(m_gif, true);
    ColorMap map;
    if (!globalPalette.empty()) {
        map = makeColorMap(globalPalette);
        if (!map)
            return false;
        m_globalPalette = globalPalette;
    }
    if (EGifPutScreenDesc(m_gif, width, height, 8, 0, map.get()) == GIF_ERROR)
        return false;
    // NETSCAPE2.0 application block with loop count 0: loop forever.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, sizeof netscape, netscape) == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, sizeof loopForever, loopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(m_gif) == GIF_ERROR)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

bool GIFAnimationWriter::addFrame(IndexedFrame& frame, double delaySeconds) {
    if (!m_gif || frame.width != m_width || frame.height != m_height ||
        frame.indices.size() != static_cast<size_t>(m_width) * static_cast<size_t>(m_height))
        return false;
    const bool usesGlobal = !m_globalPalette.empty() && frame.palette == m_globalPalette;
    if (!usesGlobal && frame.palette.empty())
        return false;
    const size_t paletteSize = frame.palette.size();
    for (uint8_t index : frame.indices)
        if (index >= paletteSize)
            return false;

    m_elapsedSeconds += std::isfinite(delaySeconds) ? delaySeconds : 0.0;
    const long long total = std::llround(m_elapsedSeconds * 100.0);
    const long long centiseconds = std::clamp(total - m_elapsedCentiseconds, 2LL, 65535LL);
    m_elapsedCentiseconds += centiseconds;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(centiseconds);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) ==
        GIF_ERROR)
        return false;

    ColorMap local;
    if (!usesGlobal) {
        local = makeColorMap(frame.palette);
        if (!local)
            return false;
    }
    // giflib drops the previous frame's local palette without freeing it when the next
    // frame has none, so it is freed here.
    if (!local && m_gif->Image.ColorMap) {
        GifFreeMapObject(m_gif->Image.ColorMap);
        m_gif->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(m_gif, 0, 0, m_width, m_height, false, local.get()) == GIF_ERROR)
        return false;
    for (int y = 0; y < m_height; ++y) {
        GifPixelType* row = frame.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        if (EGifPutLine(m_gif, row, m_width) == GIF_ERROR)
            return false;
    }
    ++m_framesWritten;
    return true;
}

bool GIFAnimationWriter::finish() {
    if (!m_gif)
        return false;
    int error = 0;
    const int result = EGifCloseFile(m_gif, &error);
    m_gif = nullptr;
    return result == GIF_OK;
}
