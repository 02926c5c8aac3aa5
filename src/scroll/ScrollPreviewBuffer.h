#pragma once
// A small copy of the image being stitched, at most 200 pixels wide, into which every
// strip the stitcher adds is pasted scaled down, so the preview can show the capture
// growing without composing the full result. In a sideways capture the rows are
// transposed columns, and the snapshot turns them back.
#include <QImage>

class ScrollPreviewBuffer {
public:
    static constexpr int bufferWidth = 200;
    static constexpr int maxRows = 9000;
    static constexpr int initialRows = 1024;
    // Rows kept when a sideways capture runs out of room, and the largest strip it takes.
    static constexpr int keptRowsWhenFull = 4500;
    static constexpr int snapshotMaxWidth = 240;
    static constexpr int snapshotMaxHeight = 1600;

    void reset();
    // Starts a capture of frames `frameWidth` pixels wide; nothing below 1.
    void begin(int frameWidth, bool transposed);
    // A strip of new rows, at frame resolution, below the filled rows.
    void append(const QImage& strip);
    // A strip at a row of the stitched image, in frame pixels (0: above everything).
    void insert(const QImage& strip, int stitchRow);
    // Starts over from a composed image of the whole capture.
    void rebuild(int frameWidth, bool transposed, const QImage& composed);
    // The image to show, at most 240 x 1600 pixels; null while nothing is filled.
    QImage snapshot() const;

    int width() const { return width_; }
    double scale() const { return scale_; }
    int usedRows() const { return usedPx_; }
    int capacityRows() const { return capacityPx_; }
    bool isTransposed() const { return transposed_; }

private:
    // Bitmap rows a strip of `frameRows` takes.
    int stripHeight(int frameRows) const;
    void growTo(int target);
    void dropOldestKeeping(int keep);
    void draw(const QImage& image, int row, int height);

    QImage ctx_;
    int width_ = 0;
    double scale_ = 1.0;
    int usedPx_ = 0;
    int capacityPx_ = 0;
    bool transposed_ = false;
};
