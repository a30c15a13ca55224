// SPDX-License-Identifier: MIT
#pragma once

// The print options of a job as lp takes them: -n COPIES, -o NAME=VALUE
// (any CUPS option, several in one argument as "a=b c=d") and -P PAGE-LIST.
// Each is checked as it comes: text CUPS cannot read into options, a name
// that is not an option's, or a value that CUPS would have to send as a
// number or a page range but is not one is refused with a message that says
// so. Qt Core only: the Windows text printer reads its options the same
// way.

#include <QByteArray>
#include <QList>
#include <QString>

struct JobOption {
    QByteArray name;
    QByteArray value;
};

class JobOptions {
public:
    // "-n COPIES": a whole number from 1 to MaxCopies.
    bool addCopies(const QByteArray& text, QString* problem);
    // "-o TEXT": one or more NAME=VALUE (or NAME alone), as lp reads them.
    bool addOptions(const QByteArray& text, QString* problem);
    // "-P PAGE-LIST": pages and ranges such as "1-3,7,10-".
    bool addPageList(const QByteArray& text, QString* problem);

    // In the order given; a later option of the same name replaces an earlier one.
    const QList<JobOption>& all() const { return m_options; }
    bool isEmpty() const { return m_options.isEmpty(); }
    // The value of the option of that name; empty when there is none.
    QByteArray value(const QByteArray& name) const;
    bool has(const QByteArray& name) const;
    void remove(const QByteArray& name);

    static constexpr int MaxCopies = 9999;

private:
    bool add(const QByteArray& name, const QByteArray& value, const QString& given, QString* problem);

    QList<JobOption> m_options;
};

// The options in the text of one -o, as lp reads them; none when it holds no
// option.
QList<JobOption> splitOptions(const QByteArray& text);
