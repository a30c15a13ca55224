// SPDX-License-Identifier: MIT
#include "platform/windows/SpoolerPrinters.h"

#include "platform/BoundedCall.h"
#include "shared/windows/WideText.h"

#include <QTimer>
#include <vector>
#include <windows.h>
#include <winspool.h>

namespace {

// The text each bounded call is given for a spooler that does not answer; the seconds come by
// integer division, so a bound of 5000 reads "within 5 seconds".
const QString NoAnswer = QStringLiteral("The print spooler cannot be reached: it did not answer within %1 seconds.")
                             .arg(SpoolerPrinters::CallBoundMilliseconds / 1000);

// Wraps a Windows error code met while asking the spooler as a DeviceUnavailable failure that
// keeps both the system's wording and the number.
Failure spoolerFailure(DWORD code)
{
    return Failure(Failure::DeviceUnavailable,
        QStringLiteral("The print spooler cannot be reached: %1 (Windows error %2)")
            .arg(windowsErrorText(code))
            .arg(code));
}

// The five listed sizes get their PWG names; any other number N, such as 300, becomes
// "dmpaper_300", so every paper still gets a name.
QString mediaName(WORD paper)
{
    switch (paper) {
    case DMPAPER_LETTER:
        return QStringLiteral("na_letter_8.5x11in");
    case DMPAPER_LEGAL:
        return QStringLiteral("na_legal_8.5x14in");
    case DMPAPER_A3:
        return QStringLiteral("iso_a3_297x420mm");
    case DMPAPER_A4:
        return QStringLiteral("iso_a4_210x297mm");
    case DMPAPER_A5:
        return QStringLiteral("iso_a5_148x210mm");
    default:
        return QStringLiteral("dmpaper_%1").arg(paper);
    }
}

// The printer's default paper number from its own settings, 0 when it has
// none.
WORD defaultPaper(const std::wstring& printer)
{
    // A printer that cannot be opened counts as having no default paper (0); once opened, the
    // handle is closed on every path.
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr))
        return 0;
    DWORD needed = 0;
    // The call with no buffer only reports the size level 2 needs; when that size is 0 the read is
    // skipped. dmPaperSize counts only when the DM_PAPERSIZE bit marks it as set.
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    WORD paper = 0;
    if (needed && GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        if (info->pDevMode && (info->pDevMode->dmFields & DM_PAPERSIZE))
            paper = static_cast<WORD>(info->pDevMode->dmPaperSize);
    }
    ClosePrinter(handle);
    return paper;
}

} // namespace

QStringList SpoolerPrinters::spoolerNames()
{
    constexpr DWORD Flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD count = 0;
    // Level 4 returns names only. The first pass, with an empty buffer, learns the size needed;
    // printers can be added between two calls, so it asks again, at most four times in all, before
    // failing with ERROR_INSUFFICIENT_BUFFER.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (EnumPrintersW(Flags, nullptr, 4, buffer.empty() ? nullptr : buffer.data(),
                static_cast<DWORD>(buffer.size()), &needed, &count)) {
            QStringList names;
            // The records and the name strings they point to live in the buffer, so the names are
            // copied out before it goes; zero printers give an empty list.
            const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
            for (DWORD i = 0; i < count; ++i)
                names << fromWide(info[i].pPrinterName);
            return names;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
            throw spoolerFailure(error);
        buffer.resize(needed); // printers may come meanwhile: ask again
    }
    throw spoolerFailure(ERROR_INSUFFICIENT_BUFFER);
}

QStringList SpoolerPrinters::names()
{
    // Any Failure while asking yields an empty list instead of an error, so a missing spooler
    // looks like having no printers.
    try {
        return runBounded<QStringList>(CallBoundMilliseconds, NoAnswer, [] { return spoolerNames(); });
    } catch (const Failure&) {
        // No spooler: no printers to choose from.
        return {};
    }
}

QString SpoolerPrinters::defaultName()
{
    return runBounded<QString>(CallBoundMilliseconds, NoAnswer, [] {
        DWORD size = 0;
        // The call with no buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER and the size
        // in characters; ERROR_FILE_NOT_FOUND means no default is set.
        if (!GetDefaultPrinterW(nullptr, &size)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return QString(); // no default printer
            if (error != ERROR_INSUFFICIENT_BUFFER)
                throw spoolerFailure(error);
        }
        std::vector<wchar_t> name(size + 1);
        size = static_cast<DWORD>(name.size());
        // The default can be removed between the two calls, so "no default" is accepted here too.
        if (!GetDefaultPrinterW(name.data(), &size)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return QString();
            throw spoolerFailure(error);
        }
        return fromWide(name.data());
    });
}

void SpoolerPrinters::setDefault(const QString& name)
{
    if (name.isEmpty())
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("No printer name was given."));
    runBounded<bool>(CallBoundMilliseconds, NoAnswer, [name] {
        // The name must match a listed printer, ignoring case; spoolerNames runs unbounded because
        // this whole lambda already runs inside the bound.
        if (!spoolerNames().contains(name, Qt::CaseInsensitive))
            throw Failure(Failure::InvalidProcedureCall, QStringLiteral("There is no printer named %1.").arg(name));
        const std::wstring wide = wideText(name);
        if (!SetDefaultPrinterW(wide.c_str())) {
            const DWORD error = GetLastError();
            // Every refusal by SetDefaultPrinterW becomes PermissionDenied, whatever the system
            // code.
            throw Failure(Failure::PermissionDenied,
                QStringLiteral("The default printer cannot be saved: %1 (Windows error %2)")
                    .arg(windowsErrorText(error))
                    .arg(error));
        }
        return true;
    });
}

void SpoolerPrinters::askState(
    const QString&, QObject* context, std::function<void(std::optional<PrinterState>)> answer)
{
    // The answer comes on a later turn of the event loop, never inside this call, and Qt drops it
    // if context is destroyed first.
    QTimer::singleShot(0, context, [answer = std::move(answer)] { answer(std::nullopt); });
}

void SpoolerPrinters::askCapabilities(
    const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer)
{
    runBoundedLater<PrinterCapabilities>(
        CallBoundMilliseconds, context,
        [name] {
            const std::wstring printer = wideText(name);
            // DC_PAPERS with no output buffer returns the count of papers; DWORD(-1) means the
            // printer cannot be asked.
            const DWORD papers = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, nullptr, nullptr);
            if (papers == DWORD(-1))
                throw spoolerFailure(GetLastError());
            PrinterCapabilities capabilities;
            capabilities.sides << QStringLiteral("one-sided");
            // One-sided is always offered; both two-sided modes are added only when DC_DUPLEX
            // answers 1.
            if (DeviceCapabilitiesW(printer.c_str(), nullptr, DC_DUPLEX, nullptr, nullptr) == 1)
                capabilities.sides << QStringLiteral("two-sided-long-edge") << QStringLiteral("two-sided-short-edge");
            std::vector<WORD> numbers(papers);
            // DC_PAPERNAMES writes one 64-character slot per paper: 3 papers need 193 characters,
            // and paper 2 starts at offset 128.
            std::vector<wchar_t> names(size_t(papers) * 64 + 1);
            // Media and labels are filled only when both queries return the first count; otherwise
            // they stay empty while the sides are kept.
            if (papers > 0
                && DeviceCapabilitiesW(
                       printer.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(numbers.data()), nullptr)
                    == papers
                && DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERNAMES, names.data(), nullptr) == papers) {
                for (DWORD i = 0; i < papers; ++i) {
                    const wchar_t* label = names.data() + size_t(i) * 64;
                    capabilities.media << mediaName(numbers[i]);
                    // A name that fills its whole slot has no terminator, so wcsnlen caps its
                    // length at 64.
                    capabilities.mediaLabels << fromWide(label, qsizetype(wcsnlen(label, 64)));
                }
            }
            if (const WORD paper = defaultPaper(printer))
                capabilities.defaultMedia = mediaName(paper);
            return capabilities;
        },
        std::move(answer));
}
