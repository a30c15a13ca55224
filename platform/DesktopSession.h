// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the desktop shows of the program outside its window: the progress on
// its task bar button and notifications. Without a desktop session, or with
// nobody listening, both do nothing and report nothing.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;
    // The task bar button's progress, from 0 to 1, and whether it shows.
    virtual void showProgress(double progress, bool visible) = 0;
    // A notification with a one-line summary and a body.
    virtual void notify(const QString& summary, const QString& body) = 0;
};
