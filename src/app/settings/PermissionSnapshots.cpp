#include "app/settings/PermissionSnapshots.h"

#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QPointer>

PermissionSnapshots::PermissionSnapshots(QObject* parent)
    : QObject(parent),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("app.tovra.settings.permissions"))),
      alive_(std::make_shared<bool>(true)) {}

PermissionSnapshots::~PermissionSnapshots() {
    *alive_ = false;
    queue_.reset();
}

void PermissionSnapshots::request() {
    QPointer<PermissionSnapshots> self(this);
    queue_->async([self] {
        const QList<SystemPermissions::Row> rows = SystemPermissions::snapshot();
        QMetaObject::invokeMethod(
            qApp,
            [self, rows] {
                if (!self)
                    return;
                self->latest_ = rows;
                self->hasSnapshot_ = true;
                emit self->ready(rows);
            },
            Qt::QueuedConnection);
    });
}

void PermissionSnapshots::waitForPending() {
    queue_->sync([] {});
    QCoreApplication::sendPostedEvents();
}
