#include "annotation/AnnotationTool.h"

bool isDragCreated(AnnotationTool tool) {
    switch (tool) {
    case AnnotationTool::select:
    case AnnotationTool::text:
    case AnnotationTool::stepBadge:
    case AnnotationTool::watermark:
    case AnnotationTool::crop:
        return false;
    default:
        return true;
    }
}
