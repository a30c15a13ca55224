// SPDX-License-Identifier: MIT
// The file list at a million rows, in the real window over fake platform
// services. Move Up, Move Down, Delete, a drag swap and Clear List are each
// timed from the user's click, key press or pointer move until the list has
// repainted, and set against one frame of 16 ms (a repaint of the list with
// nothing changed is measured in the same run beside it). Then the memory a
// row takes beyond its path text, and how much of the list's memory Clear List
// gives back, over three fills. Last, Load Sample/Example Files with 20,000
// recorded samples, into an empty list and again once they are all listed,
// against the same run's reading of the record and appending of its paths
// with no question whether they are listed. The edits run three times: on the
// first fill as the list is, on the second with the shown rows read through
// the list's accessible interface before each edit, as a screen reader reads
// them, and on a third with a thousand rows holding print settings of their
// own (the edited rows among them), their descriptions read too. Each pass
// also scrolls down a page at a time over rows never shown before, whose
// files' first bytes are asked for as the program asks them (on threads, as
// BoundedFileHeads reads them; the paths name no files).

#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "filelist/Scramble.h"
#include "intake/SampleFiles.h"
#include "platform/BoundedFileHeads.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr int Repeats = 40;

QString pathOf(int i)
{
    return QStringLiteral("/home/reader/Documents/letters/%1/letter-%2.txt").arg(i % 97).arg(i);
}

// A field of /proc/self/status, in bytes.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}
qint64 residentBytes()
{
    return statusBytes("VmRSS");
}
qint64 peakBytes()
{
    return statusBytes("VmHWM");
}
// Lets the peak start again from the current size (Linux 4.0 and later).
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Figure {
    const char* operation;
    std::vector<double> ms;
    int unpainted = 0;

    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

class Bench {
public:
    FakePlatform fake;
    // The rows' first bytes read as the program reads them, on threads.
    BoundedFileHeads heads;
    std::unique_ptr<Form1> form;
    PaintCounter counter;

    void start()
    {
        fake.printers.queues = { QStringLiteral("Alpha") };
        fake.printers.defaultQueue = QStringLiteral("Alpha");
        Platform platform = fake.platform();
        platform.fileHeads = &heads;
        form = startWindow(platform);
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        view()->viewport()->installEventFilter(&counter);
        settle();
    }

    FileList& list() const { return form->fileList(); }
    FileListView* view() const { return form->listView(); }
    QWidget* viewport() const { return form->listView()->viewport(); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs the work, then lets events run until the list has painted again.
    // False when no paint came within a second.
    bool untilRepainted(const std::function<void()>& work, double* ms)
    {
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        work();
        while (counter.paints == before && timer.elapsed() < 1000)
            QCoreApplication::processEvents();
        *ms = timer.nsecsElapsed() / 1e6;
        return counter.paints != before;
    }

    void time(Figure& figure, const std::function<void()>& work)
    {
        double ms = 0;
        if (!untilRepainted(work, &ms))
            ++figure.unpainted;
        figure.ms.push_back(ms);
    }

    QPoint rowPoint(int position) const { return view()->visualRect(list().index(position - 1, 0)).center(); }

    // Picks a row with a click, after scrolling it to the middle of the list.
    void pick(int position)
    {
        view()->scrollTo(list().index(position - 1, 0), QAbstractItemView::PositionAtCenter);
        settle();
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(position));
        settle();
    }
};

struct Edits {
    Figure idle { "repaint, nothing changed", {}, 0 };
    Figure moveUp { "Move Up", {}, 0 };
    Figure moveDown { "Move Down", {}, 0 };
    Figure remove { "Delete key", {}, 0 };
    Figure swap { "drag swap", {}, 0 };
    Figure scroll { "scroll a page down", {}, 0 };
    Figure clear { "Clear List", {}, 0 };
};

// What a screen reader does when the list changes: it reads the header and
// the rows on screen through the list's accessible interface.
void readShownRows(Bench& bench, bool described = false)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bench.view());
    const int first = bench.view()->rowAt(0);
    if (!list || first < 0)
        return;
    const int shown = bench.viewport()->height() / bench.view()->rowHeight() + 1;
    list->child(0)->text(QAccessible::Name);
    for (int row = first; row < std::min(bench.list().Count(), first + shown); ++row) {
        list->child(row + 1)->text(QAccessible::Name);
        if (described)
            list->child(row + 1)->text(QAccessible::Description);
    }
}

void printEdits(const Edits& edits)
{
    std::printf(
        "%-26s %10s %10s %12s %12s %5s\n", "operation", "median ms", "max ms", "median/frame", "max/frame", "met");
    for (const Figure* figure :
        { &edits.idle, &edits.moveUp, &edits.moveDown, &edits.remove, &edits.swap, &edits.scroll, &edits.clear }) {
        std::printf("%-26s %10.3f %10.3f %12.3f %12.3f %5s", figure->operation, figure->median(), figure->max(),
            figure->median() / FrameMs, figure->max() / FrameMs, figure->median() < FrameMs ? "yes" : "NO");
        if (figure->unpainted > 0)
            std::printf("  (%d of %zu not repainted)", figure->unpainted, figure->ms.size());
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    const int samples = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    const int middle = rows / 2;

    Bench bench;
    bench.start();
    FileList& list = bench.list();

    // Memory: two fills, each emptied by Clear List.
    struct Fill {
        double appendMs = 0;
        double peakPerRow = 0;
        double residentPerRow = 0;
        double givenBack = 0;
    };
    std::vector<Fill> fills;
    double textPerRow = 0;
    const bool peakResettable = resetPeak();
    const qint64 emptyResident = residentBytes();
    Edits plainEdits;
    Edits readEdits;
    Edits settingsEdits;
    // Rows with settings of their own on the third fill, and the time they
    // took to set.
    constexpr int SettingsRows = 1000;
    double settingsMs = 0;
    for (int round = 0; round < 3; ++round) {
        Fill fill;
        resetPeak();
        const qint64 before = residentBytes();
        const qint64 peakBefore = peakBytes();
        qint64 textBytes = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rows; ++i) {
            const QString path = pathOf(i);
            textBytes += path.size() * qint64(sizeof(QChar));
            list.AppendPath(path);
        }
        Bench::settle();
        fill.appendMs = timer.nsecsElapsed() / 1e6;
        textPerRow = double(textBytes) / rows;
        const qint64 filled = residentBytes();
        fill.residentPerRow = double(filled - before) / rows - textPerRow;
        fill.peakPerRow = peakResettable ? double(peakBytes() - peakBefore) / rows - textPerRow : 0;

        // The edits, on the first fill as the list is; on the second as a
        // screen reader has it, reading the shown rows again after each edit
        // (the rows' accessible items are made then, and go at the next
        // edit).
        if (round == 2) {
            FileSettings own;
            own.copies = 2;
            own.pages = QStringLiteral("1-3");
            timer.start();
            for (int k = 0; k < SettingsRows - 2; ++k)
                list.SetSettingsAt(1 + k * (rows / SettingsRows), own);
            list.SetSettingsAt(middle, own);
            list.SetSettingsAt(middle + 1, own);
            settingsMs = timer.nsecsElapsed() / 1e6;
            Bench::settle();
        }
        Edits& edits = round == 0 ? plainEdits : round == 1 ? readEdits : settingsEdits;
        const std::function<void()> afterEach = round == 0 ? std::function<void()>([] {}) : [&, round] {
            readShownRows(bench, round == 2);
        };
        const auto timed = [&](Figure& figure, const std::function<void()>& work) {
            afterEach();
            bench.time(figure, work);
        };
        for (int i = 0; i < Repeats; ++i)
            timed(edits.idle, [&] { bench.viewport()->update(); });

        bench.pick(middle);
        for (int i = 0; i < Repeats; ++i)
            timed(edits.moveUp, [&] { QTest::mouseClick(bench.form->pushButton(3), Qt::LeftButton); });
        for (int i = 0; i < Repeats; ++i)
            timed(edits.moveDown, [&] { QTest::mouseClick(bench.form->pushButton(5), Qt::LeftButton); });

        bench.pick(middle);
        for (int i = 0; i < Repeats; ++i)
            timed(edits.remove, [&] { QTest::keyClick(bench.view(), Qt::Key_Delete); });

        // The picked-up row trades places with its neighbour below, then
        // back, one swap per pointer move.
        bench.pick(middle);
        const QPoint upper = bench.rowPoint(middle);
        const QPoint lower = bench.rowPoint(middle + 1);
        QTest::mousePress(bench.viewport(), Qt::LeftButton, {}, upper);
        for (int i = 0; i < Repeats; ++i)
            timed(edits.swap, [&] { QTest::mouseMove(bench.viewport(), i % 2 == 0 ? lower : upper); });
        QTest::mouseRelease(bench.viewport(), Qt::LeftButton, {}, upper);
        Bench::settle();

        // Rows never shown before come into view, a page at a time.
        QScrollBar* bar = bench.view()->verticalScrollBar();
        for (int i = 0; i < Repeats; ++i)
            timed(edits.scroll, [&] { bar->setValue(bar->value() + bar->pageStep()); });
        Bench::settle();
        afterEach();

        bench.time(edits.clear, [&] { QTest::mouseClick(bench.form->pushButton(6), Qt::LeftButton); });
        // The cleared rows' memory goes back in slices, a turn of the event
        // loop each, after the repaint.
        QTest::qWait(300);
        const qint64 after = residentBytes();
        fill.givenBack = filled > before ? double(filled - after) / double(filled - before) : 0;
        fills.push_back(fill);
    }
    const qint64 endResident = residentBytes();

    // The fill's reference: the same paths made and kept in a plain vector.
    double plainAppendMs = 0;
    {
        QElapsedTimer timer;
        timer.start();
        std::vector<QString> plain;
        for (int i = 0; i < rows; ++i)
            plain.push_back(pathOf(i));
        plainAppendMs = timer.nsecsElapsed() / 1e6;
    }

    // Load Sample/Example Files with many recorded samples.
    FakePlatform sampleFake;
    sampleFake.printers.queues = { QStringLiteral("Alpha") };
    sampleFake.printers.defaultQueue = QStringLiteral("Alpha");
    QStringList samplePaths;
    for (int i = 0; i < samples; ++i) {
        samplePaths << QStringLiteral("/opt/quillmark/Samples/sample-%1.txt").arg(i);
        sampleFake.files.existing.insert(samplePaths.back());
    }
    const QString record = Scramble(samplePaths.join(QLatin1Char('|')), SampleKey);
    sampleFake.settings.values.insert(QStringLiteral("Snapshot"), record);
    const std::unique_ptr<Form1> sampleWindow = startWindow(sampleFake.platform());
    Form1& sampleForm = *sampleWindow;
    Bench::settle();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(sampleForm.pushButton(7), Qt::LeftButton);
    const double firstLoadMs = timer.nsecsElapsed() / 1e6;
    const int loaded = sampleForm.fileList().Count();
    timer.start();
    QTest::mouseClick(sampleForm.pushButton(7), Qt::LeftButton);
    const double secondLoadMs = timer.nsecsElapsed() / 1e6;
    const int loadedTwice = sampleForm.fileList().Count();
    sampleForm.fileList().Clear();
    Bench::settle();
    // The reference: the record read and its paths appended, nothing asked.
    timer.start();
    const QStringList unscrambled = Unscramble(record, SampleKey).split(QLatin1Char('|'));
    for (const QString& path : unscrambled) {
        if (sampleFake.files.fileExists(path))
            sampleForm.fileList().AppendPath(path);
    }
    const double referenceMs = timer.nsecsElapsed() / 1e6;

    std::printf(
        "File list of %d rows in ListView1; each edit %d times, timed until the list has repainted\n", rows, Repeats);
    std::printf("reference: one frame, %.0f ms (goal: every edit within it, ratio under 1)\n\n", FrameMs);
    printEdits(plainEdits);
    std::printf("\nthe same with a screen reader's view: the shown rows read through the list's accessible "
                "interface before each edit\n");
    printEdits(readEdits);
    std::printf("\nthe same with %d rows holding print settings of their own (set in %.1f ms), the edited rows "
                "among them, their descriptions read too\n",
        SettingsRows, settingsMs);
    printEdits(settingsEdits);

    std::printf(
        "\nmemory a row takes beyond its path text (%.0f bytes of UTF-16 text a row; goal under 150)\n", textPerRow);
    std::printf("%-8s %12s %10s %14s %14s %12s\n", "fill", "append ms", "ratio", "resident B", "peak B", "Clear gave");
    for (std::size_t i = 0; i < fills.size(); ++i) {
        std::printf("%-8zu %12.0f %10.2f %14.1f ", i + 1, fills[i].appendMs, fills[i].appendMs / plainAppendMs,
            fills[i].residentPerRow);
        if (peakResettable)
            std::printf("%14.1f", fills[i].peakPerRow);
        else
            std::printf("%14s", "n/a");
        std::printf(" %11.1f%%\n", 100 * fills[i].givenBack);
    }
    std::printf("append reference: the same paths made and kept in a std::vector<QString>, %.0f ms\n", plainAppendMs);
    std::printf("resident after the fills and Clears: %+.1f MB against the empty list\n",
        (endResident - emptyResident) / 1048576.0);

    std::printf(
        "\nLoad Sample/Example Files, %d recorded samples (%d rows after the first press, %d after the second)\n",
        samples, loaded, loadedTwice);
    std::printf("reference: the record unscrambled and its paths appended, no membership test: %.1f ms\n", referenceMs);
    std::printf("%-26s %10s %10s\n", "press", "ms", "ratio");
    std::printf("%-26s %10.1f %10.2f\n", "into the empty list", firstLoadMs, firstLoadMs / referenceMs);
    std::printf("%-26s %10.1f %10.2f\n", "all already listed", secondLoadMs, secondLoadMs / referenceMs);
    return 0;
}
