// SPDX-License-Identifier: MIT
#pragma once

// What a row's file is, when it is more than text: a PDF, PostScript or an
// image, which the printer takes as it is, and its pages ("PDF, 12 pages").
// The list never looks at files itself: it asks this for the rows it is
// asked about (the rows the view paints, the rows a screen reader reads),
// and hears through learned() when an answer changed a file's words.

#include <QObject>
#include <QString>
#include <QStringList>

class RowFacts : public QObject {
    Q_OBJECT

public:
    struct Answer {
        // The file's kind and pages in words; empty for text, and while
        // nothing is known yet.
        QString words;
        // False while more is to come (then learned() names the path).
        bool settled = true;
    };

    using QObject::QObject;
    // What the file at path is, as far as known now. Asking starts finding
    // out what is not known; it never waits for the file.
    virtual Answer describe(const QString& path) = 0;

Q_SIGNALS:
    // These files' words changed (a file found to be text does not change
    // them: it is settled without a word).
    void learned(const QStringList& paths);
};
