#pragma once

#include "platform/Printers.h"

// Destinations of the configured CUPS server (no network browsing); the
// default is the user's own (lpoptions), as lp would take it.
class CupsPrinters final : public Printers {
public:
    QStringList names() override;
    QString defaultName() override;
    void setDefault(const QString& name) override;
};
