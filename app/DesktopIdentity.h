// SPDX-License-Identifier: MIT
#pragma once

// The names the desktop knows Quillmark's window by, so that docks, task bars
// and window switchers group the window with its menu entry
// (packaging/org.example.quillmark.desktop): on Wayland the window's app id is
// the desktop entry's name; on X11 the window's class (WM_CLASS) is the
// application name, which the entry names as its StartupWMClass.

namespace DesktopIdentity {
// The desktop entry's file name without ".desktop".
inline constexpr char DesktopFileName[] = "org.example.quillmark";
// The window's class on X11 and the program's application name.
inline constexpr char WindowClass[] = "quillmark";
} // namespace DesktopIdentity

// Gives the application these names; before the first window is made.
void setDesktopIdentity();
