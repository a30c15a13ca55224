// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The user's own printer options (where the default printer is kept), saved
// before a print run switches the default and put back after it. The saved
// state is also kept in a pending-restore record on disk, so that a program
// killed in the middle of a run puts it back at its next start.
class PrinterOptions {
public:
    virtual ~PrinterOptions() = default;
    // Before the switch. A record left by an earlier run is carried out
    // first; when that fails it is kept and stays the state to put back.
    // Throws Failure when the options cannot be read.
    virtual void recordBeforeSwitch() = 0;
    // After the switch: what it wrote, so that the restore can tell whether
    // anything else changed the options during the run.
    virtual void recordAfterSwitch() = 0;
    // Puts the recorded state back and removes the record; does nothing when
    // there is none. Throws Failure when that fails: the record is kept.
    virtual void restore() = 0;
    // True while a state is recorded and not yet put back.
    virtual bool pending() = 0;
};
