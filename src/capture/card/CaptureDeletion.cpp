#include "capture/card/CaptureDeletion.h"

#include "platform/ModalAlert.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/Trash.h"
#include "shared/localization/Localization.h"

#include <QPointer>
#include <QWidget>

namespace {
void recycle(const QList<QUrl>& urls, CaptureDeletion::Completion completion) {
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    Platform::trash().moveToTrash(paths, std::move(completion));
}

AlertContent confirmation(const QList<QUrl>& urls) {
    AlertContent content;
    content.message = urls.size() == 1
                          ? L(QStringLiteral("delete.confirm.title.one"), urls.first().fileName())
                          : LCount(QStringLiteral("delete.confirm.title.many"), urls.size());
    content.informativeText = L(QStringLiteral("delete.confirm.body"));
    content.buttons = {L(QStringLiteral("delete.confirm.trash")), L(QStringLiteral("common.cancel"))};
    content.checkBoxTitle = L(QStringLiteral("delete.confirm.dontAsk"));
    return content;
}
} // namespace

bool CaptureDeletion::isConfirmationSuppressed(const PreferencesStore& defaults) {
    return defaults.boolForKey(suppressionKey);
}

void CaptureDeletion::trashWithoutAsking(const QList<QUrl>& urls, Completion completion) {
    if (urls.isEmpty()) {
        completion(false);
        return;
    }
    recycle(urls, std::move(completion));
}

void CaptureDeletion::trash(const QList<QUrl>& urls, QWidget* window, PreferencesStore& defaults,
                            Completion completion) {
    if (urls.isEmpty()) {
        completion(false);
        return;
    }
    if (isConfirmationSuppressed(defaults)) {
        recycle(urls, std::move(completion));
        return;
    }
    // A hidden or minimised window cannot carry a form.
    QWidget* form = window && window->isVisible() && !window->isMinimized() ? window : nullptr;
    PreferencesStore* store = &defaults;
    Platform::modalAlert().ask(confirmation(urls), form,
                               [urls, store, completion = std::move(completion)](AlertAnswer answer) {
                                   if (answer.checkBoxTicked)
                                       store->setBool(suppressionKey, true);
                                   if (answer.button == 0)
                                       recycle(urls, completion);
                                   else
                                       completion(false);
                               });
}
