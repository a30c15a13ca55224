// SPDX-License-Identifier: MIT
#include "CupsSubmission.h"

#include "base/ControlCharacter.h"

#include <QIODevice>
#include <QSizeF>
#include <cups/cups.h>

namespace {

// IPP name values are at most 255 octets.
constexpr qsizetype MaxTitleBytes = 255;

// The text belongs to the most recent CUPS call, so it must be read right after the call that
// failed.
QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool failed(ipp_status_t status)
{
    // Any status above the last successful-ok code counts as failure, so successes with notes,
    // such as ok-ignored-or-substituted, still pass.
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Whether the print server the client is set up for takes connections at all
// (a printer that is not found and a server that is not there look alike).
bool serverAnswers()
{
    // It is one connection attempt with a 5000 ms timeout, closed at once; it only tests whether
    // the server answers.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace

PrintDestination::PrintDestination(const QByteArray& name)
{
    QByteArray queue = name;
    QByteArray instance;
    // The name is split at its first slash: "Office/duplex" gives queue "Office" and instance
    // "duplex". An empty queue asks CUPS for the default destination.
    if (const qsizetype slash = name.indexOf('/'); slash >= 0) {
        queue = name.left(slash);
        instance = name.mid(slash + 1);
    }
    m_dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : queue.constData(),
        instance.isEmpty() ? nullptr : instance.constData());
    if (m_dest)
        return;
    if (!serverAnswers())
        m_problem = QStringLiteral("the print server cannot be reached at %1").arg(QString::fromUtf8(cupsServer()));
    else if (name.isEmpty())
        m_problem = QStringLiteral("no default printer is set");
    else
        m_problem = QStringLiteral("there is no printer named %1").arg(QString::fromUtf8(name));
}

PrintDestination::~PrintDestination()
{
    // cupsGetNamedDest gives a single destination, so it is freed as an array of one.
    if (m_dest)
        cupsFreeDests(1, m_dest);
}

QString PrintDestination::name() const
{
    if (!m_dest)
        return {};
    QString name = QString::fromUtf8(m_dest->name);
    // This rebuilds the same "queue/instance" form that the constructor splits.
    if (m_dest->instance)
        name += QLatin1Char('/') + QString::fromUtf8(m_dest->instance);
    return name;
}

// The paper: an lpoptions choice of the user's first, else what the printer
// says it takes by default, asked in one small request (the full list of
// what a printer supports is many times larger than the job of one page).
bool PrintDestination::askDetails()
{
    // The printer is asked only once; later calls, paper() included, repeat the first answer
    // without a new request.
    if (m_asked)
        return m_paperKnown;
    m_asked = true;
    if (!m_dest)
        return false;
    // The paper counts as known unless the request fails. A printer that answers without a usable
    // media-default leaves m_paper at its default, yet this still returns true.
    m_paperKnown = true;
    const pwg_media_t* media = nullptr;
    if (const char* chosen = cupsGetOption("media", m_dest->num_options, m_dest->options)) {
        // The user's choice is tried as a PWG name, then as a legacy name, then as a PPD name.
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
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        if (!response || failed(cupsLastError())) {
            m_problem = QStringLiteral("the printer %1 does not answer (%2)").arg(name(), lastCupsError());
            m_paperKnown = false;
        } else if (ipp_attribute_t* value = ippFindAttribute(response, "media-default", IPP_TAG_ZERO)) {
            if (const char* keyword = ippGetString(value, 0, nullptr))
                media = pwgMediaForPWG(keyword);
        }
        ippDelete(response);
    }
    // For A4, width 21000 and length 29700 give 210 × 297 mm. FuzzyMatch lets QPageSize settle on
    // the standard size nearest to it.
    if (media && media->width > 0 && media->length > 0) {
        // Measured in hundredths of a millimetre.
        m_paper = QPageSize(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
            QPageSize::FuzzyMatch);
    }
    return m_paperKnown;
}

QPageSize PrintDestination::paper()
{
    askDetails();
    return m_paper;
}

PrintDestination::Outcome PrintDestination::submit(QIODevice& document, const QString& title)
{
    // The job number is cleared first, so a refusal never leaves a previous job's number behind.
    m_job = 0;
    if (!m_dest)
        return Outcome::Refused;
    // The destination's own options (an lpoptions instance, say) apply, as
    // they do for lp.
    int count = 0;
    cups_option_t* options = nullptr;
    // The destination's options are copied into a new list, because cupsCreateJob takes its own
    // list, which is freed right after.
    for (int i = 0; i < m_dest->num_options; ++i)
        count = cupsAddOption(m_dest->options[i].name, m_dest->options[i].value, count, &options);
    const QByteArray shownTitle = jobTitle(title);
    m_job = cupsCreateJob(CUPS_HTTP_DEFAULT, m_dest->name, shownTitle.constData(), count, options);
    cupsFreeOptions(count, options);
    if (m_job == 0) {
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
        return Outcome::Refused;
    }

    Outcome outcome = Outcome::Submitted;
    // The final 1 marks this PDF as the job's last and only document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_dest->name, m_job, shownTitle.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
        outcome = Outcome::Refused;
    } else {
        // Reading starts from the beginning whatever the device's position when it was handed in.
        if (!document.seek(0)) {
            m_problem = QStringLiteral("cannot read the PDF back (%1)").arg(document.errorString());
            outcome = Outcome::Unreadable;
        }
        char buffer[65536];
        // The document goes over in chunks of up to 64 KiB until read returns 0, or until a read
        // or write fails.
        while (outcome == Outcome::Submitted) {
            const qint64 got = document.read(buffer, sizeof buffer);
            if (got == 0)
                break;
            if (got < 0) {
                m_problem = QStringLiteral("cannot read the PDF back (%1)").arg(document.errorString());
                outcome = Outcome::Unreadable;
            } else if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
                m_problem = QStringLiteral("the printer %1 did not take the job (%2)").arg(name(), lastCupsError());
                outcome = Outcome::Refused;
            }
        }
        // The document is ended either way; a job whose document broke off
        // is cancelled below.
        const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_dest->name);
        if (outcome == Outcome::Submitted && failed(finished)) {
            m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
            outcome = Outcome::Refused;
        }
    }
    // Any failure after the job was created cancels it, so no half-sent job stays queued, and
    // m_job goes back to 0.
    if (outcome != Outcome::Submitted) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_dest->name, m_job, 0);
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
        // UTF-8 continuation bytes look like 10xxxxxx, so cut steps back to the start of a
        // character, and truncate drops that character whole. For a three-byte character at bytes
        // 253–255, cut stops at 253, and 253 bytes remain.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}
