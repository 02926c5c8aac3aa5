#pragma once
#include "annotation/TranslatedBlock.h"

namespace TranslatedBlockText {

// The raw translations of the blocks, trimmed, blank ones dropped, one per line.
// Hidden blocks and shown sources make no difference.
QString joined(const QList<TranslatedBlock>& blocks);

} // namespace TranslatedBlockText
