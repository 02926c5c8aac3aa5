#include "editor/session/AnnotationElementClipboard.h"

#include "annotation/ToolDraft.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/Clipboard.h"

AnnotationElementClipboard& AnnotationElementClipboard::shared() {
    static AnnotationElementClipboard clipboard;
    return clipboard;
}

void AnnotationElementClipboard::copy(const QList<AnnotationElement>& copied, const Clipboard& clipboard) {
    if (copied.isEmpty())
        return;
    elements = copied;
    copiedAtChangeCount = clipboard.changeCount();
}

AnnotationElementClipboard::Choice AnnotationElementClipboard::choice(const Clipboard& clipboard) const {
    return choice(clipboard.changeCount(), [&] { return AnnotationImageImport::canImport(clipboard); });
}

AnnotationElementClipboard::Choice
AnnotationElementClipboard::choice(qint64 changeCount,
                                   const std::function<bool()>& holdsImportableImage) const {
    if (!elements.isEmpty() && copiedAtChangeCount == changeCount)
        return Choice::elements;
    if (holdsImportableImage())
        return Choice::systemImage;
    return elements.isEmpty() ? Choice::nothing : Choice::elements;
}

QList<AnnotationElement> AnnotationElementClipboard::take(const QSizeF& offset) {
    QList<AnnotationElement> taken;
    for (const auto& e : elements) {
        // A watermark covers the whole image and is placed by its own offset: it stays put.
        auto copy = e.kind.is(AnnotationKind::Case::watermark) ? e : shifted(e, offset);
        copy.id = QUuid::createUuid();
        taken.append(copy);
    }
    elements = taken;
    return taken;
}

// Curve points are absolute image points; left behind they would bend the copy
// towards its source.
AnnotationElement AnnotationElementClipboard::shifted(AnnotationElement element, const QSizeF& offset) {
    const QPointF d(offset.width(), offset.height());
    element.geometry = ToolDraft::translate(element.geometry, offset);
    if (element.style.leaderTip)
        element.style.leaderTip = *element.style.leaderTip + d;
    if (element.style.midPoints) {
        for (auto& p : *element.style.midPoints)
            p += d;
    }
    return element;
}
