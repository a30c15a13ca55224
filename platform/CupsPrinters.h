#pragma once

#include "platform/Failure.h"
#include "platform/Printers.h"

// Destinations of the configured CUPS server (no network browsing); the
// default is the user's own, kept in lpoptions.
class CupsPrinters final : public Printers {
public:
    // LPDEST and PRINTER leave this process's environment: they would hide the
    // default kept in lpoptions, so a run would save the variable's printer
    // and put it back in lpoptions in place of the user's own default.
    CupsPrinters();

    QStringList names() override;
    QString defaultName() override;
    void setDefault(const QString& name) override;

    // The failure for a print server that does not answer: device
    // unavailable (68), the IPP status and the server's words in the text.
    static Failure serverFailure(int status, const QString& detail);
};
