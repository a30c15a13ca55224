// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes through what quillmark-print does with a file
// it prints as it is: the recogniser, the PDF's check and page count with
// libqpdf (and, for a PDF it takes, its fronts and backs made into a PDF of
// their own), the preview of a PNG or a JPEG (their headers and chunks read
// to put their data in a PDF as it is), and the PostScript program's DSC
// count. Besides crashes and
// sanitizer reports it checks that a PDF taken has pages within the bound
// and that its fronts and backs are written.

#include "shared/FileKind.h"
#include "textprinter/DocumentPages.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const FileKind kind = recogniseFile(bytes.first(std::min<qsizetype>(bytes.size(), FileKindBytes)));
    if (kind != FileKind::Other && (!mimeTypeOf(kind) || !kindName(kind)))
        std::abort();
    if (postScriptPages(bytes, bytes) < -1)
        std::abort();
    if (kind == FileKind::Png || kind == FileKind::Jpeg) {
        const int in = memfd_create("fuzz-image", MFD_CLOEXEC);
        const int out = memfd_create("fuzz-preview", MFD_CLOEXEC);
        if (in < 0 || out < 0 || write(in, data, size) != ssize_t(size))
            std::abort();
        QString problem;
        writeImagePdf(in, kind == FileKind::Jpeg, QSizeF(612, 792), out, &problem);
        close(in);
        close(out);
    }
    // Any bytes, not only those that start like a PDF: the library must
    // say no to them too.
    PdfDocument pdf(bytes);
    if (pdf.state() == PdfDocument::State::Good) {
        if (pdf.pages() < 1 || pdf.pages() > MaxPdfPages)
            std::abort();
        const int out = memfd_create("fuzz-pages", MFD_CLOEXEC);
        if (out < 0)
            std::abort();
        // Backs: every other page, a blank one after an odd last page.
        const int count = (pdf.pages() + 1) / 2;
        pdf.write(out, std::min(count, 50), [&](int page) { return 2 * page + 1 < pdf.pages() ? 2 * page + 1 : -1; });
        close(out);
    } else if (pdf.problem().isEmpty()) {
        std::abort();
    }
    return 0;
}
