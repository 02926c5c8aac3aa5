#include "platform/CameraFrameConverter.h"
#include "platform/linux/ScaledImage.h"

#include <QVideoFrame>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

using PixelFormat = QVideoFrameFormat::PixelFormat;

// How a frame format lies in memory, for libswscale.
struct Layout {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    // Chroma subsampling: a crop starts on a multiple of these.
    int alignX = 1;
    int alignY = 1;
    // Bytes per pixel of packed formats (plane 0); planar formats give 1 (luma bytes).
    int bytesPerPixel = 1;
    bool planar = false;
    // Chroma planes are swapped (YV12 keeps V before U).
    bool swapChroma = false;
    // Chroma planes have full height (4:2:2 planar) rather than half.
    bool fullHeightChroma = false;
    // NV12/NV21: one interleaved chroma plane.
    bool semiPlanar = false;
    bool yuv = false;
};

Layout layoutOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::Format_ARGB8888:
    case PixelFormat::Format_ARGB8888_Premultiplied:
        return {AV_PIX_FMT_ARGB, 1, 1, 4};
    case PixelFormat::Format_XRGB8888:
        return {AV_PIX_FMT_0RGB, 1, 1, 4};
    case PixelFormat::Format_BGRA8888:
    case PixelFormat::Format_BGRA8888_Premultiplied:
        return {AV_PIX_FMT_BGRA, 1, 1, 4};
    case PixelFormat::Format_BGRX8888:
        return {AV_PIX_FMT_BGR0, 1, 1, 4};
    case PixelFormat::Format_ABGR8888:
        return {AV_PIX_FMT_ABGR, 1, 1, 4};
    case PixelFormat::Format_XBGR8888:
        return {AV_PIX_FMT_0BGR, 1, 1, 4};
    case PixelFormat::Format_RGBA8888:
        return {AV_PIX_FMT_RGBA, 1, 1, 4};
    case PixelFormat::Format_RGBX8888:
        return {AV_PIX_FMT_RGB0, 1, 1, 4};
    case PixelFormat::Format_YUYV:
        return {AV_PIX_FMT_YUYV422, 2, 1, 2, false, false, false, false, true};
    case PixelFormat::Format_UYVY:
        return {AV_PIX_FMT_UYVY422, 2, 1, 2, false, false, false, false, true};
    case PixelFormat::Format_YUV420P:
        return {AV_PIX_FMT_YUV420P, 2, 2, 1, true, false, false, false, true};
    case PixelFormat::Format_YV12:
        return {AV_PIX_FMT_YUV420P, 2, 2, 1, true, true, false, false, true};
    case PixelFormat::Format_YUV422P:
        return {AV_PIX_FMT_YUV422P, 2, 1, 1, true, false, true, false, true};
    case PixelFormat::Format_NV12:
        return {AV_PIX_FMT_NV12, 2, 2, 1, true, false, false, true, true};
    case PixelFormat::Format_NV21:
        return {AV_PIX_FMT_NV21, 2, 2, 1, true, false, false, true, true};
    case PixelFormat::Format_Y8:
        return {AV_PIX_FMT_GRAY8, 1, 1, 1};
    default:
        return {};
    }
}

// Maps a frame for reading for as long as it lives.
class MappedFrame {
public:
    explicit MappedFrame(const QVideoFrame& frame) : frame_(frame) {
        mapped_ = frame_.map(QVideoFrame::ReadOnly);
    }
    ~MappedFrame() {
        if (mapped_)
            frame_.unmap();
    }
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;
    bool isMapped() const { return mapped_; }
    const uchar* bits(int plane) const { return std::as_const(frame_).bits(plane); }
    int stride(int plane) const { return frame_.bytesPerLine(plane); }
    int planes() const { return frame_.planeCount(); }

private:
    QVideoFrame frame_;
    bool mapped_ = false;
};

bool isVideoRange(const QVideoFrame& frame) {
    return frame.surfaceFormat().colorRange() != QVideoFrameFormat::ColorRange_Full;
}

float lumaToLuminance(double meanLuma, bool videoRange) {
    const double value = videoRange ? (meanLuma - 16.0) / 219.0 : meanLuma / 255.0;
    return float(std::clamp(value, 0.0, 1.0));
}

// Mean of every second byte-sample in every second row: plenty for a brightness reading.
double meanOfSamples(const uchar* bits, int stride, int width, int height, int step, int offset) {
    if (width <= 0 || height <= 0)
        return 0;
    quint64 sum = 0;
    quint64 count = 0;
    for (int y = 0; y < height; y += 2) {
        const uchar* row = bits + qsizetype(y) * stride + offset;
        for (int x = 0; x < width; x += 2) {
            sum += row[qsizetype(x) * step];
            ++count;
        }
    }
    return count ? double(sum) / double(count) : 0;
}

// Fixed-point factors (13 fraction bits) from a frame's Y'CbCr to 8-bit RGB.
struct YuvToRgb {
    int lumaOffset = 16;
    int luma = 0;
    int redFromV = 0;
    int greenFromU = 0;
    int greenFromV = 0;
    int blueFromU = 0;
};

YuvToRgb yuvToRgb(bool bt709, bool videoRange) {
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    // Video range spans 219 steps of luma and 224 of chroma, full range 255 of each.
    const double lumaScale = videoRange ? 255.0 / 219.0 : 1.0;
    const double chromaScale = videoRange ? 255.0 / 224.0 : 1.0;
    const auto fixed = [](double value) { return int(std::lround(value * (1 << 13))); };
    return {videoRange ? 16 : 0,
            fixed(lumaScale),
            fixed(chromaScale * 2 * (1 - kr)),
            fixed(chromaScale * 2 * kb * (1 - kb) / kg),
            fixed(chromaScale * 2 * kr * (1 - kr) / kg),
            fixed(chromaScale * 2 * (1 - kb))};
}

// One pixel. Samples are centred and scaled by 128 and each product keeps its top 16 bits,
// leaving sums with 4 fraction bits: the vector code below does exactly this, 8 at a time.
QRgb yuvPixel(int y, int u, int v, const YuvToRgb& k) {
    const int l = ((y - k.lumaOffset) * 128 * k.luma) >> 16;
    const int cb = (u - 128) * 128;
    const int cr = (v - 128) * 128;
    const int r = std::clamp((l + ((cr * k.redFromV) >> 16) + 8) >> 4, 0, 255);
    const int g =
        std::clamp((l - ((cb * k.greenFromU) >> 16) - ((cr * k.greenFromV) >> 16) + 8) >> 4, 0, 255);
    const int b = std::clamp((l + ((cb * k.blueFromU) >> 16) + 8) >> 4, 0, 255);
    return 0xff000000u | QRgb(r) << 16 | QRgb(g) << 8 | QRgb(b);
}

// A row of opaque pixels from a luma row and chroma rows of half its width, written right
// to left when mirrored.
void yuvRowToRgb(const uint8_t* y, const uint8_t* u, const uint8_t* v, QRgb* out, int width,
                 const YuvToRgb& k, bool mirrored) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i lumaOffset = _mm_set1_epi16(short(k.lumaOffset));
    const __m128i chromaOffset = _mm_set1_epi16(128);
    const __m128i luma = _mm_set1_epi16(short(k.luma));
    const __m128i redFromV = _mm_set1_epi16(short(k.redFromV));
    const __m128i greenFromU = _mm_set1_epi16(short(k.greenFromU));
    const __m128i greenFromV = _mm_set1_epi16(short(k.greenFromV));
    const __m128i blueFromU = _mm_set1_epi16(short(k.blueFromU));
    const __m128i half = _mm_set1_epi16(8);
    const __m128i opaque = _mm_set1_epi8(char(0xff));
    for (; x + 8 <= width; x += 8) {
        const __m128i ys = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)), zero);
        int uBytes = 0;
        int vBytes = 0;
        std::memcpy(&uBytes, u + x / 2, 4);
        std::memcpy(&vBytes, v + x / 2, 4);
        // Each chroma sample serves two pixels.
        __m128i us = _mm_cvtsi32_si128(uBytes);
        __m128i vs = _mm_cvtsi32_si128(vBytes);
        us = _mm_unpacklo_epi8(_mm_unpacklo_epi8(us, us), zero);
        vs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(vs, vs), zero);
        const __m128i l = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(ys, lumaOffset), 7), luma);
        const __m128i cb = _mm_slli_epi16(_mm_sub_epi16(us, chromaOffset), 7);
        const __m128i cr = _mm_slli_epi16(_mm_sub_epi16(vs, chromaOffset), 7);
        const __m128i r =
            _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(l, _mm_mulhi_epi16(cr, redFromV)), half), 4);
        const __m128i g =
            _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(l, _mm_mulhi_epi16(cb, greenFromU)),
                                                       _mm_mulhi_epi16(cr, greenFromV)),
                                         half),
                           4);
        const __m128i b =
            _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(l, _mm_mulhi_epi16(cb, blueFromU)), half), 4);
        // Saturated to bytes, then interleaved as B, G, R, A in memory.
        const __m128i blueGreen = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
        const __m128i redAlpha = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), opaque);
        const __m128i first = _mm_unpacklo_epi16(blueGreen, redAlpha);
        const __m128i second = _mm_unpackhi_epi16(blueGreen, redAlpha);
        if (mirrored) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + width - x - 4), _mm_shuffle_epi32(first, 0x1b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + width - x - 8),
                             _mm_shuffle_epi32(second, 0x1b));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), second);
        }
    }
#endif
    for (; x < width; ++x)
        out[mirrored ? width - 1 - x : x] = yuvPixel(y[x], u[x / 2], v[x / 2], k);
}

} // namespace

struct CameraFrameConverter::State {
    SwsContext* context = nullptr;
    // Y'CbCr frames scale into these planes first, then convert to pixels by our own pass.
    std::vector<uint8_t> planes;
    ~State() { sws_freeContext(context); }
};

CameraFrameConverter::CameraFrameConverter() : state_(std::make_unique<State>()) {}
CameraFrameConverter::~CameraFrameConverter() = default;

QImage CameraFrameConverter::convert(const QVideoFrame& frame, const QRect& crop, QSize target,
                                     bool mirrored) {
    if (!frame.isValid() || target.isEmpty())
        return {};
    Layout layout = layoutOf(frame.pixelFormat());
    QImage fallback;
    if (layout.format == AV_PIX_FMT_NONE) {
        // Compressed or unusual formats: Qt's own conversion, then the same one pass.
        fallback = frame.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (fallback.isNull())
            return {};
        layout = {AV_PIX_FMT_BGRA, 1, 1, 4};
    }
    const QSize frameSize = fallback.isNull() ? frame.size() : fallback.size();
    QRect area = crop.intersected(QRect(QPoint(0, 0), frameSize));
    // Start on a whole chroma sample; the width and height keep their end.
    const int left = area.left() - area.left() % layout.alignX;
    const int top = area.top() - area.top() % layout.alignY;
    area.setLeft(left);
    area.setTop(top);
    if (area.width() < 1 || area.height() < 1)
        return {};

    std::array<const uint8_t*, 4> source{};
    std::array<int, 4> strides{};
    std::optional<MappedFrame> mapped;
    if (!fallback.isNull()) {
        source[0] = fallback.constBits() + qsizetype(top) * fallback.bytesPerLine() + qsizetype(left) * 4;
        strides[0] = int(fallback.bytesPerLine());
    } else {
        mapped.emplace(frame);
        if (!mapped->isMapped())
            return {};
        source[0] =
            mapped->bits(0) + qsizetype(top) * mapped->stride(0) + qsizetype(left) * layout.bytesPerPixel;
        strides[0] = mapped->stride(0);
        if (layout.planar) {
            const int chromaTop = layout.fullHeightChroma ? top : top / 2;
            if (layout.semiPlanar) {
                if (mapped->planes() < 2)
                    return {};
                source[1] = mapped->bits(1) + qsizetype(chromaTop) * mapped->stride(1) + left;
                strides[1] = mapped->stride(1);
            } else {
                if (mapped->planes() < 3)
                    return {};
                for (int plane = 1; plane <= 2; ++plane) {
                    const int from = layout.swapChroma ? 3 - plane : plane;
                    source[plane] =
                        mapped->bits(from) + qsizetype(chromaTop) * mapped->stride(from) + left / 2;
                    strides[plane] = mapped->stride(from);
                }
            }
        }
    }

    // A crop more than twice the target's height is read every other row: half the work,
    // and the filter still spans the rows it keeps. Every plane halves alike, so
    // the format's subsampling holds.
    const bool everyOtherRow = area.height() >= 2 * target.height();
    const int sourceHeight = everyOtherRow ? area.height() / 2 : area.height();
    if (everyOtherRow)
        for (int& stride : strides)
            stride *= 2;
    // Area averaging where the crop shrinks (what a smooth downscale is), bilinear where it grows.
    const int scaling = SWS_AREA;
    if (layout.yuv) {
        // Scaled as Y'CbCr into planes of the target's size, then to pixels by our own pass,
        // mirrored as it writes: the scaler's conversion to RGB costs more than its scaling.
        // Chroma comes at half the size each way, each sample shared by four pixels: what
        // most cameras send anyway, and beyond what a bubble shows.
        const int chromaWidth = (target.width() + 1) / 2;
        const int chromaHeight = (target.height() + 1) / 2;
        state_->context =
            sws_getCachedContext(state_->context, area.width(), sourceHeight, layout.format, target.width(),
                                 target.height(), AV_PIX_FMT_YUV420P, scaling, nullptr, nullptr, nullptr);
        if (!state_->context)
            return {};
        // The scaler writes whole vectors: rows start 64 bytes apart and each plane has room
        // past its end, or a short row's tail would spill into the next plane.
        const auto padded = [](int bytes) { return (bytes + 63) & ~63; };
        const int lumaStride = padded(target.width());
        const int chromaStride = padded(chromaWidth);
        const qsizetype lumaSize = qsizetype(lumaStride) * target.height() + 64;
        const qsizetype chromaSize = qsizetype(chromaStride) * chromaHeight + 64;
        state_->planes.resize(size_t(lumaSize + 2 * chromaSize));
        uint8_t* planes[4] = {state_->planes.data(), state_->planes.data() + lumaSize,
                              state_->planes.data() + lumaSize + chromaSize, nullptr};
        const int planeStrides[4] = {lumaStride, chromaStride, chromaStride, 0};
        if (sws_scale(state_->context, source.data(), strides.data(), 0, sourceHeight, planes,
                      planeStrides) <= 0)
            return {};
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        const bool bt709 = frame.surfaceFormat().colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
        const YuvToRgb factors = yuvToRgb(bt709, isVideoRange(frame));
        for (int y = 0; y < target.height(); ++y) {
            const qsizetype chromaRow = qsizetype(y / 2) * chromaStride;
            yuvRowToRgb(planes[0] + qsizetype(y) * lumaStride, planes[1] + chromaRow, planes[2] + chromaRow,
                        reinterpret_cast<QRgb*>(image.scanLine(y)), target.width(), factors, mirrored);
        }
        return image;
    }
    state_->context =
        sws_getCachedContext(state_->context, area.width(), sourceHeight, layout.format, target.width(),
                             target.height(), AV_PIX_FMT_BGRA, scaling, nullptr, nullptr, nullptr);
    if (!state_->context)
        return {};
    QImage image = ScaledImage::scale(state_->context, source.data(), strides.data(), sourceHeight, target,
                                      QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Sources with a padding byte pass it through as alpha: the bubble is opaque.
    if (layout.format == AV_PIX_FMT_0RGB || layout.format == AV_PIX_FMT_BGR0 ||
        layout.format == AV_PIX_FMT_0BGR || layout.format == AV_PIX_FMT_RGB0) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xff000000u;
        }
    }
    if (mirrored) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::reverse(row, row + image.width());
        }
    }
    return image;
}

std::optional<float> CameraFrameConverter::meanLuminance(const QVideoFrame& frame) {
    if (!frame.isValid())
        return std::nullopt;
    const Layout layout = layoutOf(frame.pixelFormat());
    if (layout.format == AV_PIX_FMT_NONE)
        return meanLuminance(frame.toImage());
    MappedFrame mapped(frame);
    if (!mapped.isMapped())
        return std::nullopt;
    const int width = frame.width();
    const int height = frame.height();
    if (width < 1 || height < 1)
        return std::nullopt;
    const uchar* bits = mapped.bits(0);
    const int stride = mapped.stride(0);
    if (layout.yuv) {
        // Luma alone: Y' is the weighted sum the reading asks for.
        const int step = layout.planar ? 1 : 2;
        const int offset = layout.format == AV_PIX_FMT_UYVY422 ? 1 : 0;
        return lumaToLuminance(meanOfSamples(bits, stride, width, height, step, offset), isVideoRange(frame));
    }
    if (layout.format == AV_PIX_FMT_GRAY8)
        return float(meanOfSamples(bits, stride, width, height, 1, 0) / 255.0);
    // Byte offsets of red, green and blue in the packed 32-bit formats.
    int red = 2, green = 1, blue = 0;
    switch (layout.format) {
    case AV_PIX_FMT_ARGB:
    case AV_PIX_FMT_0RGB:
        red = 1, green = 2, blue = 3;
        break;
    case AV_PIX_FMT_ABGR:
    case AV_PIX_FMT_0BGR:
        red = 3, green = 2, blue = 1;
        break;
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_RGB0:
        red = 0, green = 1, blue = 2;
        break;
    default:
        break;
    }
    const double r = meanOfSamples(bits, stride, width, height, 4, red);
    const double g = meanOfSamples(bits, stride, width, height, 4, green);
    const double b = meanOfSamples(bits, stride, width, height, 4, blue);
    return float((0.299 * r + 0.587 * g + 0.114 * b) / 255.0);
}

std::optional<float> CameraFrameConverter::meanLuminance(const QImage& image) {
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const int stride = int(pixels.bytesPerLine());
    const double r = meanOfSamples(pixels.constBits(), stride, pixels.width(), pixels.height(), 4, 2);
    const double g = meanOfSamples(pixels.constBits(), stride, pixels.width(), pixels.height(), 4, 1);
    const double b = meanOfSamples(pixels.constBits(), stride, pixels.width(), pixels.height(), 4, 0);
    return float((0.299 * r + 0.587 * g + 0.114 * b) / 255.0);
}

namespace {

bool sameSize(const QImage& image, const QImage& mask) {
    return !image.isNull() && mask.size() == image.size() && mask.format() == QImage::Format_Grayscale8;
}

} // namespace

QImage CameraFrameConverter::blurredBackground(const QImage& image, const QImage& mask, double sigma) {
    if (!sameSize(image, mask))
        return image;
    const QImage person = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const cv::Mat source(person.height(), person.width(), CV_8UC4, const_cast<uchar*>(person.constBits()),
                         size_t(person.bytesPerLine()));
    // A wide blur costs the same at a fraction of the size and looks the same: blur a
    // reduced copy and scale it back up.
    const int reduction = std::clamp(int(sigma / 4), 1, 8);
    cv::Mat blurred;
    if (reduction > 1) {
        cv::Mat small;
        cv::resize(
            source, small,
            cv::Size(std::max(1, person.width() / reduction), std::max(1, person.height() / reduction)), 0, 0,
            cv::INTER_AREA);
        cv::GaussianBlur(small, small, cv::Size(0, 0), sigma / reduction, 0, cv::BORDER_REPLICATE);
        cv::resize(small, blurred, source.size(), 0, 0, cv::INTER_LINEAR);
    } else {
        cv::GaussianBlur(source, blurred, cv::Size(0, 0), sigma, 0, cv::BORDER_REPLICATE);
    }
    QImage result(person.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < person.height(); ++y) {
        const uchar* front = person.constScanLine(y);
        const uchar* back = blurred.ptr<uchar>(y);
        const uchar* weight = mask.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < person.width(); ++x) {
            const int m = weight[x];
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = uchar((front[x * 4 + c] * m + back[x * 4 + c] * (255 - m) + 127) / 255);
        }
    }
    return result;
}

QImage CameraFrameConverter::removedBackground(const QImage& image, const QImage& mask) {
    if (!sameSize(image, mask))
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        uchar* pixels = result.scanLine(y);
        const uchar* weight = mask.constScanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            const int m = weight[x];
            for (int c = 0; c < 4; ++c)
                pixels[x * 4 + c] = uchar((pixels[x * 4 + c] * m + 127) / 255);
        }
    }
    return result;
}
