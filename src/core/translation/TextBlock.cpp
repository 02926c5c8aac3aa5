#include "core/translation/TextBlock.h"

#include "core/translation/ListMarker.h"

QString TextBlock::translatableText() const {
    if (!marker)
        return text;
    const auto split = ListMarker::split(text);
    if (split && split->marker == *marker)
        return split->body;
    return text;
}
