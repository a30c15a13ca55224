// SPDX-License-Identifier: MIT
#include "platform/cups/CupsDestinations.h"

#include <cups/cups.h>

CupsDestinations::CupsDestinations(_http_s* http)
{
    // Null picks CUPS_HTTP_DEFAULT; the count and the array are freed together by the destructor.
    m_count = cupsGetDests2(http ? http : CUPS_HTTP_DEFAULT, &m_destinations);
    const ipp_status_t status = cupsLastError();
    // Empty with a status at or above IPP_STATUS_ERROR_INTERNAL means unreachable; empty with a
    // lower status is a server without printers.
    if (m_count == 0 && status >= IPP_STATUS_ERROR_INTERNAL) {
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
    // Any index outside [0, count) gives null.
    return index >= 0 && index < m_count ? &m_destinations[index] : nullptr;
}

cups_dest_s* CupsDestinations::defaultDestination() const
{
    // A null name makes cupsGetDest return the default destination.
    return cupsGetDest(nullptr, nullptr, m_count, m_destinations);
}

cups_dest_s* CupsDestinations::find(const QString& name) const
{
    const QByteArray full = name.toUtf8();
    const qsizetype slash = full.indexOf('/');
    // Split at the first slash: "office/duplex" finds queue office with instance duplex; "office"
    // or "office/" finds the queue without an instance.
    const QByteArray queue = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    return cupsGetDest(queue.constData(), instance.isEmpty() ? nullptr : instance.constData(), m_count, m_destinations);
}

QString CupsDestinations::nameOf(const cups_dest_s& destination)
{
    QString name = QString::fromUtf8(destination.name);
    if (destination.instance)
        name += QLatin1Char('/') + QString::fromUtf8(destination.instance);
    return name;
}
