// SPDX-License-Identifier: MIT
#pragma once

// What a job asks of the printer itself, as the Windows printing calls carry
// it: copies, collation, two-sided printing, the paper and the orientation,
// all in the printer's device mode (DEVMODE), so that the driver and the
// spooler act on them. They come from the job's options as lp names them
// (copies, collate, sides, media, landscape, orientation-requested); an
// option the Windows text printer cannot carry, or a value it does not
// know, is refused with a message that says so.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

using NamedOption = QPair<QByteArray, QByteArray>;

struct PrinterSetup {
    int copies = 0; // 0: the printer's own
    std::optional<bool> collate;
    short duplex = 0; // a DMDUP_ value; 0: the printer's own
    short paper = 0; // a DMPAPER_ value; 0: the printer's own
    std::optional<bool> landscape;
    QByteArray pages; // -P: a page list such as "1-3,7"; empty: every page
    int pagesPerSheet = 1;

    // The setup of the options (name, value) as given, a later one of the
    // same name in place of an earlier one; nullopt with problem set when
    // one cannot be carried.
    static std::optional<PrinterSetup> of(const QList<NamedOption>& options, QString* problem);

    // The DMPAPER_ value of a paper as CUPS names it ("A4", "Letter",
    // "iso_a4_210x297mm", "na_letter_8.5x11in"); 0 when it is not known.
    static short paperOf(const QByteArray& media);

    // True when nothing of the printer's device mode is to change.
    bool asksNothing() const
    {
        return copies == 0 && !collate && duplex == 0 && paper == 0 && !landscape && pagesPerSheet != 2;
    }

    // For a document that holds its copies itself, one side of each sheet
    // (the fronts or the backs, for a printer that prints one side): the
    // copies asked for (at least one), and from now on a device mode of
    // one copy, not collated, printed on one side.
    int takeCopiesOneSided();

    // Writes the setup into the printer's device mode (a DEVMODEW), marking
    // each field it sets.
    void applyTo(void* devmode) const;
};
