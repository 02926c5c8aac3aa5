#pragma once
#include "annotation/AnnotationElement.h"

#include <QList>
#include <QSizeF>
#include <functional>
#include <optional>

class Clipboard;

// The in-memory element clipboard shared by every editor of the process; not persisted.
// The general clipboard is never written: its change count at the copy only tells a
// later paste whether something else was copied since.
class AnnotationElementClipboard {
public:
    static AnnotationElementClipboard& shared();

    // What a paste inserts.
    enum class Choice { elements, systemImage, nothing };

    QList<AnnotationElement> elements;
    std::optional<qint64> copiedAtChangeCount;

    // The stored elements while the clipboard has not changed since they were copied;
    // otherwise a picture the clipboard holds; otherwise the stored elements, if any.
    // So a picture copied in another program wins over older elements.
    Choice choice(const Clipboard& clipboard) const;
    // The same rule; the clipboard is asked for a picture only when the rule needs to know.
    Choice choice(qint64 changeCount, const std::function<bool()>& holdsImportableImage) const;

    // An empty list changes nothing.
    void copy(const QList<AnnotationElement>& copied, const Clipboard& clipboard);
    // Copies moved by the offset with fresh ids; they become the content, so every
    // further take lands one offset further on. A watermark is not moved.
    QList<AnnotationElement> take(const QSizeF& offset);
    // The element moved by the offset: geometry, leader tip and the curve points bent with it.
    static AnnotationElement shifted(AnnotationElement element, const QSizeF& offset);
};
