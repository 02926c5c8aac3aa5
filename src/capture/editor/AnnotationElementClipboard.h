#pragma once
#include "annotation/AnnotationElement.h"

#include <QList>
#include <QSizeF>
#include <optional>

class Clipboard;

// The in-memory element clipboard shared by every editor of the process; not persisted.
// The general clipboard is never written: its change count at the copy only tells a
// later paste whether something else was copied since.
class AnnotationElementClipboard {
public:
    static AnnotationElementClipboard& shared();

    QList<AnnotationElement> elements;
    std::optional<qint64> copiedAtChangeCount;

    // An empty list changes nothing.
    void copy(const QList<AnnotationElement>& copied, const Clipboard& clipboard);
    // Copies moved by the offset with fresh ids; they become the content, so every
    // further take lands one offset further on.
    QList<AnnotationElement> take(const QSizeF& offset);
    // The element moved by the offset: geometry, leader tip and the curve points bent with it.
    static AnnotationElement shifted(AnnotationElement element, const QSizeF& offset);
};
