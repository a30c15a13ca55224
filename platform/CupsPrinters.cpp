#include "platform/CupsPrinters.h"

#include "platform/Failure.h"
#include "platform/cups/CupsDestinations.h"

#include <cups/cups.h>
#include <cstdlib>

namespace {

// The destinations of the server; a server that does not answer is a failure.
class Destinations : public CupsDestinations {
public:
    Destinations()
    {
        if (serverUnreachable())
            throw CupsPrinters::serverFailure(status(), problem());
    }
};

} // namespace

Failure CupsPrinters::serverFailure(int status, const QString& detail)
{
    return Failure(Failure::DeviceUnavailable,
        QStringLiteral("The print server cannot be reached: %1 (IPP status 0x%2)")
            .arg(detail, QString::number(status, 16).rightJustified(4, u'0')));
}

CupsPrinters::CupsPrinters()
{
    unsetenv("LPDEST");
    unsetenv("PRINTER");
}

QStringList CupsPrinters::names()
{
    QStringList names;
    try {
        const Destinations all;
        for (int i = 0; i < all.count(); ++i)
            names << CupsDestinations::nameOf(*all.at(i));
    } catch (const Failure&) {
        // No server: no printers to choose from.
    }
    return names;
}

QString CupsPrinters::defaultName()
{
    const Destinations all;
    const cups_dest_t* dest = all.defaultDestination();
    return dest ? CupsDestinations::nameOf(*dest) : QString();
}

void CupsPrinters::setDefault(const QString& name)
{
    if (name.isEmpty())
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("No printer name was given."));
    const Destinations all;
    cups_dest_t* chosen = all.find(name);
    if (!chosen)
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("There is no printer named %1.").arg(name));
    for (int i = 0; i < all.count(); ++i)
        all.at(i)->is_default = 0;
    chosen->is_default = 1;
    if (cupsSetDests2(CUPS_HTTP_DEFAULT, all.count(), all.all()) != 0)
        throw Failure(Failure::PermissionDenied, QStringLiteral("The default printer cannot be saved: %1")
                                                     .arg(QString::fromUtf8(cupsLastErrorString())));
}
