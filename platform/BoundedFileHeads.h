// SPDX-License-Identifier: MIT
#pragma once

// FileHeads on a thread of its own for each batch of files (BoundedCall),
// through QFile: the same on every system. A batch that hangs (a stalled
// network mount) is given up on after its bound and left to end by itself.

#include "platform/FileHeads.h"

class BoundedFileHeads final : public FileHeads {
public:
    // How long a batch may take before its files count as unreadable.
    static constexpr int BoundMs = 5000;

    void read(const QStringList& paths, qsizetype bytes, QObject* context, std::function<void(Heads)> answer) override;
    // The reading itself, on the caller's thread.
    static Heads readNow(const QStringList& paths, qsizetype bytes);
};
