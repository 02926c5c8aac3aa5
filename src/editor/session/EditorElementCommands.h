#pragma once
#include "editor/session/ElementCommands.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QUuid>
#include <optional>

class EditorDocumentSession;
class Clipboard;
struct AnnotationImage;

// Commands on whole elements of the document: delete, duplicate, the element clipboard,
// layer order, image insert, re-basing on a new region and flattening. Each is one undo step.
// Delete, duplicate and layer order follow the surface's rules (the editor's or the live
// canvas's); the rest are the editor's.
class EditorElementCommands {
public:
    static constexpr QSizeF copyOffset = ElementCommands::copyOffset;

    explicit EditorElementCommands(EditorDocumentSession& session,
                                   ElementCommandRules rules = ElementCommandRules::editor());

    // Each returns whether it changed the document (and recorded its step).
    bool deleteSelected();
    bool duplicateSelected();
    bool copySelected(const Clipboard& clipboard);
    bool cutSelected(const Clipboard& clipboard);
    bool pasteElement();
    bool changeSelectionLayer(bool forward, bool toEdge);
    void moveSelected(bool forward);
    void moveSelectedToEdge(bool front);
    QUuid insertImage(const AnnotationImage& image, std::optional<QPointF> point);
    void adjustRegion(const QImage& newBase, const QSizeF& elementOffsetPixels);
    QImage flattenImage() const;
    QByteArray flattenPNG() const;

private:
    ElementSelection selectionState() const;
    // Puts the command's elements and selection in place as one undo step.
    void apply(const ElementSelection& state);

    EditorDocumentSession& session_;
    // Duplicate, delete and layer order by the surface's rules.
    ElementCommands commands_;
};
