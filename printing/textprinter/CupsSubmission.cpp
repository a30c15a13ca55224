#include "CupsSubmission.h"

#include "base/ControlCharacter.h"

#include <QSizeF>

#include <cups/cups.h>

namespace {

// IPP name values are at most 255 octets.
constexpr qsizetype MaxTitleBytes = 255;

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

DefaultDestination::DefaultDestination()
    : m_dest(m_all.defaultDestination())
{
    if (!m_dest) {
        if (m_all.serverUnreachable())
            m_problem = QStringLiteral("the print server cannot be reached (%1)").arg(m_all.problem());
        else
            m_problem = QStringLiteral("no default printer is set");
    }
}

DefaultDestination::~DefaultDestination() = default;

QString DefaultDestination::name() const
{
    if (!m_dest)
        return {};
    return CupsDestinations::nameOf(*m_dest);
}

QPageSize DefaultDestination::paper() const
{
    if (!m_dest)
        return {};
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    if (!info)
        return {};
    cups_size_t size {};
    const bool known = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, m_dest, info, 0, &size) != 0;
    cupsFreeDestInfo(info);
    if (!known || size.width <= 0 || size.length <= 0)
        return {};
    // CUPS measures in hundredths of a millimetre.
    return QPageSize(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

int DefaultDestination::submit(const QByteArray& pdfPath, const QString& title)
{
    if (!m_dest)
        return 0;
    // The destination's own options (an lpoptions instance, say) apply, as
    // they would for lp.
    int count = 0;
    cups_option_t* options = nullptr;
    for (int i = 0; i < m_dest->num_options; ++i)
        count = cupsAddOption(m_dest->options[i].name, m_dest->options[i].value, count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_dest->name, pdfPath.constData(),
                                   JobTitle(title).constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        m_problem = QStringLiteral("the printer %1 refused the job (%2)").arg(name(), lastCupsError());
    return job;
}

QByteArray JobTitle(const QString& title)
{
    QString clean;
    clean.reserve(title.size());
    for (const QChar c : title)
        clean += IsControlCharacter(c.unicode()) ? QChar(u' ') : c;
    QByteArray bytes = clean.toUtf8();
    if (bytes.size() > MaxTitleBytes) {
        qsizetype cut = MaxTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}
