#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>

struct SwsContext;

namespace ScaledImage {
// What libswscale makes of one picture, as a new image of `size` in `format` (whose pixels
// must be laid out as the context's destination format); a null image when it fails.
// The scaler stores whole vectors, so a row's last store reaches past its last pixel and
// the last row's past the picture: the image's rows lie whole vectors apart, in a buffer
// with room past its end that the image owns.
QImage scale(SwsContext* context, const uint8_t* const source[], const int sourceStrides[], int sourceHeight,
             QSize size, QImage::Format format);
} // namespace ScaledImage
