// SPDX-License-Identifier: MIT
#pragma once

// Why a printer is stopped, in the words a user reads in the window: the
// print server's reason keywords ("media-empty-error") turned into plain
// words ("Out of paper").

#include "platform/Printers.h"

#include <QString>

QString stoppedReason(const PrinterState& state);

// "Waiting: Charlie is stopped (Out of paper)".
QString waitingCaption(const QString& printer, const PrinterState& state);
