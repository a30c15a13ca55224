// The file list at 100,000 rows, shown in its view as in the window: the time
// to append them, to move a row up and down and remove one at the middle, to
// swap two rows' texts as a drag does, and to ask whether a path is listed;
// and the memory a row takes beyond its path text (peak resident size against
// the empty list). Every figure is set against the same work done on a plain
// vector of strings in the same run.

#include "filelist/FileList.h"
#include "filelist/FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Repeats = 50;

QString pathOf(int i)
{
    return QStringLiteral("/home/reader/Documents/letters/%1/letter-%2.txt").arg(i % 97).arg(i);
}

// Peak and current resident size of this process, in bytes.
qint64 statusKb(const char* field)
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
qint64 peakRss()
{
    return statusKb("VmHWM");
}

// Lets the peak start again from the current size (Linux 4.0 and later).
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

struct Timing {
    double meanMs = 0;
    double maxMs = 0;
};

Timing timeRepeated(int repeats, const std::function<void()>& work)
{
    Timing timing;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        timing.meanMs += ms / repeats;
        timing.maxMs = std::max(timing.maxMs, ms);
    }
    return timing;
}

// The list's view takes its changes in: pending layout and painting.
void settle()
{
    QCoreApplication::processEvents();
}

struct Row {
    const char* operation;
    Timing figure;
    Timing reference;
    double goalMs;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int middle = Rows / 2;
    std::vector<Row> table;

    // The list as the window shows it.
    auto* list = new FileList;
    auto* view = new FileListView;
    view->setModel(list);
    list->attachView(view);
    list->addColumn(QStringLiteral("Text File(s)"));
    view->header()->resizeSection(0, 6500 / 15);
    view->resize(6840 / 15, 2535 / 15);
    view->show();
    settle();

    const qint64 emptyPeak = peakRss();
    qint64 textBytes = 0;
    const Timing append = timeRepeated(1, [&] {
        for (int i = 0; i < Rows; ++i) {
            const QString path = pathOf(i);
            textBytes += path.size() * qint64(sizeof(QChar));
            list->AppendPath(path);
        }
        settle();
    });
    const double listBytesPerRow = double(peakRss() - emptyPeak) / Rows;
    const double textPerRow = double(textBytes) / Rows;

    const Timing moveUp = timeRepeated(Repeats, [&] {
        list->InsertPathAt(middle - 1, list->PathAt(middle));
        list->RemoveAt(middle + 1);
        list->SelectAt(middle - 1);
        list->EnsureVisible(middle - 1);
        settle();
    });
    const Timing moveDown = timeRepeated(Repeats, [&] {
        list->InsertPathAt(middle + 2, list->PathAt(middle));
        list->RemoveAt(middle);
        list->SelectAt(middle + 1);
        list->EnsureVisible(middle + 1);
        settle();
    });
    const Timing swap = timeRepeated(Repeats, [&] {
        const QString kept = list->PathAt(middle);
        list->SetPathAt(middle, list->PathAt(middle + 1));
        list->SetPathAt(middle + 1, kept);
        list->SelectAt(middle + 1);
        settle();
    });
    const Timing remove = timeRepeated(Repeats, [&] {
        list->RemoveAt(middle);
        settle();
    });
    const QString absent = QStringLiteral("/home/reader/Documents/letters/none.txt");
    bool found = false;
    const Timing contains = timeRepeated(Repeats, [&] { found |= list->ContainsPath(absent); });
    const int left = list->Count();
    delete view;
    delete list;
    malloc_trim(0);

    // The same work on a plain vector of strings.
    const bool peakReset = resetPeak();
    const qint64 plainEmptyPeak = peakRss();
    std::vector<QString> plain;
    const Timing plainAppend = timeRepeated(1, [&] {
        for (int i = 0; i < Rows; ++i)
            plain.push_back(pathOf(i));
    });
    const double plainBytesPerRow = double(peakRss() - plainEmptyPeak) / Rows;
    const Timing plainMove = timeRepeated(Repeats, [&] {
        plain.insert(plain.begin() + middle - 2, plain[middle - 1]);
        plain.erase(plain.begin() + middle);
    });
    const Timing plainSwap = timeRepeated(Repeats, [&] { std::swap(plain[middle - 1], plain[middle]); });
    const Timing plainRemove = timeRepeated(Repeats, [&] { plain.erase(plain.begin() + middle - 1); });
    const Timing plainContains
        = timeRepeated(Repeats, [&] { found |= std::find(plain.begin(), plain.end(), absent) != plain.end(); });

    table = {
        { "append 100,000 rows", append, plainAppend, 1000 },
        { "Move Up at the middle", moveUp, plainMove, 16 },
        { "Move Down at the middle", moveDown, plainMove, 16 },
        { "drag swap at the middle", swap, plainSwap, 16 },
        { "remove at the middle", remove, plainRemove, 16 },
        { "ContainsPath, full walk", contains, plainContains, 16 },
    };

    std::printf("File list, %d rows shown in ListView1 (%d repeats per edit; %d rows left)\n", Rows, Repeats, left);
    std::printf("reference: the same work on a plain std::vector<QString>, no view\n\n");
    std::printf("%-26s %11s %11s %13s %9s %10s %5s\n", "operation", "mean ms", "max ms", "reference ms", "ratio",
        "goal ms", "met");
    for (const Row& row : table) {
        const double ratio = row.reference.meanMs > 0 ? row.figure.meanMs / row.reference.meanMs : 0;
        std::printf("%-26s %11.3f %11.3f %13.4f %9.1f %10.0f %5s\n", row.operation, row.figure.meanMs, row.figure.maxMs,
            row.reference.meanMs, ratio, row.goalMs, row.figure.maxMs < row.goalMs ? "yes" : "NO");
    }

    const double beyondText = listBytesPerRow - textPerRow;
    const double plainBeyondText = plainBytesPerRow - textPerRow;
    std::printf("\n%-26s %11s %13s %9s %10s %5s\n", "memory per row", "bytes", "reference", "ratio", "goal", "met");
    std::printf("%-26s %11.0f %13s %9s %10s %5s\n", "path text (UTF-16)", textPerRow, "", "", "", "");
    if (peakReset) {
        std::printf("%-26s %11.0f %13.0f %9.2f %10s %5s\n", "peak RSS, whole row", listBytesPerRow, plainBytesPerRow,
            listBytesPerRow / plainBytesPerRow, "", "");
        std::printf("%-26s %11.0f %13.0f %9.2f %10d %5s\n", "beyond the path text", beyondText, plainBeyondText,
            beyondText / plainBeyondText, 200, beyondText < 200 ? "yes" : "NO");
    } else {
        std::printf("%-26s %11.0f %13s\n", "peak RSS, whole row", listBytesPerRow, "n/a (peak not resettable)");
        std::printf("%-26s %11.0f %13s %9s %10d %5s\n", "beyond the path text", beyondText, "", "", 200,
            beyondText < 200 ? "yes" : "NO");
    }
    return found ? 1 : 0;
}
