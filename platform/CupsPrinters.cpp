#include "platform/CupsPrinters.h"

#include "platform/BoundedCall.h"
#include "platform/Failure.h"

#include <cups/cups.h>
#include <cstdlib>
#include <sys/socket.h>

namespace {

Failure unreachable(const QString& why)
{
    return Failure(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, QStringLiteral("The print server cannot be reached: %1").arg(why));
}

// A connection to the configured server whose every wait gives up after the
// bound, so that the thread that holds it ends by itself.
class Connection {
public:
    Connection()
    {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              CupsPrinters::CallBoundMilliseconds, nullptr);
        if (!m_http)
            throw unreachable(QString::fromUtf8(cupsLastErrorString()));
        httpSetTimeout(m_http, CupsPrinters::CallBoundMilliseconds / 1000.0, [](http_t*, void*) { return 0; },
                       nullptr);
    }
    ~Connection() { httpClose(m_http); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* http() const { return m_http; }

private:
    http_t* m_http = nullptr;
};

// The destinations of the server, freed when it goes out of scope.
class Destinations {
public:
    explicit Destinations(const Connection& connection)
    {
        m_count = cupsGetDests2(connection.http(), &m_dests);
        const ipp_status_t status = cupsLastError();
        if (m_count == 0 && status >= IPP_STATUS_ERROR_INTERNAL)
            throw CupsPrinters::serverFailure(status, QString::fromUtf8(cupsLastErrorString()));
    }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int count() const { return m_count; }
    cups_dest_t* dests() const { return m_dests; }

    static QString nameOf(const cups_dest_t& dest)
    {
        QString name = QString::fromUtf8(dest.name);
        if (dest.instance)
            name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
        return name;
    }

private:
    int m_count = 0;
    cups_dest_t* m_dests = nullptr;
};

const QString NoAnswer = QStringLiteral("The print server cannot be reached: it did not answer within %1 seconds.")
                             .arg(CupsPrinters::CallBoundMilliseconds / 1000);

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
    try {
        return RunBounded<QStringList>(CallBoundMilliseconds, NoAnswer, [] {
            const Connection connection;
            const Destinations all(connection);
            QStringList names;
            for (int i = 0; i < all.count(); ++i)
                names << Destinations::nameOf(all.dests()[i]);
            return names;
        });
    } catch (const Failure&) {
        // No server: no printers to choose from.
        return {};
    }
}

QString CupsPrinters::defaultName()
{
    return RunBounded<QString>(CallBoundMilliseconds, NoAnswer, [] {
        const Connection connection;
        const Destinations all(connection);
        const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, all.count(), all.dests());
        return dest ? Destinations::nameOf(*dest) : QString();
    });
}

void CupsPrinters::setDefault(const QString& name)
{
    if (name.isEmpty())
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("No printer name was given."));
    RunBounded<bool>(CallBoundMilliseconds, NoAnswer, [name] {
        const Connection connection;
        const Destinations all(connection);
        const QByteArray full = name.toUtf8();
        const qsizetype slash = full.indexOf('/');
        const QByteArray queue = slash < 0 ? full : full.left(slash);
        const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
        cups_dest_t* chosen = cupsGetDest(queue.constData(), instance.isEmpty() ? nullptr : instance.constData(),
                                          all.count(), all.dests());
        if (!chosen)
            throw Failure(Failure::InvalidProcedureCall, QStringLiteral("There is no printer named %1.").arg(name));
        for (int i = 0; i < all.count(); ++i)
            all.dests()[i].is_default = 0;
        chosen->is_default = 1;
        if (cupsSetDests2(connection.http(), all.count(), all.dests()) != 0)
            throw Failure(Failure::PermissionDenied, QStringLiteral("The default printer cannot be saved: %1")
                                                         .arg(QString::fromUtf8(cupsLastErrorString())));
        return true;
    });
}
