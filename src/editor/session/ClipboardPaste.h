#pragma once
#include "annotation/AnnotationImage.h"

#include <QtGlobal>
#include <functional>
#include <optional>

class AnnotationElementClipboard;
class Clipboard;

// The part of a paste that waits on another program, shared by the editor canvas and the
// live canvas. The clipboard's offer is read on a worker, where its owner may take as long
// as it likes: only the chosen type's data is fetched, and the picture is decoded there,
// also into the decode cache, so that its first paint does not decode it on the main
// thread. The answer is carried out on the main thread through the receiver.
namespace ClipboardPaste {

// What the pasting surface does with the answer, on the main thread. The callbacks hold
// their surface weakly: the read may outlive it.
struct Receiver {
    // Whether the paste is still wanted: the surface still exists and may still take it.
    // Neither insert runs unless it answers yes.
    std::function<bool()> stillWanted;
    // Puts in the stored elements; whether any went in.
    std::function<bool()> insertElements;
    // Puts in the picture read from the offer.
    std::function<void(const AnnotationImage& image)> insertPicture;
};

// Runs on the main thread once the answer is carried out, also when nothing went in.
using Done = std::function<void(bool inserted)>;

// Reads the offer and carries out the answer at a later turn of the main loop. With a
// change count the elements copied into `stored` and the picture are chosen between as at
// a paste made then (a picture wins only when one is read); without one only a picture
// goes in. The picture is scaled down to maxPixel on its longer side.
void readOffer(const Clipboard& clipboard, int maxPixel, const AnnotationElementClipboard& stored,
               std::optional<qint64> elementsAtChangeCount, Receiver receiver, Done done = {});

// A paste made now: elements copied into `stored` since the clipboard last changed go in at
// once, without a look at the offer, and the answer is whether any went in; otherwise the
// offer is read as above and the answer is none. `done` runs at a later turn either way.
std::optional<bool> paste(const Clipboard& clipboard, int maxPixel, const AnnotationElementClipboard& stored,
                          Receiver receiver, Done done = {});

} // namespace ClipboardPaste
