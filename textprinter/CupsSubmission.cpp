// SPDX-License-Identifier: MIT
#include "textprinter/CupsSubmission.h"

#include "shared/ControlCharacter.h"
#include "shared/CupsDestinations.h"

#include <QIODevice>
#include <QSizeF>
#include <cerrno>
#include <cstdio>
#include <cups/cups.h>

namespace {

// IPP name values are at most 255 octets.
constexpr qsizetype MaxTitleBytes = 255;

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Creates the job on the destination the connection's scheduler knows by
// that name. cupsCreateJob would first look the destination up again and
// read every attribute it supports (thousands of small reads), which costs
// more than the job of a page; the destination is already known here.
// 0 when the job was not created; why then goes to *problem.
int createJob(
    http_t* http, const char* queue, const QByteArray& title, int count, cups_option_t* options, QString* problem)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", queue);
    char resource[HTTP_MAX_URI];
    std::snprintf(resource, sizeof resource, "/printers/%s", queue);
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!title.isEmpty())
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsEncodeOptions2(request, count, options, IPP_TAG_SUBSCRIPTION);
    ipp_t* response = cupsDoRequest(http, request, resource);
    int job = 0;
    if (!response || failed(cupsLastError()))
        *problem = lastCupsError();
    else if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        job = ippGetInteger(id, 0);
    else
        *problem = QStringLiteral("the print server gave the job no number");
    ippDelete(response);
    return job;
}

// Whether the server answers a small question about the queue (whatever
// the answer) on this connection.
bool answers(http_t* http, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
        queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    ippDelete(response);
    return response != nullptr;
}

} // namespace

PrintDestination::PrintDestination(const QByteArray& name, int boundMilliseconds)
{
    const QString shownName = QString::fromUtf8(name);
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, boundMilliseconds, nullptr);
    if (!m_http) {
        m_lookupResult = CupsLookup::ServerUnreachable;
        m_problem = cupsLookupProblem(m_lookupResult, shownName);
        return;
    }
    // Without a callback, a wait that outlasts this fails the request.
    httpSetTimeout(m_http, boundMilliseconds / 1000.0, nullptr, nullptr);
    // A printer named is looked for among every printer the server lists
    // when it is not found at once, and that search does not go over this
    // connection: a server that does not answer must be known before.
    const CupsDestinationName parts(shownName);
    if (!parts.queue.isEmpty() && !answers(m_http, parts.queue) && timedOut()) {
        m_lookupResult = CupsLookup::ServerUnreachable;
        m_problem = cupsLookupProblem(m_lookupResult, shownName);
        return;
    }
    m_lookup = std::make_unique<CupsNamedDestination>(shownName, m_http, boundMilliseconds);
    m_dest = m_lookup->get();
    m_lookupResult = m_lookup->lookup();
    if (!m_dest && timedOut())
        m_lookupResult = CupsLookup::ServerUnreachable;
    m_problem = cupsLookupProblem(m_lookupResult, shownName);
}

PrintDestination::~PrintDestination()
{
    m_lookup.reset();
    if (m_http)
        httpClose(m_http);
}

bool PrintDestination::timedOut() const
{
    return m_http && httpError(m_http) == ETIMEDOUT;
}

QString PrintDestination::unreachable() const
{
    return cupsLookupProblem(CupsLookup::ServerUnreachable, QString());
}

QByteArray PrintDestination::queue() const
{
    return m_dest ? QByteArray(m_dest->name) : QByteArray();
}

QString PrintDestination::name() const
{
    return m_dest ? CupsDestinations::nameOf(*m_dest) : QString();
}

// The paper: an lpoptions choice of the user's first, else what the printer
// says it takes by default, asked in one small request (the full list of
// what a printer supports is many times larger than the job of one page).
bool PrintDestination::askDetails()
{
    if (m_asked)
        return m_paperKnown;
    m_asked = true;
    if (!m_dest)
        return false;
    m_paperKnown = true;
    const pwg_media_t* media = nullptr;
    if (const char* chosen = cupsGetOption("media", m_dest->num_options, m_dest->options)) {
        media = pwgMediaForPWG(chosen);
        if (!media)
            media = pwgMediaForLegacy(chosen);
        if (!media)
            media = pwgMediaForPPD(chosen);
    }
    if (!media) {
        char uri[HTTP_MAX_URI];
        const char* printerUri = cupsGetOption("printer-uri-supported", m_dest->num_options, m_dest->options);
        if (!printerUri) {
            httpAssembleURIf(
                HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", m_dest->name);
            printerUri = uri;
        }
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media-default");
        ipp_t* response = cupsDoRequest(m_http, request, "/");
        if (!response || failed(cupsLastError())) {
            m_problem = timedOut() ? unreachable()
                                   : QStringLiteral("the printer %1 does not answer (%2)").arg(name(), lastCupsError());
            m_paperKnown = false;
        } else if (ipp_attribute_t* value = ippFindAttribute(response, "media-default", IPP_TAG_ZERO)) {
            if (const char* keyword = ippGetString(value, 0, nullptr))
                media = pwgMediaForPWG(keyword);
        }
        ippDelete(response);
    }
    if (media && media->width > 0 && media->length > 0) {
        // Measured in hundredths of a millimetre.
        m_paper = QSizeF(media->width / 100.0, media->length / 100.0);
    }
    return m_paperKnown;
}

QSizeF PrintDestination::paper()
{
    askDetails();
    return m_paper;
}

PrintDestination::Outcome PrintDestination::submit(QIODevice& document, const QString& title, const JobOptions& extra)
{
    m_job = 0;
    if (!m_dest)
        return Outcome::Refused;
    // The destination's own options (an lpoptions instance, say) apply, as
    // they do for lp; those given for the job come after them and win.
    int count = 0;
    cups_option_t* options = nullptr;
    for (int i = 0; i < m_dest->num_options; ++i)
        count = cupsAddOption(m_dest->options[i].name, m_dest->options[i].value, count, &options);
    for (const JobOption& option : extra.all())
        count = cupsAddOption(option.name.constData(), option.value.constData(), count, &options);
    const QByteArray shownTitle = jobTitle(title);
    QString why;
    m_job = createJob(m_http, m_dest->name, shownTitle, count, options, &why);
    cupsFreeOptions(count, options);
    if (m_job == 0) {
        if (timedOut()) {
            m_problem = unreachable();
            return Outcome::Unreachable;
        }
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), why);
        return Outcome::Refused;
    }

    Outcome outcome = Outcome::Submitted;
    if (cupsStartDocument(m_http, m_dest->name, m_job, shownTitle.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
        outcome = Outcome::Refused;
    } else {
        if (!document.seek(0)) {
            m_problem = QStringLiteral("cannot read the PDF back (%1)").arg(document.errorString());
            outcome = Outcome::Unreadable;
        }
        char buffer[65536];
        while (outcome == Outcome::Submitted) {
            const qint64 got = document.read(buffer, sizeof buffer);
            if (got == 0)
                break;
            if (got < 0) {
                m_problem = QStringLiteral("cannot read the PDF back (%1)").arg(document.errorString());
                outcome = Outcome::Unreadable;
            } else if (cupsWriteRequestData(m_http, buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
                m_problem = QStringLiteral("the printer %1 did not take the job (%2)").arg(name(), lastCupsError());
                outcome = Outcome::Refused;
            }
        }
        // The document is ended either way; a job whose document broke off
        // is cancelled below.
        const ipp_status_t finished = cupsFinishDocument(m_http, m_dest->name);
        if (outcome == Outcome::Submitted && failed(finished)) {
            m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
            outcome = Outcome::Refused;
        }
    }
    if (outcome == Outcome::Refused && timedOut()) {
        m_problem = unreachable();
        outcome = Outcome::Unreachable;
    }
    if (outcome != Outcome::Submitted) {
        cupsCancelJob2(m_http, m_dest->name, m_job, 0);
        m_job = 0;
    }
    return outcome;
}

QByteArray jobTitle(const QString& title)
{
    QString clean;
    clean.reserve(title.size());
    for (const QChar c : title)
        clean += isControlCharacter(c.unicode()) ? QChar(u' ') : c;
    QByteArray bytes = clean.toUtf8();
    if (bytes.size() > MaxTitleBytes) {
        qsizetype cut = MaxTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}
