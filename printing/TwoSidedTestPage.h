// SPDX-License-Identifier: MIT
#pragma once

// The two-sided test page: two sheets printed as a run that turns the stack
// over prints them, "front 1" and "back 1" on the first sheet, "front 2" and
// "back 2" on the second. Looking at the first sheet tells whether the
// output face chosen in Print Settings matches the printer: "back 1" must be
// on the back of "front 1"; when it is not, the backs came in the order of
// the other face, which is then the right one.

#include "shared/PrintSettings.h"

#include <QByteArray>
#include <QCoreApplication>

class TwoSidedTestPage {
    Q_DECLARE_TR_FUNCTIONS(TwoSidedTestPage)

public:
    // The text to print, UTF-8: four pages separated by form feeds, each
    // with its word ("front 1", "back 1", "front 2", "back 2") framed and
    // set well down the page; the first says what to check.
    static QByteArray text();

    // The settings a test page prints with: the sides, the output face, the
    // paper and the orientation shown; everything else at its default, so
    // that each page of the text is one side of paper (one copy, one page a
    // sheet, the font size whose page the text is made for).
    static PrintSettings settingsFor(const PrintSettings& shown);
};
