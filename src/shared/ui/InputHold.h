#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Swallows the user's input (keys, their shortcuts, the pointer, drops) to the windows of the
// given widgets while it lives: what comes between a commit and its hand-off would commit
// twice, cancel what was already taken, or edit a picture no longer read.
class InputHold final : public QObject {
public:
    explicit InputHold(const QList<QWidget*>& widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inHeldWindow(const QObject* watched) const;

    QList<QPointer<QWidget>> widgets_;
};
