// SPDX-License-Identifier: MIT
#pragma once

// The lines that the window and its text printer append to a run's journal
// for each file, in the order a file goes through them:
//
//   start N          the window hands file N to a text printer
//   job N JOB        the print server made job JOB for it, held: it cannot
//                    print before it is released
//   held N JOB       the whole document is with the server; the job is
//                    still held, and is released next
//   sent N JOB       the job was released: it prints
//   pages N K        the window's note, after its own "sent": the job
//                    printed K pages (none when it was not told)
//
// N counts the run's files from 1, or in a run that turns the stack over
// its jobs (the steps its journal's head lists); JOB is the job as lp names
// it ("Office-17"), percent-encoded. Each line is flushed to the disk before
// the step it announces is taken, so a journal read after a crash tells,
// for every file, whether its job may print: only after "held" can it have
// been released.

#include <QByteArray>
#include <QString>

namespace JournalLines {

inline constexpr char Start[] = "start";
inline constexpr char Job[] = "job";
inline constexpr char Held[] = "held";
inline constexpr char Sent[] = "sent";
inline constexpr char Pages[] = "pages";

// One line, with its line break.
inline QByteArray line(const char* word, int position, const QByteArray& job = QByteArray())
{
    QByteArray text = QByteArray(word) + ' ' + QByteArray::number(position);
    if (!job.isEmpty())
        text += ' ' + job.toPercentEncoding();
    return text + '\n';
}

// The pages a job printed: "pages N K".
inline QByteArray pagesLine(int position, int pages)
{
    return QByteArray(Pages) + ' ' + QByteArray::number(position) + ' ' + QByteArray::number(pages) + '\n';
}

} // namespace JournalLines
