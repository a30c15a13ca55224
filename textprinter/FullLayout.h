// SPDX-License-Identifier: MIT
#pragma once

// The full text layout (TextPages, drawn with Qt's graphics library) as
// quillmark-print reaches it: a module of its own, loaded only for a text
// that FixedTextPdf cannot print, so that a plain text file never waits for
// the graphics library, its fonts and plugins to load.

#include "textprinter/TextLines.h"

#include <QString>

class QIODevice;

class FullLayout {
public:
    virtual ~FullLayout() = default;
    virtual LineSink& lines() = 0;
    // Ends the document; an empty text when it was written, else why not.
    virtual QString finish() = 0;
    // The pages of the document, once finished.
    virtual int pages() const = 0;
};

// The module's two entry points. The first starts the graphics library (on
// the offscreen platform, once) and a document of pages of paper (in
// millimetres; A4 when empty) on device; the second ends the library.
#define QUILLMARK_START_FULL_LAYOUT "quillmarkStartFullLayout"
#define QUILLMARK_END_FULL_LAYOUT "quillmarkEndFullLayout"
using StartFullLayout = FullLayout* (*)(QIODevice* device, const QString& title, double widthMillimetres,
    double heightMillimetres, char* program);
using EndFullLayout = void (*)();

// The module's file name, beside quillmark-print.
constexpr const char* FullLayoutModule = "quillmark-print-layout.so";
