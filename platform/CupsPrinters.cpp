// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"

#include "platform/BoundedCall.h"
#include "platform/Failure.h"
#include "shared/CupsDestinations.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cups/cups.h>
#include <sys/socket.h>

namespace {

// A connection to the configured server whose every wait gives up after the
// bound, so that the thread that holds it ends by itself.
class Connection {
public:
    // Opens the connection synchronously, with CallBoundMilliseconds as the connect timeout; when
    // no connection comes, the last CUPS status and text become the thrown Failure, so the calling
    // thread stops here.
    Connection()
    {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
            CupsPrinters::CallBoundMilliseconds, nullptr);
        if (!m_http)
            throw CupsPrinters::serverFailure(cupsLastError(), QString::fromUtf8(cupsLastErrorString()));
        // The timeout callback answers 0, which makes any wait longer than 5000 / 1000 = 5 seconds
        // give up instead of waiting again, so a hung server ends the request and with it the
        // worker thread.
        httpSetTimeout(
            m_http, CupsPrinters::CallBoundMilliseconds / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    }
    // The object owns m_http and closes it once; copying is deleted so that no second owner could
    // close it again.
    ~Connection() { httpClose(m_http); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* http() const { return m_http; }

private:
    http_t* m_http = nullptr;
};

// The destinations of the server; a server that does not answer is a failure.
class Destinations : public CupsDestinations {
public:
    // Lists the destinations over the same connection and bound, and turns an unreachable server
    // into a thrown Failure that carries its status and text.
    explicit Destinations(const Connection& connection)
        : CupsDestinations(connection.http(), CupsPrinters::CallBoundMilliseconds)
    {
        if (serverUnreachable())
            throw CupsPrinters::serverFailure(status(), problem());
    }
};

// The text runBounded throws when the bound passes first; with 5000 ms it reads "within 5
// seconds".
QString noAnswer()
{
    return QCoreApplication::translate(
        "CupsPrinters", "The print server cannot be reached: it did not answer within %1 seconds.")
        .arg(CupsPrinters::CallBoundMilliseconds / 1000);
}

} // namespace

// The status is printed in hex, padded to four digits: status 1026 gives "0402".
Failure CupsPrinters::serverFailure(int status, const QString& detail)
{
    return Failure(Failure::DeviceUnavailable,
        QCoreApplication::translate("CupsPrinters", "The print server cannot be reached: %1 (IPP status 0x%2)")
            .arg(detail, QString::number(status, 16).rightJustified(4, u'0')));
}

CupsPrinters::CupsPrinters()
{
    unsetenv("LPDEST");
    unsetenv("PRINTER");
}

QStringList CupsPrinters::names()
{
    // Every Failure, a timeout included, becomes an empty list here, while defaultName() and
    // setDefault() let theirs reach the caller.
    try {
        return runBounded<QStringList>(CallBoundMilliseconds, noAnswer(), [] {
            // A new connection on the call's own thread for each call; a Failure thrown inside the
            // lambda is carried back and rethrown by runBounded.
            const Connection connection;
            const Destinations all(connection);
            QStringList names;
            for (int i = 0; i < all.count(); ++i)
                names << CupsDestinations::nameOf(*all.at(i));
            return names;
        });
    } catch (const Failure&) {
        // No server: no printers to choose from.
        return {};
    }
}

QString CupsPrinters::defaultName()
{
    // Not caught: a server that fails or does not answer reaches the caller as a Failure. A server
    // with no default gives an empty name.
    return runBounded<QString>(CallBoundMilliseconds, noAnswer(), [] {
        const Connection connection;
        const Destinations all(connection);
        const cups_dest_t* dest = all.defaultDestination();
        return dest ? CupsDestinations::nameOf(*dest) : QString();
    });
}

namespace {

// The queue's attributes named in wanted, from IPP Get-Printer-Attributes;
// throws Failure when the server does not answer or knows no such queue.
ipp_t* printerAttributes(const Connection& connection, const QString& name, const char* const* wanted, int count)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The queue name is escaped into the path of a localhost printer URI; the request itself goes
    // to the resource "/".
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
        name.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, wanted);
    ipp_t* response = cupsDoRequest(connection.http(), request, "/");
    // Statuses up to IPP_STATUS_OK_CONFLICTING count as answers, and anything above them fails. On
    // success the caller owns the response and must ippDelete it.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        throw CupsPrinters::serverFailure(cupsLastError(), QString::fromUtf8(cupsLastErrorString()));
    }
    return response;
}

QStringList stringsOf(ipp_t* response, const char* name)
{
    QStringList values;
    // IPP_TAG_ZERO accepts any value tag. A missing attribute gives an empty list, and null values
    // are skipped.
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(attribute); ++i) {
            if (const char* value = ippGetString(attribute, i, nullptr))
                values << QString::fromUtf8(value);
        }
    }
    return values;
}

// The name a person knows a size by: the PPD's ("A4", "Letter") where CUPS
// knows the size, else the media name itself.
QString mediaLabel(const QString& media)
{
    const QByteArray name = media.toUtf8();
    // A size gets the PPD name only when CUPS knows it and has a PPD name for it; otherwise the
    // label is the media name unchanged.
    if (pwg_media_t* known = pwgMediaForPWG(name.constData()); known && known->ppd)
        return QString::fromUtf8(known->ppd);
    return media;
}

} // namespace

void CupsPrinters::askCapabilities(
    const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer)
{
    // A Failure from printerAttributes, any other exception, or a bound that passes all reach
    // answer as nullopt.
    runBoundedLater<PrinterCapabilities>(
        CallBoundMilliseconds, context,
        [name] {
            const Connection connection;
            static const char* const wanted[] = { "sides-supported", "media-supported", "media-default" };
            ipp_t* response = printerAttributes(connection, name, wanted, 3);
            // The guard frees the response on every path out of the lambda, a throw included.
            const struct Release {
                ipp_t* response;
                ~Release() { ippDelete(response); }
            } release { response };
            PrinterCapabilities capabilities;
            capabilities.sides = stringsOf(response, "sides-supported");
            // A printer that reports no sides is taken as one-sided, so sides is never empty.
            if (capabilities.sides.isEmpty())
                capabilities.sides << QStringLiteral("one-sided");
            capabilities.media = stringsOf(response, "media-supported");
            // Duplicates go before the labels are made, so mediaLabels stays index for index with
            // media.
            capabilities.media.removeDuplicates();
            const QStringList defaults = stringsOf(response, "media-default");
            capabilities.defaultMedia = defaults.isEmpty() ? QString() : defaults.first();
            for (const QString& media : capabilities.media)
                capabilities.mediaLabels << mediaLabel(media);
            return capabilities;
        },
        std::move(answer));
}

void CupsPrinters::askState(
    const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer)
{
    runBoundedLater<PrinterState>(
        CallBoundMilliseconds, context,
        [name] {
            const Connection connection;
            static const char* const wanted[] = { "printer-state", "printer-state-reasons", "printer-state-message" };
            // The guard is built straight from the call, so no path leaves the response unfreed.
            const struct Release {
                ipp_t* response;
                ~Release() { ippDelete(response); }
            } release { printerAttributes(connection, name, wanted, 3) };
            ipp_t* response = release.response;
            PrinterState state;
            if (ipp_attribute_t* stateValue = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
                state.stopped = ippGetInteger(stateValue, 0) == IPP_PSTATE_STOPPED;
            if (ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
                for (int i = 0; i < ippGetCount(reasons); ++i) {
                    const QString reason = QString::fromUtf8(ippGetString(reasons, i, nullptr));
                    // The keyword "none" is dropped, so an empty reasons list means the printer
                    // reported nothing.
                    if (reason != QLatin1String("none"))
                        state.reasons << reason;
                }
            }
            if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
                state.message = QString::fromUtf8(ippGetString(message, 0, nullptr));
            return state;
        },
        std::move(answer));
}

void CupsPrinters::setDefault(const QString& name)
{
    // An empty name fails before any connection is opened.
    if (name.isEmpty())
        throw Failure(
            Failure::InvalidProcedureCall, QCoreApplication::translate("CupsPrinters", "No printer name was given."));
    // The bool only gives runBounded a result type. Failures thrown in the lambda are rethrown on
    // the caller's thread.
    runBounded<bool>(CallBoundMilliseconds, noAnswer(), [name] {
        const Connection connection;
        const Destinations all(connection);
        cups_dest_t* chosen = all.find(name);
        if (!chosen)
            throw Failure(Failure::InvalidProcedureCall,
                QCoreApplication::translate("CupsPrinters", "There is no printer named %1.").arg(name));
        // Every destination's flag is cleared first, so the chosen one is the only default that
        // gets saved.
        for (int i = 0; i < all.count(); ++i)
            all.at(i)->is_default = 0;
        chosen->is_default = 1;
        // The whole list is written back through the connection; a nonzero answer becomes
        // PermissionDenied.
        if (cupsSetDests2(connection.http(), all.count(), all.all()) != 0)
            throw Failure(Failure::PermissionDenied,
                QCoreApplication::translate("CupsPrinters", "The default printer cannot be saved: %1")
                    .arg(QString::fromUtf8(cupsLastErrorString())));
        return true;
    });
}
