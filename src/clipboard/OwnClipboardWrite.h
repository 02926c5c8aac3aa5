#pragma once
#include <QHashFunctions>

// The kind of a write of ours to a clipboard, as the own-write ledger records it.
enum class OwnClipboardWrite { transient, alreadyRecorded, derived };
