// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as the settings file, read and changed the way
// the program reads and saves a choice. Besides crashes and sanitizer
// reports it checks the round trip: a value written reads back as that
// value, from the file as it now is; every other byte of the file stays as
// it was (the change is one stretch of bytes), and so does every other key
// tried; a save is refused only where the last line is left open; and a
// value alone is read back as it was written.
//
// Input: byte 0 chooses the key, the section and how the value's bytes are
// read (UTF-8, Latin-1 or UTF-16); byte 1 is the value's length; then the
// value's bytes, then the file.

#include "platform/IniText.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

const QStringList Sections { QStringLiteral("Quillmark"), QStringLiteral("Other"), QStringLiteral("Quill mark"),
    QStringLiteral("Quill/mark") };
const QStringList Keys { QStringLiteral("Combo1"), QStringLiteral("Combo2"), QStringLiteral("Extension"),
    QStringLiteral("LastFolder"), QStringLiteral("Snapshot"), QStringLiteral("PrinterName"), QStringLiteral("a b"),
    QStringLiteral("x/y") };

// The value's text: the program keeps texts that have UTF-8 bytes, so lone
// surrogates of UTF-16 input are replaced as its encoder would.
QString valueOf(QByteArrayView bytes, int form)
{
    switch (form) {
    case 0:
        return QString::fromUtf8(bytes);
    case 1:
        return QString::fromLatin1(bytes);
    default: {
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
        return QString::fromUtf8(text.toUtf8());
    }
    }
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int choice = data[0];
    const QString& key = Keys[choice % Keys.size()];
    const QString& section = Sections[(choice / 8) % Sections.size()];
    const int form = (choice / 32) % 3;
    const qsizetype length = qMin<qsizetype>(data[1], qsizetype(size) - 2);
    const QByteArrayView valueBytes(reinterpret_cast<const char*>(data + 2), length);
    const QByteArray file(reinterpret_cast<const char*>(data + 2 + length), qsizetype(size) - 2 - length);
    const QString value = valueOf(valueBytes, form);

    // A value alone reads back as written.
    const std::optional<QString> alone = IniText::decodeValue(IniText::encodeValue(value));
    check(alone && *alone == value);

    const IniText before(file);
    check(before.bytes() == file);
    // Bytes handed over undecoded are the text the key reads as.
    for (const QString& each : Sections) {
        for (const QString& other : Keys) {
            const std::optional<QString> read = before.value(each, other);
            const std::optional<QByteArrayView> plain = before.plainValue(each, other);
            if (plain && !plain->isEmpty() && plain->isValidUtf8())
                check(read && QString::fromUtf8(*plain) == *read);
        }
    }
    if (before.isDamaged())
        return 0; // never written

    IniText after = before;
    if (!after.setValue(section, key, value)) {
        // Refused only where a line added or changed would fall into an
        // open last line; nothing changed.
        check(before.endsOpen() && after.bytes() == file);
        return 0;
    }
    const QByteArray& written = after.bytes();
    const IniText reread(written);
    check(!reread.isDamaged());
    check(reread.value(section, key) == value);
    // One stretch of bytes changed (a value replaced, or a line or a section
    // added); the rest is as it was.
    qsizetype prefix = 0;
    while (prefix < file.size() && prefix < written.size() && file[prefix] == written[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < file.size() - prefix && suffix < written.size() - prefix
        && file[file.size() - 1 - suffix] == written[written.size() - 1 - suffix])
        ++suffix;
    // A key that was not there is a line added: nothing of the file goes.
    if (!before.contains(section, key))
        check(prefix + suffix == file.size());
    // The bytes kept read as they did: every other key tried has its value.
    for (const QString& each : Sections) {
        for (const QString& other : Keys) {
            if (each == section && other == key)
                continue;
            check(reread.value(each, other) == before.value(each, other));
        }
    }
    // Saving the same value again changes nothing.
    IniText again = reread;
    check(again.setValue(section, key, value) && again.bytes() == written);
    return 0;
}
