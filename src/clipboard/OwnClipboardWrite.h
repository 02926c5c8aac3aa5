#pragma once
#include <QHashFunctions>

// The kind of a write of ours to a pasteboard, as the own-write ledger records it.
enum class OwnPasteboardWrite { transient, alreadyRecorded, derived };
