// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Failure.h"
#include "platform/Printers.h"

// The printers of the Windows spooler (the local ones and the connections to
// shared ones, in the spooler's order) and the user's default printer, through
// EnumPrinters, GetDefaultPrinter and SetDefaultPrinter. Each call runs on a
// thread of its own and gives up after CallBoundMilliseconds while the window
// keeps running: a spooler that hangs fails the call the way a stopped one
// does.
class SpoolerPrinters final : public Printers {
public:
    static constexpr int CallBoundMilliseconds = 5000;

    QStringList names() override;
    QString defaultName() override;
    void setDefault(const QString& name) override;
    // Not asked yet on Windows: the answer is always "cannot be asked", so a
    // run never waits for a stopped printer there.
    void askState(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer) override;
    // Through DeviceCapabilities (DC_DUPLEX, DC_PAPERS, DC_PAPERNAMES) and the
    // printer's own settings for its default paper. A paper's media name is
    // the PWG name for the sizes the text printer knows ("iso_a4_210x297mm"),
    // else "dmpaper_N" for the system's paper number N.
    void askCapabilities(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer) override;

    // The printers without a bound, on the calling thread; throws Failure
    // when the spooler cannot be asked.
    static QStringList spoolerNames();
};
