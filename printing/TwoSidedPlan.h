// SPDX-License-Identifier: MIT
#pragma once

// The jobs of a run printed two-sided by hand, on a printer that prints one
// side: the fronts of every file in the list's order, then, once the person
// has turned the stack over, the backs. Every file starts on a sheet of its
// own (the text printer gives a file with an odd number of sides a blank
// back), so no page lands on another file's sheet.
//
// The order of the backs follows the printer's output tray. A printer that
// lays its pages face down leaves the first sheet at the bottom, printed
// side down: the stack turned over gives it back first, and the backs
// print in the list's order. One that lays them face up leaves them the
// other way round: the backs print last file first, each file's backs
// reversed.
//
// In such a run, a file set to print two-sided on the printer is printed
// two-sided by hand as well (the same sheets); one set to one side takes
// its sheets through both passes with blank backs, so that the stack stays
// whole.

#include "platform/RunJournal.h"
#include "shared/PrintSettings.h"

#include <QHash>
#include <QList>

// The jobs for count files with the run's settings, those in own (by place,
// from 1) with their own in their place; none when no file prints two-sided
// by hand.
QList<JournalStep> twoSidedByHand(const PrintSettings& run, int count, const QHash<int, FileSettings>& own);
