// SPDX-License-Identifier: MIT
#include "base/WindowPointer.h"

#include <QWidget>

void WindowPointer::setMode(Mode mode)
{
    // The mode is kept before the cursor changes, so isBusy and editsRefused follow it even where
    // the cursor shown is the same.
    m_mode = mode;
    switch (mode) {
    case Mode::Default:
        m_window.setCursor(Qt::ArrowCursor);
        break;
    case Mode::Busy:
        m_window.setCursor(Qt::WaitCursor);
        break;
    case Mode::Hand:
        // Without a loaded hand picture the mode is still Hand, but the arrow is shown.
        m_window.setCursor(m_hasHandPointer ? m_handPointer : QCursor(Qt::ArrowCursor));
        break;
    }
}

void WindowPointer::setHandPointer(const QCursor& hand)
{
    m_handPointer = hand;
    m_hasHandPointer = true;
}
