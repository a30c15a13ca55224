// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The bytes of an INI settings file in the format QSettings reads and writes
// (sections, escaped keys, quoted and escaped values, "@Type(...)" forms), kept
// as they are: a change replaces the value of one key's line, or adds one line,
// and leaves every other byte alone, so that comments, other programs'
// sections and bytes that are not UTF-8 survive.
class IniText {
public:
    explicit IniText(QByteArray bytes = {});

    const QByteArray& bytes() const { return m_bytes; }

    // True when a line cannot be read: a section header without "]" or a line
    // that is neither a comment nor "key=value". Such a file is never changed.
    bool isDamaged() const { return m_damaged; }

    // The key's value as text, read the way QSettings reads it; nothing when
    // the key is absent (or holds the invalid value). Where a key appears more
    // than once, the last one counts, as for QSettings.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Whether a line of the key is there (also one holding the invalid value).
    bool contains(const QString& section, const QString& key) const { return find(section, key) != nullptr; }

    // The bytes of the key's value when value() is their UTF-8 decoding (no
    // quotes, escapes, list separators, "@" forms, blanks around it or byte
    // order mark; bytes that are not UTF-8 give replacement characters, in a
    // number that depends on the decoder); empty for an absent key; nothing
    // when the value must be decoded to be read. The view lasts until the
    // text changes.
    std::optional<QByteArrayView> plainValue(const QString& section, const QString& key) const;

    // True when the last line is left open (an unclosed quote, or a
    // backslash that carries it on at the end of the file): whatever is
    // added after it reads as part of its value.
    bool endsOpen() const { return m_openFrom >= 0; }

    // Gives the key this value: the value part of its line is replaced, or a
    // line is added at the end of the section (the section is added at the
    // end of the file when it is missing). Nothing else changes. False, and
    // nothing changed, when the change would fall into or after an open last
    // line (it would read as part of that line, or change it).
    [[nodiscard]] bool setValue(const QString& section, const QString& key, const QString& value);

    // One value as QSettings writes a text, and back.
    static QByteArray encodeValue(const QString& value);
    static std::optional<QString> decodeValue(QByteArrayView text);

    // A section or key name as QSettings writes it, and back.
    static QByteArray encodeName(const QString& name);
    static QString decodeName(QByteArrayView text);

private:
    struct Line {
        qsizetype start; // first byte of the line
        qsizetype equals; // the "=" (key lines only)
        qsizetype end; // one past its last byte, before the line break
        int section; // index into m_sections, -1 before the first header
    };
    struct Section {
        QString name; // decoded; empty for the general section
        qsizetype headerEnd; // one past the header line's last byte
    };

    void parse();
    const Line* find(const QString& section, const QString& key) const;
    qsizetype afterLineBreak(qsizetype end) const;
    QByteArray lineBreak() const;

    QByteArray m_bytes;
    bool m_damaged = false;
    qsizetype m_openFrom = -1; // first byte of an open last line
    std::vector<Section> m_sections;
    std::vector<Line> m_lines;
};
