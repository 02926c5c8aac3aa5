#pragma once
// Named notifications posted within the process, on the main thread: a poster and its
// observers need not know each other. An observation ends with its context object. The
// composition root makes the program's one centre and hands it to those that post or observe.
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class NotificationCenter final : public QObject {
    Q_OBJECT
public:
    // Delivers the object to every observer of the name, synchronously, in the order
    // they began observing.
    void post(const QString& name, const QVariant& object = {});
    // Observes one name until the context is destroyed or the connection is broken.
    QMetaObject::Connection observe(const QString& name, QObject* context,
                                    std::function<void(const QVariant& object)> handler);

signals:
    void posted(const QString& name, const QVariant& object);
};
