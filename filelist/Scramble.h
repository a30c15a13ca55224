// SPDX-License-Identifier: MIT
#pragma once

// The reversible scrambling of the sample-file record. It works on the bytes
// of the text's UTF-8 form (1 to 255); the scrambled value is the string of
// the characters U+0001 to U+00FF with those codes, so every path comes back
// exactly. Texts of any length are taken. Pending window events run now and
// then while a long text is worked on.

#include <QByteArray>
#include <QString>
#include <QStringView>

QString Scramble(const QString& text, const QString& key);

// Throws Failure InvalidProcedureCall when the text holds a character that no
// scrambling produces (a code of 0 or above 255): it is not a scrambled value.
QString Unscramble(const QString& text, const QString& key);

// The bytes that Unscramble turns into text, handed to take one at a time in
// one pass that lets no events run: for a quick look at a long record.
// Throws as Unscramble does, at the first character no scrambling produces.
template <class Take> void forEachUnscrambledByte(QStringView text, const QString& key, Take&& take);

// The key's codes; throws Failure InvalidProcedureCall for an empty key.
QByteArray scrambleKeyCodes(const QString& key);
[[noreturn]] void throwDamagedRecord();

template <class Take> void forEachUnscrambledByte(QStringView text, const QString& key, Take&& take)
{
    const QByteArray keyCodes = scrambleKeyCodes(key);
    const auto* codes = reinterpret_cast<const unsigned char*>(keyCodes.constData());
    const qsizetype keySize = keyCodes.size();
    qsizetype k = 0;
    for (const QChar c : text) {
        const int a = c.unicode();
        if (a < 1 || a > 255)
            throwDamagedRecord();
        int code = a - codes[k];
        if (++k == keySize)
            k = 0;
        if (code <= 0)
            code += 255;
        take(static_cast<char>(code));
    }
}
