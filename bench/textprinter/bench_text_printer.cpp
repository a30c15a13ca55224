// SPDX-License-Identifier: MIT
// quillmark-print against paps and lp, on a private print server of the
// benchmark's own whose queue holds its jobs (nothing is filtered or printed,
// so only the submission counts).
//
//   bench_text_printer [runs] [all|big|small|huge|listing|sides|documents]
//
// runs defaults to 5 (the median of the runs is shown); the second argument
// picks the big files, the one-page files, the 32 MB files or the listing
// layout alone.
//
// Big files: quillmark-print (layout, PDF and submission) against paps
// (layout to PostScript on /dev/null) on the same 1 MB ASCII file and on a
// file of 10,000 of quillmark-print's pages, and --pages counting those pages
// against paps making them. Small files: quillmark-print
// against `lp` submitting the same one-page text, plain (written without the
// graphics library) and in a script that needs shaping (the full layout, loaded
// as a module). Then one run each on 32 MB
// files of awkward shapes, against the 30 s they must stay under. Listing:
// one page with --header=listing --line-numbers against lp (and whether it
// loaded Qt's graphics library, which it must not), and 10,000 pages of
// that layout to --pdf against paps, with the peak memory of 1,000 pages
// beside it (it must stay flat). Sides: the backs of 2 copies of the
// 10,000 pages, in reverse order, to --pdf (the copies, the blank page and
// the order made by an update of the PDF's page tree) against the same
// file's pages as they are, with the peak memory of 1,000 pages beside it
// (it must stay flat). Documents: --pages of a 1,000-page PDF (libqpdf)
// against pdfinfo on it, and submitting a 50 MB PDF as it is against lp,
// with quillmark-print's peak memory, which must stay under 64 MB.
// Shown: elapsed and processor time, the ratios, and
// each program's peak memory.

#include "bench/PrivatePrintServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    int status = -1;
};

double now()
{
    timespec at {};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return at.tv_sec + at.tv_nsec / 1e9;
}

// One run of a program, its output to /dev/null: elapsed time, the
// processor time and peak memory the kernel counted for it. Run in a small
// helper process (this program started again with --measure): a child
// started straight from here would share this program's memory until it
// starts the other, and its peak would count all of that.
int measureHere(char** argv)
{
    const double start = now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double wall = now() - start;
    const double cpu
        = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %.6f %ld %d\n", wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

Run measure(const QList<QByteArray>& args)
{
    QProcess helper;
    QStringList helperArgs { QStringLiteral("--measure") };
    for (const QByteArray& arg : args)
        helperArgs << QString::fromLocal8Bit(arg);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QCoreApplication::applicationFilePath(), helperArgs);
    Run run;
    if (!helper.waitForFinished(-1))
        return run;
    const QList<QByteArray> fields = helper.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return run;
    run.wall = fields[0].toDouble();
    run.cpu = fields[1].toDouble();
    run.peakMb = fields[2].toDouble() / 1024.0;
    run.status = fields[3].toInt();
    return run;
}

Run median(QList<Run> runs)
{
    Run result;
    const auto middle = [&](auto field) {
        std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    result.wall = middle(&Run::wall);
    result.cpu = middle(&Run::cpu);
    result.peakMb = middle(&Run::peakMb);
    result.status = 0;
    for (const Run& run : std::as_const(runs))
        result.status = qMax(result.status, run.status);
    return result;
}

void command(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray asciiText(qsizetype size)
{
    static const char* const words[] = { "the", "print", "of", "text", "file", "quill", "and", "a", "page", "line",
        "column", "margin", "printer", "job", "tab", "font" };
    QRandomGenerator random(11);
    QByteArray text;
    while (text.size() < size) {
        const int count = 3 + random.bounded(10);
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ' ';
            text += words[random.bounded(16)];
        }
        text += '\n';
    }
    return text;
}

void row(const char* what, const Run& ours, const Run& theirs, const char* reference)
{
    std::printf("%-26s quillmark-print %7.3f s (cpu %6.3f s, %5.1f MB) | %-5s %7.3f s (cpu %6.3f s, %5.1f MB) | "
                "ratio %.2f (cpu %.2f)%s\n",
        what, ours.wall, ours.cpu, ours.peakMb, reference, theirs.wall, theirs.cpu, theirs.peakMb,
        ours.wall / theirs.wall, ours.cpu / theirs.cpu,
        ours.status == 0 && theirs.status == 0 ? "" : "  (a run failed)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0)
        return measureHere(argv + 2);
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray("all");
    if (runs < 1
        || !QList<QByteArray> { "all", "big", "small", "huge", "listing", "sides", "documents" }.contains(only)) {
        std::fprintf(stderr, "usage: bench_text_printer [runs] [all|big|small|huge|listing|sides|documents]\n");
        return 2;
    }
    const auto wanted = [&](const char* part) {
        return only == "all" || only == part;
    };
    QTemporaryDir work;
    const PrivatePrintServer printServer(work.filePath(QStringLiteral("server")));
    if (!printServer.start()) {
        std::fprintf(stderr, "bench_text_printer: the print server did not start\n");
        return 1;
    }
    // The queue keeps its jobs: nothing but the submission is timed.
    command(QStringLiteral("cupsdisable"), { QStringLiteral("Beta") });

    const QByteArray program = QByteArrayLiteral(QUILLMARK_BINARY_DIR "/quillmark-print");
    const auto path = [&](const char* name) {
        return QFile::encodeName(work.filePath(QString::fromLatin1(name)));
    };
    write(QString::fromLocal8Bit(path("ascii-1mb.txt")), asciiText(1024 * 1024));
    QByteArray manyPages;
    // 57 rows a page on the queue's Letter paper: 570,000 lines are 10,000 pages.
    for (int i = 0; i < 570000; ++i)
        manyPages += "line " + QByteArray::number(i) + '\n';
    write(QString::fromLocal8Bit(path("pages-10000.txt")), manyPages);
    write(QString::fromLocal8Bit(path("one-page.txt")), asciiText(1500));
    const QByteArray shapedWords
        = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ").toUtf8();
    write(QString::fromLocal8Bit(path("one-page-shaped.txt")), (shapedWords.repeated(5) + '\n').repeated(20));

    const auto ours = [&](const QByteArray& file) {
        return measure({ program, "-d", "Beta", file });
    };
    // Counting the pages a file prints on Beta, submitting nothing.
    const auto ourCount = [&](const QByteArray& file) {
        return measure({ program, "-d", "Beta", "--pages", file });
    };
    const auto paps = [&](const QByteArray& file) {
        return measure({ "paps", file });
    };
    const auto lp = [&](const QByteArray& file) {
        return measure({ "lp", "-s", "-d", "Beta", file });
    };
    const auto clearQueue = [&] {
        command(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Beta") });
    };

    // Both sides once before timing, so that neither pays for cold caches.
    ours(path("one-page.txt"));
    lp(path("one-page.txt"));
    paps(path("one-page.txt"));

    std::printf("%d runs each, medians; private print server, queue Beta holding its jobs\n", runs);
    struct Case {
        const char* what;
        QByteArray file;
        bool againstPaps;
        bool counting = false;
    };
    const QList<Case> cases = { { "1 MB of ASCII", path("ascii-1mb.txt"), true },
        { "10,000 pages", path("pages-10000.txt"), true },
        { "10,000 pages, --pages", path("pages-10000.txt"), true, true }, { "one page", path("one-page.txt"), false },
        { "one page, shaped script", path("one-page-shaped.txt"), false } };
    for (const Case& test : cases) {
        if (!wanted(test.againstPaps ? "big" : "small"))
            continue;
        QList<Run> mine;
        QList<Run> reference;
        for (int i = 0; i < runs; ++i) {
            mine << (test.counting ? ourCount(test.file) : ours(test.file));
            reference << (test.againstPaps ? paps(test.file) : lp(test.file));
            clearQueue();
        }
        row(test.what, median(mine), median(reference), test.againstPaps ? "paps" : "lp");
    }

    if (wanted("listing")) {
        // The listing header and line numbers: "Page N of M" costs a
        // counting pass before the pages are written.
        QByteArray thousand;
        for (int i = 0; i < 57000; ++i)
            thousand += "line " + QByteArray::number(i) + '\n';
        write(QString::fromLocal8Bit(path("pages-1000.txt")), thousand);
        const QByteArray pdf = path("listing.pdf");
        const auto listing = [&](const QByteArray& file, bool toPdf) {
            QList<QByteArray> args { program, "-d", "Beta", "--header=listing", "--line-numbers" };
            if (toPdf)
                args << "--pdf" << pdf;
            return measure(args << file);
        };
        QList<Run> mine;
        QList<Run> reference;
        for (int i = 0; i < runs; ++i) {
            mine << listing(path("one-page.txt"), false);
            reference << lp(path("one-page.txt"));
            clearQueue();
        }
        row("one page, listing+numbers", median(mine), median(reference), "lp");
        // Whether the one page loaded the graphics library: the dynamic
        // loader's account of what it mapped.
        QTemporaryDir trace;
        QProcess traced;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace.filePath(QStringLiteral("ld")));
        traced.setProcessEnvironment(env);
        traced.start(QString::fromLocal8Bit(program),
            { QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--header=listing"),
                QStringLiteral("--line-numbers"), QString::fromLocal8Bit(path("one-page.txt")) });
        traced.waitForFinished(60000);
        clearQueue();
        bool graphics = false;
        for (const QString& name : QDir(trace.path()).entryList(QDir::Files)) {
            QFile log(trace.filePath(name));
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("libQt6Gui.so"))
                graphics = true;
        }
        std::printf("%-26s %s\n", "one page, listing+numbers", graphics ? "LOADED libQt6Gui" : "no libQt6Gui loaded");
        mine.clear();
        reference.clear();
        QList<Run> small;
        for (int i = 0; i < runs; ++i) {
            mine << listing(path("pages-10000.txt"), true);
            reference << paps(path("pages-10000.txt"));
            small << listing(path("pages-1000.txt"), true);
        }
        row("10,000 pages, listing+numb", median(mine), median(reference), "paps");
        std::printf("%-26s peak memory %5.1f MB for 1,000 pages, %5.1f MB for 10,000 (ratio %.2f)\n",
            "listing+numbers, --pdf", median(small).peakMb, median(mine).peakMb,
            median(mine).peakMb / median(small).peakMb);
        std::fflush(stdout);
    }

    if (wanted("sides")) {
        // One side of the paper at a time: the pages kept are laid out once,
        // the copies and the order are the page tree's.
        write(QString::fromLocal8Bit(path("pages-1000.txt")), manyPages.left(manyPages.size() / 10));
        const QByteArray pdf = path("sides.pdf");
        const auto toPdf = [&](const QByteArray& file, bool sides) {
            QList<QByteArray> args { program, "-d", "Beta", "--pdf", pdf };
            if (sides)
                args << "-n"
                     << "2"
                     << "--backs"
                     << "--reverse";
            return measure(args << file);
        };
        QList<Run> mine;
        QList<Run> reference;
        QList<Run> small;
        for (int i = 0; i < runs; ++i) {
            mine << toPdf(path("pages-10000.txt"), true);
            reference << toPdf(path("pages-10000.txt"), false);
            small << toPdf(path("pages-1000.txt"), true);
        }
        row("10,000 pages, backs x2 rev", median(mine), median(reference), "as is");
        std::printf("%-26s peak memory %5.1f MB for 1,000 pages, %5.1f MB for 10,000 (ratio %.2f)\n",
            "backs x2 reversed, --pdf", median(small).peakMb, median(mine).peakMb,
            median(mine).peakMb / median(small).peakMb);
        std::fflush(stdout);
    }

    if (wanted("documents")) {
        // A 1,000-page PDF of the text printer's own, and a PDF of 50 MB:
        // one page and a stream of random bytes that nothing shows.
        QByteArray thousand;
        for (int i = 0; i < 57000; ++i)
            thousand += "line " + QByteArray::number(i) + '\n';
        write(QString::fromLocal8Bit(path("pages-1000-for-pdf.txt")), thousand);
        measure({ program, "-d", "Beta", "--pdf", path("pages-1000.pdf"), path("pages-1000-for-pdf.txt") });
        QByteArray big = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        const auto object = [&](const QByteArray& body) {
            offsets << big.size();
            big += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
        };
        object("<< /Type /Catalog /Pages 2 0 R >>");
        object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        object("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
        QByteArray noise(50 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        object("<< /Length " + QByteArray::number(noise.size()) + " >>\nstream\n" + noise + "\nendstream");
        const qsizetype xref = big.size();
        big += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : std::as_const(offsets))
            big += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        big += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
        write(QString::fromLocal8Bit(path("big-50mb.pdf")), big);
        big.clear();
        noise.clear();
        QList<Run> counts;
        QList<Run> infos;
        QList<Run> submitted;
        QList<Run> lps;
        for (int i = 0; i < runs; ++i) {
            counts << ourCount(path("pages-1000.pdf"));
            infos << measure({ "pdfinfo", path("pages-1000.pdf") });
            submitted << ours(path("big-50mb.pdf"));
            clearQueue();
            lps << lp(path("big-50mb.pdf"));
            clearQueue();
        }
        row("1,000-page PDF, --pages", median(counts), median(infos), "pdfinfo");
        row("50 MB PDF, submitted", median(submitted), median(lps), "lp");
        std::printf("%-26s peak memory %5.1f MB, goal under 64 MB\n", "50 MB PDF, submitted", median(submitted).peakMb);
        std::fflush(stdout);
    }

    if (!wanted("huge")) {
        printServer.stop();
        return 0;
    }
    // 32 MB of awkward shapes, once each: one line without a blank, and
    // lines of a script that needs shaping.
    write(QString::fromLocal8Bit(path("one-line-32mb.txt")), QByteArray(32 * 1024 * 1024, 'x'));
    QByteArray arabic;
    const QByteArray words
        = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ").toUtf8();
    while (arabic.size() + words.size() * 6 + 1 < 32 * 1024 * 1024)
        arabic += words.repeated(6) + '\n';
    write(QString::fromLocal8Bit(path("arabic-32mb.txt")), arabic);
    for (const char* name : { "one-line-32mb.txt", "arabic-32mb.txt" }) {
        const Run run = ours(path(name));
        clearQueue();
        std::printf("%-26s quillmark-print %7.3f s (cpu %6.3f s, %5.1f MB), goal under 30 s%s\n", name, run.wall,
            run.cpu, run.peakMb, run.status == 0 ? "" : "  (failed)");
        std::fflush(stdout);
    }
    printServer.stop();
    return 0;
}
