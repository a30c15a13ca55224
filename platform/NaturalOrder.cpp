// SPDX-License-Identifier: MIT
#include "platform/NaturalOrder.h"

#include <algorithm>
#include <vector>

namespace {

// Each unit of a key takes three bytes, big-endian: every code point fits.
void putUnit(QByteArray& key, char32_t unit)
{
    key.append(static_cast<char>((unit >> 16) & 0xFF));
    key.append(static_cast<char>((unit >> 8) & 0xFF));
    key.append(static_cast<char>(unit & 0xFF));
}

char32_t codePointAt(const QString& name, qsizetype& i)
{
    const char16_t first = name[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(first) && i < name.size() && QChar::isLowSurrogate(name[i].unicode()))
        return QChar::surrogateToUcs4(first, name[i++].unicode());
    return first;
}

// A run of digits sorts where the digit "0" would among the other characters,
// whatever script its digits come from, so that no character lies between
// two numbers of different scripts.
constexpr char32_t NumberMark = U'0';

} // namespace

namespace NaturalOrder {

QByteArray sortKey(const QString& name)
{
    QByteArray key;
    key.reserve(name.size() * 4 + 4);
    std::vector<char> digits;
    qsizetype i = 0;
    while (i < name.size()) {
        qsizetype next = i;
        const char32_t c = codePointAt(name, next);
        if (!QChar::isDigit(c)) {
            putUnit(key, QChar::toCaseFolded(c));
            i = next;
            continue;
        }
        // A number: its significant digits, longest first, then digit by
        // digit. The count and the digits are stored plus one, so that no
        // unit is zero and the end of a key sorts before any further unit.
        digits.clear();
        while (i < name.size()) {
            qsizetype after = i;
            const char32_t d = codePointAt(name, after);
            if (!QChar::isDigit(d))
                break;
            const int value = QChar::digitValue(d);
            if (!(digits.empty() && value == 0))
                digits.push_back(static_cast<char>(value));
            i = after;
        }
        if (digits.empty())
            digits.push_back(0);
        putUnit(key, NumberMark);
        putUnit(key, static_cast<char32_t>(digits.size() + 1));
        for (const char d : digits)
            putUnit(key, static_cast<char32_t>(d + 1));
    }
    // Names equal but for case, leading zeros or the script of their digits
    // are ordered by their code points, which is the byte order of UTF-8.
    putUnit(key, 0);
    key.append(name.toUtf8());
    return key;
}

int compare(const QString& a, const QString& b)
{
    const int order = sortKey(a).compare(sortKey(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void sort(QStringList& names)
{
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(sortKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
}

void sort(std::vector<FileSystem::Entry>& entries)
{
    // Each key made once; the entries are moved once, into their places.
    if (entries.size() < 2)
        return;
    std::vector<std::pair<QByteArray, std::size_t>> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(sortKey(entries[i].name), i);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FileSystem::Entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, index] : keyed)
        sorted.push_back(std::move(entries[index]));
    entries.swap(sorted);
}

} // namespace NaturalOrder
