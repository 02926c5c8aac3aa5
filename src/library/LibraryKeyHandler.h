#pragma once
// The library window's keys: Return or Enter opens, Space toggles the preview, Delete
// deletes, and Ctrl with A, C, E, P, R or O selects all, copies, annotates, pins, reveals
// or opens. Keys of other windows, and keys while a text field has focus, pass untouched.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

class LibraryKeyHandler : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> quickLook;
        std::function<void()> open;
        std::function<void()> remove;
        std::function<void()> selectAll;
        std::function<void()> copy;
        std::function<void()> annotate;
        std::function<void()> pin;
        std::function<void()> reveal;
    };

    enum class Decision { passThrough, quickLook, open, remove, selectAll, copy, annotate, pin, reveal };

    // Watches key presses meant for `host`'s window while the handler lives.
    explicit LibraryKeyHandler(QWidget* host, QObject* parent = nullptr);
    ~LibraryKeyHandler() override;

    // Replaces the actions.
    void install(Actions actions);

    // `keyCode` is the virtual key code; `characters` the key's text ignoring modifiers.
    static Decision decide(quint16 keyCode, bool commandDown, const std::optional<QString>& characters,
                           bool isForHostWindow, bool isEditingText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void perform(Decision decision);

    QPointer<QWidget> host_;
    Actions actions_;
};
