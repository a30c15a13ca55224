// SPDX-License-Identifier: MIT
#pragma once

// The full text layout (TextPages, drawn with Qt's graphics library) as
// quillmark-print reaches it: a module of its own, loaded only for a text
// that FixedTextPdf cannot print, so that a plain text file never waits for
// the graphics library, its fonts and plugins to load.

#include "textprinter/LayoutOptions.h"
#include "textprinter/TextLines.h"

#include <QString>

class QIODevice;

class FullLayout {
public:
    virtual ~FullLayout() = default;
    virtual LineSink& lines() = 0;
    // Ends the document; an empty text when it was written, else why not.
    virtual QString finish() = 0;
    // The pages of the text, once finished.
    virtual int pages() const = 0;
    // The pages of the PDF: the sheets, of the pages selected.
    virtual int sheets() const = 0;
};

// The module's two entry points. The first starts the graphics library (on
// the offscreen platform, once) and a document of pages of paper (in
// millimetres, as the printer has it; A4 when empty) laid out as options
// say, on device (countOnly: the pages are only counted); the second ends
// the library.
#define QUILLMARK_START_FULL_LAYOUT "quillmarkStartFullLayout2"
#define QUILLMARK_END_FULL_LAYOUT "quillmarkEndFullLayout"
using StartFullLayout = FullLayout* (*)(QIODevice* device, const PageTexts& texts, double widthMillimetres,
    double heightMillimetres, const LayoutOptions& options, bool countOnly, char* program);
using EndFullLayout = void (*)();

// The module's file name, beside quillmark-print.
constexpr const char* FullLayoutModule = "quillmark-print-layout.so";
