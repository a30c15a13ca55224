#include "CupsSubmission.h"

#include <QIODevice>
#include <QSizeF>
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

// Whether the print server the client is set up for takes connections at all
// (a printer that is not found and a server that is not there look alike).
bool serverAnswers()
{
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
    if (m_info)
        cupsFreeDestInfo(m_info);
    if (m_dest)
        cupsFreeDests(1, m_dest);
}

QString PrintDestination::name() const
{
    if (!m_dest)
        return {};
    QString name = QString::fromUtf8(m_dest->name);
    if (m_dest->instance)
        name += QLatin1Char('/') + QString::fromUtf8(m_dest->instance);
    return name;
}

// One request for what the printer supports: its default paper, and what
// the job needs to be created.
bool PrintDestination::askDetails()
{
    if (m_asked)
        return m_info != nullptr;
    m_asked = true;
    if (!m_dest)
        return false;
    m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    if (!m_info) {
        m_problem = QStringLiteral("the printer %1 does not answer (%2)").arg(name(), lastCupsError());
        return false;
    }
    cups_size_t size {};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, m_dest, m_info, 0, &size) != 0 && size.width > 0
        && size.length > 0) {
        // CUPS measures in hundredths of a millimetre.
        m_paper = QPageSize(
            QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    return true;
}

QPageSize PrintDestination::paper()
{
    askDetails();
    return m_paper;
}

PrintDestination::Outcome PrintDestination::submit(QIODevice& document, const QString& title)
{
    m_job = 0;
    if (!askDetails())
        return Outcome::Refused;
    // The destination's own options (an lpoptions instance, say) apply, as
    // they do for lp.
    int count = 0;
    cups_option_t* options = nullptr;
    for (int i = 0; i < m_dest->num_options; ++i)
        count = cupsAddOption(m_dest->options[i].name, m_dest->options[i].value, count, &options);
    const QByteArray jobTitle = JobTitle(title);
    const ipp_status_t created
        = cupsCreateDestJob(CUPS_HTTP_DEFAULT, m_dest, m_info, &m_job, jobTitle.constData(), count, options);
    cupsFreeOptions(count, options);
    if (failed(created) || m_job == 0) {
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
        m_job = 0;
        return Outcome::Refused;
    }

    Outcome outcome = Outcome::Submitted;
    if (cupsStartDestDocument(
            CUPS_HTTP_DEFAULT, m_dest, m_info, m_job, jobTitle.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1)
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
            } else if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
                m_problem = QStringLiteral("the printer %1 did not take the job (%2)").arg(name(), lastCupsError());
                outcome = Outcome::Refused;
            }
        }
        // The document is ended either way; a job whose document broke off
        // is cancelled below.
        const ipp_status_t finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info);
        if (outcome == Outcome::Submitted && failed(finished)) {
            m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
            outcome = Outcome::Refused;
        }
    }
    if (outcome != Outcome::Submitted) {
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_dest, m_job);
        m_job = 0;
    }
    return outcome;
}

QByteArray JobTitle(const QString& title)
{
    QString clean;
    clean.reserve(title.size());
    for (const QChar c : title)
        clean += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u' ') : c;
    QByteArray bytes = clean.toUtf8();
    if (bytes.size() > MaxTitleBytes) {
        qsizetype cut = MaxTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}
