// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes through what quillmark-print does with a file
// (the choice of encoding and the text-or-not test, decoding, splitting into
// lines and pages, and both page layouts into a PDF: the full one and the
// quick one for plain text), fed in chunks of a size the input chooses.
// Besides crashes and sanitizer reports it checks that chunked decoding gives
// the same text as decoding all at once and that a PDF comes out.

#include "textprinter/FixedTextPdf.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/TextPages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = { (*argv)[0], nullptr };
    (void)argc;
    static QGuiApplication application(qtArgc, qtArgv);
    return 0;
}

namespace {

// The same lines to both layouts.
class BothLayouts final : public LineSink {
public:
    BothLayouts(LineSink& full, FixedTextPdf& quick)
        : m_full(full)
        , m_quick(quick)
    {
    }
    void line(QStringView text, bool continues) override
    {
        m_full.line(text, continues);
        m_quick.line(text, continues);
    }
    void pageBreak() override
    {
        m_full.pageBreak();
        m_quick.pageBreak();
    }

private:
    LineSink& m_full;
    FixedTextPdf& m_quick;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the chunk size, the rest is the file.
    const qsizetype chunk = 1 + data[0] % 97;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    EncodingProbe probe;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        probe.feed(bytes.sliced(at, qMin(chunk, bytes.size() - at)));
    const DecodedText whole = decodeText(bytes);
    if (whole.encoding != probe.encoding())
        std::abort();
    (void)probe.looksLikeText();

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QBuffer quickPdf;
    quickPdf.open(QIODevice::WriteOnly);
    QString text;
    TextPagesResult result;
    bool quickWritten = false;
    bool quickGaveUp = false;
    {
        TextPages pages(&pdf, QStringLiteral("fuzz.txt"), QPageSize(QPageSize::A5));
        FixedTextPdf quick(&quickPdf, QStringLiteral("fuzz.txt"), QSizeF(148, 210));
        if (!quick.canStart())
            std::abort();
        BothLayouts both(pages, quick);
        LineSplitter lines(both);
        TextDecoder decoder(probe.encoding());
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            const QString piece = decoder.decode(bytes.sliced(at, qMin(chunk, bytes.size() - at)));
            text += piece;
            lines.feed(piece);
        }
        const QString rest = decoder.finish();
        text += rest;
        lines.feed(rest);
        lines.finish();
        result = pages.finish();
        quickGaveUp = quick.gaveUp();
        quickWritten = quick.finish();
    }
    if (text != whole.text)
        std::abort();
    if (!result.written || result.pages < 1 || !pdf.data().startsWith("%PDF-"))
        std::abort();
    if (quickWritten == quickGaveUp || (quickWritten && !quickPdf.data().startsWith("%PDF-")))
        std::abort();
    return 0;
}
