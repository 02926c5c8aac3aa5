#pragma once
// The one way capture files are deleted: moved to the trash, after a confirmation the
// user can turn off. Main thread.
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;
class PreferencesStore;

namespace CaptureDeletion {
// True stored here: deletions go ahead without asking. Only this namespace writes it.
inline const QString suppressionKey = QStringLiteral("capture.delete.skipConfirmation");

// The completion gets true only when every file left its path (moved, or missing
// already); false for an empty list, a cancelled confirmation or a file that stayed.
// It runs once, on the main thread.
using Completion = std::function<void(bool)>;

// Asks first unless the user silenced the question: as a form on the window when it is
// on screen, otherwise as a dialog modal to the whole program.
void trash(const QList<QUrl>& urls, QWidget* window, PreferencesStore& defaults, Completion completion);
void trashWithoutAsking(const QList<QUrl>& urls, Completion completion);
bool isConfirmationSuppressed(const PreferencesStore& defaults);
} // namespace CaptureDeletion
