// SPDX-License-Identifier: MIT
#include "shared/CupsDestinations.h"

#include <cups/cups.h>
#include <sys/socket.h>

CupsDestinationName::CupsDestinationName(const QString& name)
{
    const QByteArray full = name.toUtf8();
    const qsizetype slash = full.indexOf('/');
    queue = slash < 0 ? full : full.left(slash);
    instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
}

bool cupsServerAnswers(int boundMilliseconds)
{
    http_t* http
        = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, boundMilliseconds, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString cupsLookupProblem(CupsLookup lookup, const QString& name)
{
    switch (lookup) {
    case CupsLookup::Found:
        break;
    case CupsLookup::NoSuchPrinter:
        return QStringLiteral("there is no printer named %1").arg(name);
    case CupsLookup::NoDefault:
        return QStringLiteral("no default printer is set");
    case CupsLookup::ServerUnreachable:
        return QStringLiteral("the print server cannot be reached at %1").arg(QString::fromUtf8(cupsServer()));
    }
    return {};
}

CupsDestinations::CupsDestinations(_http_s* http, int boundMilliseconds)
{
    m_count = cupsGetDests2(http ? http : CUPS_HTTP_DEFAULT, &m_destinations);
    const ipp_status_t status = cupsLastError();
    // An empty list the server sent is its answer; only one it could not
    // send asks whether it takes a connection at all.
    if (m_count == 0 && status >= IPP_STATUS_ERROR_INTERNAL && !cupsServerAnswers(boundMilliseconds)) {
        m_unreachable = true;
        m_status = status;
        m_problem = QString::fromUtf8(cupsLastErrorString());
    }
}

CupsDestinations::~CupsDestinations()
{
    cupsFreeDests(m_count, m_destinations);
}

cups_dest_s* CupsDestinations::at(int index) const
{
    return index >= 0 && index < m_count ? &m_destinations[index] : nullptr;
}

cups_dest_s* CupsDestinations::defaultDestination() const
{
    return cupsGetDest(nullptr, nullptr, m_count, m_destinations);
}

cups_dest_s* CupsDestinations::find(const QString& name) const
{
    const CupsDestinationName parts(name);
    return cupsGetDest(parts.queue.constData(), parts.instanceOrNull(), m_count, m_destinations);
}

cups_dest_s* CupsDestinations::lookUp(const QString& name, CupsLookup* lookup) const
{
    cups_dest_s* found = name.isEmpty() ? defaultDestination() : find(name);
    if (found)
        *lookup = CupsLookup::Found;
    else if (m_unreachable)
        *lookup = CupsLookup::ServerUnreachable;
    else
        *lookup = name.isEmpty() ? CupsLookup::NoDefault : CupsLookup::NoSuchPrinter;
    return found;
}

QString CupsDestinations::nameOf(const cups_dest_s& destination)
{
    QString name = QString::fromUtf8(destination.name);
    if (destination.instance)
        name += QLatin1Char('/') + QString::fromUtf8(destination.instance);
    return name;
}

CupsNamedDestination::CupsNamedDestination(const QString& name, _http_s* http, int boundMilliseconds)
    : m_name(name)
{
    const CupsDestinationName parts(name);
    // A name with no queue part ("/Office") names no printer, as for lp -d;
    // asked as it is, it would be taken for the default printer.
    if (!name.isEmpty() && parts.queue.isEmpty()) {
        m_lookup = CupsLookup::NoSuchPrinter;
        return;
    }
    m_destination = cupsGetNamedDest(http ? http : CUPS_HTTP_DEFAULT, parts.queueOrNull(), parts.instanceOrNull());
    if (m_destination)
        return;
    // A printer that is not there and a server that is not there come back
    // alike; the server says which by taking a connection or not.
    if (!cupsServerAnswers(boundMilliseconds))
        m_lookup = CupsLookup::ServerUnreachable;
    else
        m_lookup = name.isEmpty() ? CupsLookup::NoDefault : CupsLookup::NoSuchPrinter;
}

CupsNamedDestination::~CupsNamedDestination()
{
    if (m_destination)
        cupsFreeDests(1, m_destination);
}

QString CupsNamedDestination::problem() const
{
    return cupsLookupProblem(m_lookup, m_name);
}
