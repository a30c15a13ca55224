// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Failure.h"
#include "platform/Printers.h"

// Destinations of the configured CUPS server (no network browsing); the
// default is the user's own, kept in lpoptions. Every call talks to the
// server on a connection of its own, on a thread of its own, and gives up
// after CallBoundMilliseconds while the window keeps running: a hung server
// then fails the call the way an unreachable one does.
class CupsPrinters final : public Printers {
public:
    static constexpr int CallBoundMilliseconds = 5000;

    // LPDEST and PRINTER leave this process's environment: they would hide the
    // default kept in lpoptions, so a run would save the variable's printer
    // and put it back in lpoptions in place of the user's own default.
    CupsPrinters();

    QStringList names() override;
    QString defaultName() override;
    void setDefault(const QString& name) override;
    void askState(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer) override;
    void askCapabilities(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer) override;

    // The failure for a print server that does not answer: device
    // unavailable (68), the IPP status and the server's words in the text.
    static Failure serverFailure(int status, const QString& detail);
};
