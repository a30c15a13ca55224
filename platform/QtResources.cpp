// SPDX-License-Identifier: MIT
#include "platform/QtResources.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QStringDecoder>

namespace {

// A Windows cursor file keeps the hot spot of its first image in the
// directory entry (bytes 10 to 13); Qt's reader does not report it.
QPoint hotSpot(const QByteArray& bytes)
{
    // Six header bytes plus one 16-byte directory entry make 22; a type word other than 2 is not a
    // cursor, and (-1, -1) lets QCursor centre the hot spot.
    if (bytes.size() < 22 || bytes[2] != 2 || bytes[3] != 0)
        return { -1, -1 };
    // Little-endian 16-bit read: bytes 0x05, 0x01 give 5 + 256 = 261.
    const auto u16 = [&bytes](int at) {
        return static_cast<int>(static_cast<uchar>(bytes[at]) | (static_cast<uchar>(bytes[at + 1]) << 8));
    };
    return { u16(10), u16(12) };
}

} // namespace

bool QtResources::isPlainFile(const QString& path)
{
    const QFileInfo info(path);
    // A name starting with a dot counts as hidden, so ".arrow.cur" is refused even when it is a
    // regular file.
    return info.exists() && info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

QCursor QtResources::loadPointer(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::FileNotFound, QStringLiteral("%1: %2").arg(file.errorString(), path));
    const QByteArray bytes = file.readAll();
    QImage image;
    // The image format is guessed from the bytes, not from the file's extension.
    if (!image.loadFromData(bytes) || image.isNull())
        throw Failure(Failure::TypeMismatch, QCoreApplication::translate("Resources", "Invalid picture: %1").arg(path));
    const QPoint hot = hotSpot(bytes);
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

QString QtResources::checkedStyleSheet(const QByteArray& bytes, const QString& path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // hasError reports any byte sequence that is not valid UTF-8.
    if (decoder.hasError() || text.contains(QChar(0)))
        throw Failure(Failure::TypeMismatch,
            QCoreApplication::translate("Resources", "The skin file is damaged (not text): %1").arg(path));
    int depth = 0;
    bool inComment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (inComment) {
            if (text[i] == QLatin1Char('*') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
                inComment = false;
                ++i;
            }
        } else if (text[i] == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
            inComment = true;
            ++i;
        } else if (text[i] == QLatin1Char('{')) {
            ++depth;
        } else if (text[i] == QLatin1Char('}') && --depth < 0) {
            break;
        }
    }
    if (depth != 0 || inComment)
        throw Failure(Failure::TypeMismatch,
            QCoreApplication::translate("Resources", "The skin file is damaged (unbalanced braces): %1").arg(path));
    return text;
}

QString QtResources::loadSkin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::FileNotFound, QStringLiteral("%1: %2").arg(file.errorString(), path));
    // The whole file is read before checking, and both failures name the path.
    return checkedStyleSheet(file.readAll(), path);
}
