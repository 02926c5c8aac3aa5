#include "media/GIFAnimationWriter.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <gif_lib.h>
#include <memory>

namespace {

constexpr int transparentRunLength = 16;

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

GIFAnimationWriter::Changes GIFAnimationWriter::changedRectangle(const IndexedFrame& frame,
                                                                 const std::vector<uint32_t>& palette,
                                                                 int tableSize) {
    Changes changes;
    // The first frame is shown whole, as every frame of a writer that has shown nothing.
    if (m_shown.empty()) {
        m_shown.assign(frame.indices.size(), 0);
        changes.area = QRect(0, 0, m_width, m_height);
        return changes;
    }
    int left = m_width, right = -1, top = m_height, bottom = -1;
    for (int y = 0; y < m_height; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_width);
        const uint8_t* indices = frame.indices.data() + row;
        const uint32_t* shown = m_shown.data() + row;
        int first = 0;
        while (first < m_width && palette[indices[first]] == shown[first])
            ++first;
        if (first == m_width)
            continue;
        int last = m_width - 1;
        while (palette[indices[last]] == shown[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // Nothing changed: one pixel as it is carries the frame's delay.
    if (right < 0) {
        changes.area = QRect(0, 0, 1, 1);
        return changes;
    }
    changes.area = QRect(QPoint(left, top), QPoint(right, bottom));
    // An index no changed pixel uses can stand for the unchanged ones.
    std::array<bool, 256> used{};
    for (int y = top; y <= bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int x = left; x <= right; ++x) {
            const uint8_t index = frame.indices[row + static_cast<size_t>(x)];
            if (palette[index] != m_shown[row + static_cast<size_t>(x)])
                used[index] = true;
        }
    }
    for (int index = 0; index < tableSize; ++index)
        if (!used[static_cast<size_t>(index)]) {
            changes.transparentIndex = index;
            break;
        }
    return changes;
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

    ColorMap local;
    if (!usesGlobal) {
        local = makeColorMap(frame.palette);
        if (!local)
            return false;
    }
    const std::vector<uint32_t>& palette = usesGlobal ? m_globalPalette : frame.palette;
    const int tableSize = local ? local->ColorCount : m_gif->SColorMap->ColorCount;
    const Changes changes = changedRectangle(frame, palette, tableSize);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(centiseconds);
    control.TransparentColor = changes.transparentIndex;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) ==
        GIF_ERROR)
        return false;

    // giflib drops the previous frame's local palette without freeing it when the next
    // frame has none, so it is freed here.
    if (!local && m_gif->Image.ColorMap) {
        GifFreeMapObject(m_gif->Image.ColorMap);
        m_gif->Image.ColorMap = nullptr;
    }
    const QRect& area = changes.area;
    if (EGifPutImageDesc(m_gif, area.left(), area.top(), area.width(), area.height(), false, local.get()) ==
        GIF_ERROR)
        return false;
    m_rectangle.resize(static_cast<size_t>(area.width()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_width);
        int unchangedRun = 0;
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            const size_t pixel = row + static_cast<size_t>(x);
            const bool unchanged = x <= area.right() && palette[frame.indices[pixel]] == m_shown[pixel];
            if (unchanged) {
                ++unchangedRun;
                continue;
            }
            // Only long runs turn transparent: a lone pixel that happens to keep its colour
            // amid dithered change would break the run of codes the compressor finds there.
            const bool transparent =
                changes.transparentIndex != NO_TRANSPARENT_COLOR && unchangedRun >= transparentRunLength;
            for (int run = x - unchangedRun; run < x; ++run)
                m_rectangle[static_cast<size_t>(run - area.left())] =
                    transparent ? static_cast<uint8_t>(changes.transparentIndex) : frame.indices[row + run];
            unchangedRun = 0;
            if (x <= area.right()) {
                m_rectangle[static_cast<size_t>(x - area.left())] = frame.indices[pixel];
                m_shown[pixel] = palette[frame.indices[pixel]];
            }
        }
        if (EGifPutLine(m_gif, m_rectangle.data(), area.width()) == GIF_ERROR)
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
