// SPDX-License-Identifier: MIT
#include "textprinter/CupsSubmission.h"

#include "shared/ControlCharacter.h"
#include "shared/CupsDestinations.h"
#include "shared/CupsJobRequest.h"
#include "shared/JournalLines.h"

#include <QIODevice>
#include <QSizeF>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
// The job's number, also when the server made the job and still refused
// the request (an option it could not take, say): *problem is then set,
// and the caller cancels that job. 0 when no job was made.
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
    ipp_t* response = cupsDoRequest(http, request, resource);
    int job = 0;
    if (ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr)
        job = ippGetInteger(id, 0);
    if (!response || failed(cupsLastError()))
        *problem = lastCupsError();
    else if (job == 0)
        *problem = QStringLiteral("the print server gave the job no number");
    ippDelete(response);
    if (job == 0 || !problem->isEmpty())
        return job;
    // Notifications the options ask for are subscribed to on their own,
    // once the job is made: a server that refuses them within the job's own
    // request makes the job all the same and does not say its number.
    bool notified = false;
    for (int i = 0; i < count && !notified; ++i)
        notified = std::strncmp(options[i].name, "notify-", 7) == 0;
    if (notified) {
        ipp_t* subscription = ippNewRequest(IPP_OP_CREATE_JOB_SUBSCRIPTIONS);
        ippAddString(subscription, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(subscription, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddInteger(subscription, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-job-id", job);
        cupsEncodeOptions2(subscription, count, options, IPP_TAG_SUBSCRIPTION);
        ippDelete(cupsDoRequest(http, subscription, resource));
        if (failed(cupsLastError()))
            *problem = lastCupsError();
    }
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
    : m_bound(boundMilliseconds)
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

PrintDestination::Outcome PrintDestination::submit(
    QIODevice& document, const QString& title, const JobOptions& extra, const Note& note, const char* format)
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
    // A job that is noted waits, held, for its release; the hold asked for
    // (by the options, the user's lpoptions or the printer's default, which
    // the destination's options carry) is given it then.
    QByteArray askedHold;
    if (note) {
        askedHold = cupsGetOption("job-hold-until", count, options);
        count = cupsAddOption("job-hold-until", "indefinite", count, &options);
    }
    const QByteArray shownTitle = jobTitle(title);
    QString why;
    m_job = createJob(m_http, m_dest->name, shownTitle, count, options, &why);
    cupsFreeOptions(count, options);
    if (m_job == 0 || !why.isEmpty()) {
        const bool gaveUp = timedOut();
        cancel(); // a job made by a refused request, which would stay held
        m_job = 0;
        if (gaveUp) {
            m_problem = unreachable();
            return Outcome::Unreachable;
        }
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), why);
        return Outcome::Refused;
    }
    const QByteArray jobName = queue() + '-' + QByteArray::number(m_job);
    const auto noted = [&](const char* word) {
        if (!note || note(word, jobName))
            return true;
        m_problem = QStringLiteral("the run's journal cannot be written (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    if (!noted(JournalLines::Job)) {
        cancel();
        return Outcome::Unnoted;
    }

    Outcome outcome = Outcome::Submitted;
    if (cupsStartDocument(m_http, m_dest->name, m_job, shownTitle.constData(), format ? format : CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
        outcome = Outcome::Refused;
    } else {
        if (!document.seek(0)) {
            m_problem = QStringLiteral("cannot read the document back (%1)").arg(document.errorString());
            outcome = Outcome::Unreadable;
        }
        char buffer[65536];
        while (outcome == Outcome::Submitted) {
            const qint64 got = document.read(buffer, sizeof buffer);
            if (got == 0)
                break;
            if (got < 0) {
                m_problem = QStringLiteral("cannot read the document back (%1)").arg(document.errorString());
                outcome = Outcome::Unreadable;
            } else if (cupsWriteRequestData(m_http, buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
                m_problem = QStringLiteral("the printer %1 did not take the job (%2)").arg(name(), lastCupsError());
                outcome = Outcome::Refused;
            }
        }
        // The document is ended either way; a job whose document broke off
        // is cancelled below. No answer within the bound is no answer: the
        // server may never have closed the document.
        const ipp_status_t finished = cupsFinishDocument(m_http, m_dest->name);
        if (outcome == Outcome::Submitted && (failed(finished) || timedOut())) {
            m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
            outcome = Outcome::Refused;
        }
    }
    if (outcome == Outcome::Submitted && note) {
        if (!noted(JournalLines::Held))
            outcome = Outcome::Unnoted;
        else if (!release(askedHold.isEmpty() ? nullptr : askedHold.constData())) {
            m_problem = QStringLiteral("the printer %1 did not take the job (%2)").arg(name(), lastCupsError());
            outcome = Outcome::Refused;
        }
    }
    if (outcome == Outcome::Refused && timedOut()) {
        m_problem = unreachable();
        outcome = Outcome::Unreachable;
    }
    if (outcome != Outcome::Submitted) {
        cancel();
        m_job = 0;
        return outcome;
    }
    // Released: it prints. A note lost now changes nothing: the journal's
    // "held" already tells that the job may have been released.
    noted(JournalLines::Sent);
    return outcome;
}

bool PrintDestination::release(const char* hold)
{
    // The hold asked for stays: only "no-hold" lets the job go at once.
    // Hold-Job, unlike Set-Job-Attributes, keeps the new hold in the job's
    // attributes, so that it outlives a restart of the server.
    ipp_t* request = nullptr;
    if (hold && std::strcmp(hold, "no-hold") != 0) {
        request = newJobRequest(IPP_OP_HOLD_JOB, m_job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "job-hold-until", nullptr, hold);
    } else {
        request = newJobRequest(IPP_OP_RELEASE_JOB, m_job);
    }
    ippDelete(cupsDoRequest(m_http, request, "/jobs"));
    return !failed(cupsLastError()) && !timedOut();
}

void PrintDestination::cancel()
{
    if (m_job == 0)
        return;
    // A connection that gave up waiting may be in the middle of a request:
    // the cancel goes over a new one, bounded the same way.
    http_t* http = m_http;
    http_t* fresh = nullptr;
    if (!http || timedOut() || httpError(http) != 0) {
        fresh = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, m_bound, nullptr);
        if (!fresh)
            return;
        httpSetTimeout(fresh, m_bound / 1000.0, nullptr, nullptr);
        http = fresh;
    }
    ippDelete(cupsDoRequest(http, newJobRequest(IPP_OP_CANCEL_JOB, m_job), "/jobs"));
    if (fresh)
        httpClose(fresh);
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
