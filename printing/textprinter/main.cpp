// quillmark-print /p FILE
//
// Prints FILE as text on the user's default CUPS printer and exits once the
// spooler has the job: status 0, or non-zero with one line on stderr saying
// why (unreadable file, no default printer, spooler refused). It needs no
// display: the pages are drawn on the offscreen platform into a temporary PDF.

#include "CupsSubmission.h"
#include "TextDecoding.h"
#include "TextPages.h"
#include "base/ControlCharacter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitStatus {
    Printed = 0,
    Unreadable = 1,
    Usage = 2,
    NoPrinter = 3,
    Refused = 4,
    NotRendered = 5,
};

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr off_t MaxFileBytes = 32 * 1024 * 1024;

// The name as it can stand on one line of a message.
QString shown(const QByteArray& path)
{
    QString name = QFile::decodeName(path);
    for (QChar& c : name) {
        if (IsControlCharacter(c.unicode()))
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Qt's own notes (a missing XDG_RUNTIME_DIR, say) would crowd the one line
// that the caller reads on failure; only critical ones get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "quillmark-print: %s\n", message.toLocal8Bit().constData());
}

int fail(ExitStatus status, const QString& message)
{
    std::fprintf(stderr, "quillmark-print: %s\n", message.toLocal8Bit().constData());
    return status;
}

// Reads the whole file by its exact bytes; only regular files are printed.
bool readFile(const QByteArray& path, QByteArray* bytes, QString* problem)
{
    const int fd = open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
    } else if (S_ISDIR(info.st_mode)) {
        *problem = QStringLiteral("it is a folder");
        ok = false;
    } else if (!S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("it is not a regular file");
        ok = false;
    } else if (info.st_size > MaxFileBytes) {
        *problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
        ok = false;
    }
    while (ok) {
        char buffer[65536];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *problem = QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        } else if (bytes->size() + got > MaxFileBytes) {
            *problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
            ok = false;
        } else {
            bytes->append(buffer, got);
        }
    }
    close(fd);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments are read before Qt sees them, so that a file named like
    // one of Qt's own options ("-platform", "-style") is still just a file.
    if (argc != 3 || std::strcmp(argv[1], "/p") != 0)
        return fail(Usage, QStringLiteral("usage: quillmark-print /p FILE"));
    const QByteArray path(argv[2]);
    const QByteArray baseName = path.mid(path.lastIndexOf('/') + 1);
    const QString title = QFile::decodeName(baseName);

    QByteArray bytes;
    QString problem;
    if (!readFile(path, &bytes, &problem))
        return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));

    qInstallMessageHandler(quietMessages);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);

    DefaultDestination printer;
    if (!printer.exists())
        return fail(NoPrinter, QStringLiteral("cannot print %1: %2").arg(shown(path), printer.problem()));

    QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/quillmark-print-XXXXXX.pdf"));
    if (!pdf.open())
        return fail(NotRendered, QStringLiteral("cannot make a temporary file in %1: %2")
                                     .arg(QDir::tempPath(), pdf.errorString()));
    pdf.close();
    const TextPagesResult pages =
        WriteTextPdf(pdf.fileName(), title, SplitLines(DecodeText(bytes).text), printer.paper());
    if (!pages.written)
        return fail(NotRendered, QStringLiteral("cannot print %1: %2").arg(shown(path), pages.error));

    if (printer.submit(QFile::encodeName(pdf.fileName()), title) == 0)
        return fail(Refused, QStringLiteral("cannot print %1: %2").arg(shown(path), printer.problem()));
    return Printed;
}
