#pragma once
#include <QRect>
#include <cstdint>
#include <vector>

class QIODevice;
struct GifFileType;

// One frame as palette indices, a byte a pixel, rows without gaps.
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette; // packed 0x00RRGGBB, 1 to 256 colours

    bool operator==(const IndexedFrame&) const = default;
};

// Writes an endlessly looping GIF through giflib into a device that stays open
// while the writer works. Delays are stored in centiseconds, rounded on the running
// total so that a long animation keeps its length. After the first frame, each frame
// is stored as the rectangle around the pixels that change what is shown, with the
// unchanged pixels inside it transparent when the colour table has an index to spare:
// what a viewer shows is the same, and a mostly still recording stays small.
class GIFAnimationWriter {
public:
    explicit GIFAnimationWriter(QIODevice* device);
    ~GIFAnimationWriter();
    GIFAnimationWriter(const GIFAnimationWriter&) = delete;
    GIFAnimationWriter& operator=(const GIFAnimationWriter&) = delete;

    // A global palette is written once; frames with the same palette then carry none of their own.
    bool begin(int width, int height, const std::vector<uint32_t>& globalPalette = {});
    bool addFrame(IndexedFrame& frame, double delaySeconds);
    bool finish();

    int framesWritten() const { return m_framesWritten; }

private:
    struct Changes {
        QRect area;                // what the frame stores, in the logical screen
        int transparentIndex = -1; // stands for unchanged pixels; -1 when no index is free
    };
    Changes changedRectangle(const IndexedFrame& frame, const std::vector<uint32_t>& palette, int tableSize);

    QIODevice* m_device = nullptr;
    GifFileType* m_gif = nullptr;
    std::vector<uint32_t> m_globalPalette;
    int m_width = 0;
    int m_height = 0;
    int m_framesWritten = 0;
    std::vector<uint32_t> m_shown; // the colour of every pixel as the frames so far leave it
    std::vector<uint8_t> m_rectangle;
    double m_elapsedSeconds = 0;
    long long m_elapsedCentiseconds = 0;
};
