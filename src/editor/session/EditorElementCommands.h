#pragma once
#include "editor/session/ElementCommands.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>
#include <optional>

class EditorDocumentSession;
class Clipboard;
struct AnnotationImage;

// Commands on whole elements of the document: delete, duplicate, the element clipboard,
// layer order, image insert, re-basing on a new region and flattening. Each is one undo step.
// Delete, duplicate, the element clipboard, layer order and image insert follow the
// surface's rules (the editor's or the live canvas's); the rest are the editor's.
class EditorElementCommands {
public:
    static constexpr QSizeF copyOffset = ElementCommands::copyOffset;

    // The canvas a picture is placed on: its size, and how many of its units a pixel of the
    // picture takes.
    struct PictureCanvas {
        QSizeF size;
        double pointsPerPixel = 1;
    };

    explicit EditorElementCommands(EditorDocumentSession& session, ElementCommandRules rules = {});

    // Each returns whether it changed the document (and recorded its step).
    bool deleteSelected();
    bool duplicateSelected();
    // Puts what the surface copies of the selection on the element clipboard: the editor its
    // primary element, the live canvas every selected element, co-selected first and the
    // primary last. Whether anything was copied; the document stays as it is.
    bool copySelected(const Clipboard& clipboard);
    // A copy, then a delete of the whole selection when the copy took something; whether it did.
    bool cutSelected(const Clipboard& clipboard);
    // Copies of the element clipboard's elements one copy offset further on than the last
    // paste, as one step, selected by the surface's rules; the ids put in, none when the
    // clipboard is empty.
    QList<QUuid> pasteElements();
    bool changeSelectionLayer(bool forward, bool toEdge);
    void moveSelected(bool forward);
    void moveSelectedToEdge(bool front);
    // A new image element at most half the canvas each way, never enlarged, centred on the
    // point (the canvas centre without one) and kept inside the canvas, selected by the
    // surface's rules. Without a canvas, the document's pixels.
    QUuid insertImage(const AnnotationImage& image, std::optional<QPointF> point,
                      std::optional<PictureCanvas> canvas = std::nullopt);
    void adjustRegion(const QImage& newBase, const QSizeF& elementOffsetPixels);
    QImage flattenImage() const;
    QByteArray flattenPNG() const;

private:
    ElementSelection selectionState() const;
    // Puts the command's elements and selection in place as one undo step.
    void apply(const ElementSelection& state);
    // Puts an element in by the surface's rules: the editor keeps effect regions below the
    // rest, the live canvas knows no bands and puts it on top.
    void insert(const AnnotationElement& element);
    // Selects what a command put in (at least one id): the last becomes the primary; the
    // editor keeps its co-selection, the live canvas selects the rest beside it.
    void selectInserted(QList<QUuid> ids);

    EditorDocumentSession& session_;
    // The surface's rules, with duplicate, delete and layer order by them.
    ElementCommands commands_;
};
