// SPDX-License-Identifier: MIT
#pragma once

// The reversible scrambling of the sample-file record. It works on the bytes
// of the text's UTF-8 form (1 to 255); the scrambled value is the string of
// the characters U+0001 to U+00FF with those codes, so every path comes back
// exactly. Texts of any length are taken. Pending window events run now and
// then while a long text is worked on.

#include <QString>

QString Scramble(const QString& text, const QString& key);

// Throws Failure InvalidProcedureCall when the text holds a character that no
// scrambling produces (a code of 0 or above 255): it is not a scrambled value.
QString Unscramble(const QString& text, const QString& key);
