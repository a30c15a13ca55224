// SPDX-License-Identifier: MIT
// The window under a dark system palette: every text stays readable on the
// ground it is drawn on, with the skin and without it. Text and ground are
// read from the rendered pixels; their contrast must reach 4.5:1, the usual
// floor for readable text.

#include "base/CaptionProgressBar.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/QtResources.h"
#include "tests/fakes/DarkPalette.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

double luminance(QRgb pixel)
{
    // Maps one 0–255 channel to linear light, so 0 gives 0.0 and 255 gives 1.0; values up to
    // 0.03928 take the straight segment and larger ones the 2.4 power curve.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Weights the linear channels into relative luminance, so white gives 1.0 and black 0.0.
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The contrast between the ground (the most frequent colour of the area)
// and the pixel that differs most from it (the core of the text's strokes).
double textContrast(const QImage& image, const QRect& area)
{
    // Tallies every pixel colour in the area, with both edges inclusive, as QRect's bottom() and
    // right() are.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // An empty area leaves ground at 0 and the tally empty, so the result is 1.0 and the
    // readability check fails.
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Strictly greater, so among equally frequent colours the one met first in the hash's
        // unspecified order wins.
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    const double g = luminance(ground);
    // The ground against itself gives 1.0, so a single-colour area with no text reports 1.0 rather
    // than nothing.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double l = luminance(it.key());
        // Contrast ratio (lighter + 0.05) / (darker + 0.05): white on black gives 1.05 / 0.05 =
        // 21, the maximum.
        best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
    }
    return best;
}

} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT

private:
    // The fake that supplies printers, folders, files and dialogs to each window started here;
    // replaced by every start().
    std::unique_ptr<FakePlatform> m_fake;
    // Real resource loading, so a skin under the data folder is actually applied; declared before
    // m_form so it outlives the window that holds a pointer to it.
    QtResources m_resources;
    std::unique_ptr<Form1> m_form;

    // Builds a fresh fake and window per test row; skinned points the data folder at the source
    // tree's resources, unskinned at a folder that does not exist, so no skin can load.
    void start(bool skinned)
    {
        m_fake = std::make_unique<FakePlatform>();
        m_fake->printers.queues = { QStringLiteral("Office_Laser") };
        m_fake->printers.defaultQueue = QStringLiteral("Office_Laser");
        m_fake->dataFolder = skinned ? qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/resources")
                                     : QStringLiteral("/nonexistent");
        // The hand pointer file counts as missing in either case, so no pointer is loaded and its
        // absence gives no dialog.
        m_fake->files.missing.insert(m_fake->dataFolder + QStringLiteral("/HAND-M.CUR"));
        Platform platform = m_fake->platform();
        platform.resources = &m_resources;
        m_form = startWindow(platform);
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // Start-up must have shown no dialog, otherwise a message box could sit over the grabbed
        // pixels.
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        // Confirms the skin really took effect when asked for and is absent otherwise, so each row
        // measures the case it names.
        QCOMPARE(m_form->styleSheet().isEmpty(), !skinned);
    }

    // Where each control draws its text, in the control's own pixels.
    QRect textArea(QWidget* control) const
    {
        // For a frame, asks the current style where it places the title label, clipped to the
        // frame since a label can reach past its top edge.
        if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.textAlignment = frame->alignment();
            return frame->style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame)
                .intersected(frame->rect());
        }
        // For the header, the first section's box inset by 2 px left and right and 1 px top and
        // bottom, which keeps its separators out of the tally.
        if (auto* header = qobject_cast<QHeaderView*>(control))
            return QRect(header->sectionViewportPosition(0) + 2, 1, header->sectionSize(0) - 4, header->height() - 2);
        // Any other control: its rectangle shrunk by 5 px on each side to drop the border, so a
        // 100 × 30 button gives 90 × 20 at (5, 5).
        return control->rect().adjusted(5, 5, -5, -5);
    }

private Q_SLOTS:
    // Set once, before any window is built, so every control takes its colours from the dark
    // palette.
    void initTestCase() { QApplication::setPalette(darkPalette()); }

    void cleanup()
    {
        // The window goes before the fake it was started with.
        m_form.reset();
        m_fake.reset();
    }

    void textIsReadable_data()
    {
        QTest::addColumn<bool>("skinned");
        QTest::addColumn<QString>("control");
        // Two skin states times six controls make twelve rows, each named for example "skin,
        // Frame1".
        for (const bool skinned : { true, false }) {
            for (const char* control :
                { "ProgressBar1", "Frame1", "Frame2", "PushButton2", "PushButton7", "ListView1 header" }) {
                QTest::addRow("%s, %s", skinned ? "skin" : "no skin", control)
                    << skinned << QString::fromLatin1(control);
            }
        }
    }

    void textIsReadable()
    {
        QFETCH(bool, skinned);
        QFETCH(QString, control);
        start(skinned);
        // Gives the bar a caption, so ProgressBar1 has text inside its measured area.
        m_form->progressBar()->setCaption(QStringLiteral("Processing: WWWW MMMM.txt"));
        // The header has no entry under this name, so it is reached through the list view; every
        // other row is found by object name.
        QWidget* widget = control == QLatin1String("ListView1 header")
            ? static_cast<QWidget*>(m_form->listView()->header())
            : m_form->findChild<QWidget*>(control);
        QVERIFY(widget);
        const QImage image = m_form->grab().toImage();
        // The grab covers the whole window, so the control's text area is moved into window
        // coordinates.
        const QRect area = textArea(widget).translated(widget->mapTo(m_form.get(), QPoint(0, 0)));
        QVERIFY(!area.isEmpty());
        // Clipped to the grabbed image so pixel() is never asked for a point outside it.
        const double contrast = textContrast(image, area.intersected(image.rect()));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
    }

    // QUILLMARK_DARK_SCREENSHOT=path keeps a picture of the skinned window
    // under the dark palette, with a few files listed.
    void screenshot()
    {
        // Without the variable the test is skipped, so normal runs write no file.
        const QString path = qEnvironmentVariable("QUILLMARK_DARK_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("QUILLMARK_DARK_SCREENSHOT not set");
        start(true);
        for (const char* file :
            { "/home/ada/Letters/2026-11-30 Thank you note.txt", "/home/ada/Letters/Invoice 1043.txt",
                "/home/ada/Notes/meeting-minutes.txt", "/srv/shared/Recipes/Plum cake.txt" })
            m_form->fileList().AppendPath(QString::fromUtf8(file));
        // Half a bar and a caption, so the picture shows the caption over both filled and empty
        // parts.
        m_form->progressBar()->setValue(50);
        m_form->progressBar()->setCaption(QStringLiteral("Processing: Invoice 1043.txt"));
        QVERIFY(m_form->grab().save(path));
    }
};

QTEST_MAIN(TestDarkPalette)
#include "test_dark_palette.moc"
