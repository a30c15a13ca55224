// SPDX-License-Identifier: MIT
#pragma once

// The order folder listings come in, as a file manager shows them: letters
// compared without regard to case, runs of digits (of any script) compared by
// their value, and names equal in that sense ordered by their code points. It
// is a strict weak order and depends on nothing but the names: not on the
// locale, not on the order the system lists entries in.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace NaturalOrder {

// A key whose plain byte order is the natural order of the names: sorting by
// precomputed keys costs one memcmp a comparison.
QByteArray sortKey(const QString& name);

// -1, 0 or 1; 0 only for equal names.
int compare(const QString& a, const QString& b);

void sort(QStringList& names);

// Folder entries in the natural order of their names.
void sort(std::vector<FileSystem::Entry>& entries);

} // namespace NaturalOrder
