// SPDX-License-Identifier: MIT
#include "platform/BoundedFileHeads.h"

#include "platform/BoundedCall.h"

#include <QFile>
#include <QFileInfo>

FileHeads::Heads BoundedFileHeads::readNow(const QStringList& paths, qsizetype bytes)
{
    Heads heads;
    heads.reserve(paths.size());
    for (const QString& path : paths) {
        // Only a regular file is opened: opening a FIFO or a device could
        // wait for ever, or take bytes that belong to someone else.
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            heads << std::nullopt;
            continue;
        }
        QByteArray head(bytes, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes) {
            const qint64 read = file.read(head.data() + got, bytes - got);
            if (read <= 0)
                break;
            got += read;
        }
        head.truncate(got);
        heads << head;
    }
    return heads;
}

void BoundedFileHeads::read(
    const QStringList& paths, qsizetype bytes, QObject* context, std::function<void(Heads)> answer)
{
    const qsizetype count = paths.size();
    runBoundedLater<Heads>(
        BoundMs, context, [paths, bytes] { return readNow(paths, bytes); },
        [count, answer = std::move(answer)](std::optional<Heads> heads) {
            answer(heads && heads->size() == count ? *heads : Heads(count, std::nullopt));
        });
}
