// SPDX-License-Identifier: MIT
#pragma once

// Reading back what the private print server printed: the job files that its
// queues write ($QUILLMARK_PRINT_SERVER/out/QUEUE/NNNNN-title.pdf), their
// text through pdftotext, and the attributes the server keeps of a job.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cups/cups.h>

namespace PrintedJobs {

inline QString queueFolder(const QString& queue)
{
    return qEnvironmentVariable("QUILLMARK_PRINT_SERVER") + QStringLiteral("/out/") + queue;
}

// The finished job files of a queue, oldest job first.
inline QStringList files(const QString& queue)
{
    QStringList names = QDir(queueFolder(queue)).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    for (QString& name : names)
        name = queueFolder(queue) + QLatin1Char('/') + name;
    return names;
}

// Forgets the job files of earlier tests (job numbers start again with each
// start of the server, so old files would be overwritten under new numbers).
inline void clear(const QString& queue)
{
    for (const QString& file : files(queue))
        QFile::remove(file);
}

// The text of a PDF file as pdftotext reads it (pages end in form feeds).
inline QString text(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("(pdftotext failed on %1)").arg(pdf);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The body lines of every page: without the header (the file name), the
// footer ("Page N") and empty lines.
inline QStringList bodyLines(const QString& pdfText)
{
    QStringList body;
    const QStringList pages = pdfText.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (const QString& page : pages) {
        QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() < 2)
            continue;
        lines.removeFirst();
        lines.removeLast();
        for (const QString& line : lines) {
            if (!line.trimmed().isEmpty())
                body << line;
        }
    }
    return body;
}

// Runs a client command of the print server (lpadmin, lpstat, ...).
inline QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAll());
}

// The attributes of job jobId that names give, as the server words them
// ("application/pdf", "two-sided-long-edge"); "(none)" for one it has not.
inline QMap<QString, QString> attributes(int jobId, const QStringList& names)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QMap<QString, QString> values;
    for (const QString& name : names) {
        ipp_attribute_t* attribute
            = response ? ippFindAttribute(response, name.toUtf8().constData(), IPP_TAG_ZERO) : nullptr;
        char text[1024] = "";
        if (attribute)
            ippAttributeString(attribute, text, sizeof text);
        values.insert(name, attribute ? QString::fromUtf8(text) : QStringLiteral("(none)"));
    }
    ippDelete(response);
    return values;
}

} // namespace PrintedJobs
