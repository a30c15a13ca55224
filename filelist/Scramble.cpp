// SPDX-License-Identifier: MIT
#include "filelist/Scramble.h"

#include "platform/Failure.h"

#include <QCoreApplication>

namespace {

// How many characters are worked on between two turns of the event loop.
constexpr qsizetype EventInterval = 256;

// Both directions walk the key's UTF-8 bytes in a cycle; an empty key would leave a modulo by
// zero, so it is refused here.
QByteArray keyCodesOf(const QString& key)
{
    QByteArray codes = key.toUtf8();
    if (codes.isEmpty())
        throw Failure(
            Failure::InvalidProcedureCall, QCoreApplication::translate("Scramble", "The scrambling key is empty."));
    return codes;
}

} // namespace

QString Scramble(const QString& text, const QString& key)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyCodes = keyCodesOf(key);
    // One character per UTF-8 byte, so the result's length is the byte count: "é" gives two
    // characters.
    QString result(bytes.size(), Qt::Uninitialized);
    qsizetype k = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Events run before bytes 0, 256, 512 and so on.
        if (i % EventInterval == 0)
            QCoreApplication::processEvents();
        const int a = static_cast<unsigned char>(bytes[i]);
        const int b = static_cast<unsigned char>(keyCodes[k]);
        k = (k + 1) % keyCodes.size();
        // Wraps into 1..255 without reaching 0: byte 200 with key code 100 sums to 300, giving 45.
        int code = a + b;
        if (code > 255)
            code -= 255;
        result[i] = QChar(code);
    }
    return result;
}

QString Unscramble(const QString& text, const QString& key)
{
    const QByteArray keyCodes = keyCodesOf(key);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i % EventInterval == 0)
            QCoreApplication::processEvents();
        const int a = text[i].unicode();
        if (a < 1 || a > 255)
            throwDamagedRecord();
        const int b = static_cast<unsigned char>(keyCodes[k]);
        k = (k + 1) % keyCodes.size();
        int code = a - b;
        // Undoes the wrap: 45 minus 100 is -55, plus 255 gives 200 again.
        if (code <= 0)
            code += 255;
        bytes[i] = static_cast<char>(code);
    }
    // The bytes are the text's UTF-8 form again, decoded as a whole so multi-byte characters come
    // back.
    return QString::fromUtf8(bytes);
}

QByteArray scrambleKeyCodes(const QString& key)
{
    return keyCodesOf(key);
}

void throwDamagedRecord()
{
    throw Failure(Failure::InvalidProcedureCall,
        QCoreApplication::translate("Scramble", "The recorded list of sample files is damaged."));
}
