// SPDX-License-Identifier: MIT
#pragma once

// A temporary folder of this program's own: the text printer's TMPDIR, the
// previews' PDF files. It is made fresh (mkdtemp, mode 0700) under a root
// only this user can write to where there is one ($XDG_RUNTIME_DIR, emptied
// when the user logs out), else under TMPDIR or /tmp, and named
// "quillmark-PID-…" after the process that made it. It is removed through
// the descriptor opened when it was made, entry by entry, never following a
// symbolic link: what another user placed or swapped in a shared folder is
// never reached, and a folder this program did not make is never removed.

#include <QByteArray>
#include <QString>

class PrivateFolder {
public:
    // Makes ROOT/quillmark-PID-XXXXXX, or ROOT/quillmark-PID-TAG-XXXXXX.
    explicit PrivateFolder(const QString& tag = QString());
    // Removes the folder and everything in it.
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Why the folder could not be made.
    const QString& errorString() const { return m_error; }
    QString path() const;
    // Removes it now; false when something in it could not be removed.
    bool remove();

    // Where the folders are made: $XDG_RUNTIME_DIR when it is a folder of
    // this user's that no one else may enter, else TMPDIR when it names a
    // folder, else /tmp.
    static QString root();
    // Removes the folders that programs of this user which have ended
    // without removing theirs (killed) left in root(): only folders named
    // "quillmark-PID-…" of a process that no longer exists, owned by this
    // user, with mode 0700 and not a link.
    static void removeLeftovers();

private:
    QByteArray m_path;
    QString m_error;
    int m_fd = -1; // the folder, opened when it was made
};
