// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IniText.h"
#include "platform/SettingsStore.h"

#include <QString>
#include <sys/types.h>

// The INI file $XDG_CONFIG_HOME/<application>.conf, one section per program,
// in the format QSettings reads and writes, so that files written before are
// read as they were. A save changes only its own key's line and replaces the
// file atomically (a temporary file beside it, flushed, then renamed, with the
// file's mode kept); a value that does not change is not written at all. A
// damaged file, or one that cannot be read (a folder, a FIFO or a device in
// its place is never opened for reading), reads as empty: every key gives its
// default, and saves fail instead of writing, so nothing in it is lost. A save
// also fails, leaving the file as it was, when the user may not write the
// file (a read-only file is not replaced through its folder), or when the
// line it needs would come after a last line left open (an unclosed quote, a
// backslash at the end), where it would read as part of that line's value.
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore(const QString& application, const QString& section);

    QString get(const QString& key, const QString& defaultValue) override;
    bool lookAtUtf8(const QString& key, const std::function<void(QByteArrayView)>& look) override;
    void set(const QString& key, const QString& value) override;

    QString fileName() const { return m_fileName; }
    // Empty while the file is readable; otherwise why it is not.
    QString problem();

private:
    enum class State { Unread, Absent, Readable, Unreadable, Damaged };
    // What identifies one version of the file on disk.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const Stamp&) const = default;
    };

    void read();
    // Reads the file again when it is not the version read last.
    void refresh();
    bool usable() const { return m_state == State::Absent || m_state == State::Readable; }
    [[noreturn]] void fail(const QString& why) const;
    void replaceFile(const QByteArray& bytes);

    QString m_fileName;
    QString m_section;
    State m_state = State::Unread;
    Stamp m_stamp;
    // When the file was last read (ns since the epoch): a file changed
    // shortly before may change again within the clock's resolution without
    // its stamp showing it.
    long long m_readAt = 0;
    IniText m_text;
};
