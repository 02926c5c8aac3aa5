#pragma once
// Real input for tests against an X server: a second client that moves the pointer,
// presses buttons and keys and turns the wheel through XTEST, as a person would. The
// server hands the resulting events to whichever client owns the window under the
// pointer or the focus, so the program under test sees them exactly as real input.
#include <QPoint>
#include <QString>
#include <initializer_list>
#include <xcb/xcb.h>

struct _XCBKeySymbols;

class XTestInput {
public:
    // X keysyms of the keys tests press.
    enum Key : xcb_keysym_t {
        shift = 0xffe1,
        control = 0xffe3,
        alt = 0xffe9,
        returnKey = 0xff0d,
        escape = 0xff1b,
        tab = 0xff09,
        space = 0x20,
        backspace = 0xff08,
        left = 0xff51,
        up = 0xff52,
        right = 0xff53,
        down = 0xff54,
    };

    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool isConnected() const;

    // Pointer, in root (global) coordinates. `moveInSteps` sends the intermediate motion a
    // hand makes, which drag recognition needs.
    void moveTo(QPoint global);
    void moveInSteps(QPoint from, QPoint to, int steps);
    void button(int button, bool press);
    void click(QPoint global, int button = 1);
    void doubleClick(QPoint global);
    // Presses at `from`, moves to `to` in steps and releases.
    void drag(QPoint from, QPoint to, int steps = 12);
    // Wheel notches: positive turns away from the user (X button 4), negative towards (5).
    void wheel(int notches);
    // Sideways notches: positive to the right (X button 7), negative to the left (6).
    void wheelSideways(int notches);

    void key(xcb_keysym_t keysym, bool press);
    void tap(xcb_keysym_t keysym);
    // Holds the modifiers around one tap.
    void chord(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t keysym);
    // Types printable ASCII, with Shift where the character needs it.
    void type(const QString& text);

    // Returns once the server has handled everything sent before.
    void sync();

    // The first key that produces the keysym; 0 when none does.
    xcb_keycode_t keycode(xcb_keysym_t keysym, bool* needsShift = nullptr);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    _XCBKeySymbols* symbols_ = nullptr;
};
