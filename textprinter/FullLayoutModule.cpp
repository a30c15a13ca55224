// SPDX-License-Identifier: MIT
// The module quillmark-print loads for text that needs the full layout: it
// starts Qt's graphics library without a display and lays the text out with
// TextPages.

#include "textprinter/FullLayout.h"
#include "textprinter/TextPages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<QGuiApplication> application;
int applicationArgc = 1;
char* applicationArgv[2] = { nullptr, nullptr };

void startApplication(char* program)
{
    if (application)
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    applicationArgv[0] = program;
    // Without a runtime folder of the session, Qt makes one in the
    // temporary folder as it starts and leaves it there. It gets one of its
    // own for the start instead, gone again at once.
    QByteArray runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = QFile::encodeName(QDir::tempPath()) + "/quillmark-print-XXXXXX";
        if (mkdtemp(runtime.data()))
            qputenv("XDG_RUNTIME_DIR", runtime);
        else
            runtime.clear();
    }
    application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
    if (!runtime.isEmpty()) {
        rmdir(runtime.constData());
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

class Document final : public FullLayout {
public:
    Document(
        QIODevice* device, const PageTexts& texts, const QSizeF& paper, const LayoutOptions& options, bool countOnly)
        : m_pages(device, texts, paperSize(paper), options, countOnly)
    {
    }
    LineSink& lines() override { return m_pages; }
    QString finish() override
    {
        const TextPagesResult result = m_pages.finish();
        m_pageCount = result.pages;
        m_sheetCount = result.sheets;
        return result.written ? QString() : result.error;
    }
    int pages() const override { return m_pageCount; }
    int sheets() const override { return m_sheetCount; }

private:
    TextPages m_pages;
    int m_pageCount = 0;
    int m_sheetCount = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT FullLayout* quillmarkStartFullLayout2(QIODevice* device, const PageTexts& texts,
    double widthMillimetres, double heightMillimetres, const LayoutOptions& options, bool countOnly, char* program)
{
    startApplication(program);
    return new Document(device, texts, QSizeF(widthMillimetres, heightMillimetres), options, countOnly);
}

extern "C" Q_DECL_EXPORT void quillmarkEndFullLayout()
{
    application.reset();
}
