#include "editor/session/ClipboardPaste.h"

#include "annotation/AnnotationImageDecodeCache.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/Clipboard.h"

#include <QCoreApplication>

namespace {

// Hands the work to the main thread from any thread.
void onMainThread(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

using Choice = AnnotationElementClipboard::Choice;

bool carryOut(Choice choice, const ClipboardPaste::Receiver& receiver,
              const std::optional<AnnotationImage>& image) {
    switch (choice) {
    case Choice::elements:
        return receiver.insertElements();
    case Choice::systemImage:
        if (!image)
            return false;
        receiver.insertPicture(*image);
        return true;
    case Choice::nothing:
        break;
    }
    return false;
}

} // namespace

void ClipboardPaste::readOffer(const Clipboard& clipboard, int maxPixel,
                               const AnnotationElementClipboard& stored,
                               std::optional<qint64> elementsAtChangeCount, Receiver receiver, Done done) {
    clipboard.readOffer([maxPixel, &stored, elementsAtChangeCount, receiver = std::move(receiver),
                         done = std::move(done)](const Clipboard& offer) {
        const bool importable = AnnotationImageImport::canImport(offer);
        std::optional<AnnotationImage> image;
        if (importable)
            image = AnnotationImageImport::payload(offer, maxPixel);
        if (image)
            AnnotationImageDecodeCache::imageFor(*image);
        onMainThread([importable, image = std::move(image), &stored, elementsAtChangeCount, receiver, done] {
            bool inserted = false;
            if (receiver.stillWanted()) {
                const Choice choice = elementsAtChangeCount
                                          ? stored.choice(*elementsAtChangeCount, [&] { return importable; })
                                          : (importable ? Choice::systemImage : Choice::nothing);
                inserted = carryOut(choice, receiver, image);
            }
            if (done)
                done(inserted);
        });
    });
}

std::optional<bool> ClipboardPaste::paste(const Clipboard& clipboard, int maxPixel,
                                          const AnnotationElementClipboard& stored, Receiver receiver,
                                          Done done) {
    const qint64 changeCount = clipboard.changeCount();
    if (!stored.elements.isEmpty() && stored.copiedAtChangeCount == changeCount) {
        const bool pasted = receiver.insertElements();
        if (done)
            onMainThread([done, pasted] { done(pasted); });
        return pasted;
    }
    readOffer(clipboard, maxPixel, stored, changeCount, std::move(receiver), std::move(done));
    return std::nullopt;
}
