#include "annotation/AnnotationSnapshot.h"
#include "annotation/AnnotationMath.h"

bool operator==(const AnnotationSnapshot& a, const AnnotationSnapshot& b) {
    if (a.cropRect.has_value() != b.cropRect.has_value())
        return false;
    if (a.cropRect && !AnnotationMath::sameRect(*a.cropRect, *b.cropRect))
        return false;
    return a.elements == b.elements;
}

size_t qHash(const AnnotationSnapshot& snapshot, size_t seed) {
    seed = qHash(snapshot.elements.size(), seed);
    for (const AnnotationElement& e : snapshot.elements)
        seed = qHash(e, seed);
    if (!snapshot.cropRect)
        return qHash(0, seed);
    return AnnotationMath::hashRect(*snapshot.cropRect, qHash(1, seed));
}
