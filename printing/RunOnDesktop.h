// SPDX-License-Identifier: MIT
#pragma once

// Where a print run is, shown outside the window: the share of files started
// on the program's task bar button while the run lasts, and a notification
// of how it ended (with the pages it printed), and later that every job
// printed, when the user is looking at another window.

#include <QObject>
#include <functional>

class DesktopSession;
class PrintRun;

class RunOnDesktop final : public QObject {
    Q_OBJECT

public:
    // windowActive: whether the program's window is the one the user works in.
    RunOnDesktop(PrintRun& run, DesktopSession& desktop, std::function<bool()> windowActive, QObject* parent = nullptr);

    // Every job of an ended run has printed (files: how many were watched).
    void everyJobPrinted(int files);

private:
    DesktopSession& m_desktop;
    std::function<bool()> m_windowActive;
    int m_files = 0;
    qint64 m_pages = 0; // the pages submitted in the run
};
