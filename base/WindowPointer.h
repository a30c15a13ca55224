// SPDX-License-Identifier: MIT
#pragma once

// The pointer the window shows: the default arrow, the busy hourglass while a
// print run or a folder intake works, or the hand over the buttons. The busy
// pointer also tells the list's handlers that the rows must not change.

#include <QCursor>

class QWidget;

class WindowPointer {
public:
    enum class Mode { Default, Busy, Hand };

    explicit WindowPointer(QWidget& window)
        : m_window(window)
    {
    }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool isBusy() const { return m_mode == Mode::Busy; }

    // A print run in progress: the rows must stay where they are for its
    // whole length, whatever pointer another command has left behind.
    void setPrinting(bool printing) { m_printing = printing; }
    // The list-editing commands and drag reordering do nothing while true.
    bool editsRefused() const { return isBusy() || m_printing; }

    // The hand picture loaded at start-up; without one the hand shows the arrow.
    void setHandPointer(const QCursor& hand);
    bool hasHandPointer() const { return m_hasHandPointer; }

private:
    QWidget& m_window;
    Mode m_mode = Mode::Default;
    QCursor m_handPointer;
    bool m_hasHandPointer = false;
    bool m_printing = false;
};
