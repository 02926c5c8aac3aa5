#pragma once
#include "annotation/AnnotationImage.h"
#include <QImage>
#include <optional>

// Decoded pictures by identifier, shared by every thread that draws. Holds at most
// 64 pictures and empties itself whole when a new one arrives at that size, which
// keeps it free of bookkeeping while repeated draws stay a lookup.
namespace AnnotationImageDecodeCache {

inline constexpr int capacity = 64;

// The decoded picture, from the store or decoded now (outside the lock) and stored.
// Bytes that hold no picture give nothing and are not remembered.
std::optional<QImage> imageFor(const AnnotationImage& image);
// The first picture the bytes hold; does not touch the store.
std::optional<QImage> decode(const QByteArray& data);

// What the store holds now.
int cachedCount();
bool isCached(const QUuid& id);

} // namespace AnnotationImageDecodeCache
