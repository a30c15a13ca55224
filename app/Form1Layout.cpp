// SPDX-License-Identifier: MIT
// The controls of Form1, placed at fixed positions. Geometry is given in twips
// as the window was designed, at 15 twips per pixel.

#include "app/Form1.h"
#include "base/CaptionProgressBar.h"
#include "base/PictureButton.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Integer division truncates any remainder. twips(120, 3750, 7800, 800) gives QRect(8, 250, 520,
// 53), because 800 / 15 is 53.33.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// setPointSizeF keeps fractional sizes such as 11.25. Every font made here is bold.
QFont arial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The path draws an arrow pointing up in a 32 by 32 pixmap: the tip at (16, 3), the head 3 to 29
// wide at y 16, and the shaft from x 11 to 21 down to y 29. For the down arrow the transform maps
// each y to 32 − y and leaves x alone, so the tip lands at (16, 29).
QIcon arrowPicture(bool up)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(16, 3);
    arrow.lineTo(29, 16);
    arrow.lineTo(21, 16);
    arrow.lineTo(21, 29);
    arrow.lineTo(11, 29);
    arrow.lineTo(11, 16);
    arrow.lineTo(3, 16);
    arrow.closeSubpath();
    if (!up)
        arrow = QTransform(1, 0, 0, -1, 0, 32).map(arrow);
    painter.setPen(QPen(QColor(30, 50, 110), 1.5));
    painter.setBrush(QColor(70, 110, 200));
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

// Returns the pointer with its own type, so callers keep their QComboBox, FileListView or other
// concrete type without a cast.
template <class Control> Control* place(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

} // namespace

void Form1::buildControls()
{
    // 8040 / 15 = 536 and 6615 / 15 = 441 pixels. The flags leave out the maximize button, which
    // fits the fixed size.
    setFixedSize(8040 / 15, 6615 / 15);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(arial(9));
    setAutoFillBackground(true);
    // Only Window and WindowText change. The rest of the palette stays the system's.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    // Dark text on the white ground, whatever the system palette's text is.
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    const QFont buttonFont = arial(11.25);
    // Each button is stored at its number, 1 to 8, so slot 0 stays empty. That is why the array
    // has 9 slots and pushButton() takes only 1 to 8.
    const auto button = [&](int number, const QString& caption, const QRect& geometry, QWidget* parent) {
        const QByteArray name = "PushButton" + QByteArray::number(number);
        QPushButton* pushButton = place(new QPushButton(caption, parent), name.constData(), geometry);
        pushButton->setFont(buttonFont);
        m_pushButtons[number] = pushButton;
        return pushButton;
    };
    const auto pictureButton = [&](int number, const QString& caption, const QRect& geometry, bool up) {
        const QByteArray name = "PushButton" + QByteArray::number(number);
        auto* pushButton = place(new PictureButton(caption, this), name.constData(), geometry);
        pushButton->setFont(buttonFont);
        pushButton->setIcon(arrowPicture(up));
        pushButton->setIconSize(QSize(32, 32));
        m_pushButtons[number] = pushButton;
        return pushButton;
    };
    const auto frame = [&](const char* name, const QString& caption, const QRect& geometry) {
        QGroupBox* box = place(new QGroupBox(caption, this), name, geometry);
        box->setAutoFillBackground(true);
        return box;
    };

    // m_fileList is made in the constructor's initializer list, before buildControls runs, so the
    // model exists here.
    m_listView = place(new FileListView(this), "ListView1", twips(120, 120, 6840, 2535));
    m_listView->setFont(arial(9));
    m_listView->setModel(m_fileList);
    m_listView->setToolTip(tr("Drag and drop files here. Double-click item to remove it. Move | line to "
                              "right and out of window to reveal full names."));

    m_progressBar = place(new CaptionProgressBar(this), "ProgressBar1", twips(120, 6105, 7800, 405));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setCaption(tr("Progress Bar"));

    m_printerFrame = frame("Frame1", tr("Select Printer"), twips(120, 3750, 7800, 800));
    // The drop-downs' twips are relative to their frames, not to the window.
    m_printerChoice = place(new QComboBox(m_printerFrame), "Combo1", twips(240, 300, 7320, 345));

    QPushButton* moveUp = pictureButton(3, tr("Move Up"), twips(7080, 120, 840, 1200), true);
    QPushButton* moveDown = pictureButton(5, tr("Move Down"), twips(7080, 1440, 840, 1200), false);
    QPushButton* addFiles = button(1, tr("Add Text File(s)"), twips(120, 2760, 3840, 405), this);
    QPushButton* addAll = button(4, tr("Add All Text Files In Folder"), twips(4080, 2760, 3840, 405), this);
    QPushButton* start = button(2, tr("Start Printing"), twips(120, 5580, 7800, 405), this);
    QPushButton* clear = button(6, tr("Clear List"), twips(120, 3270, 3840, 405), this);
    QPushButton* samples = button(7, tr("Load Sample/Example Files"), twips(4080, 3270, 3840, 405), this);

    m_pauseFrame = frame("Frame2", tr("Pause Option"), twips(120, 4635, 7800, 840));
    m_pauseChoice = place(new QComboBox(m_pauseFrame), "Combo2", twips(240, 300, 6720, 345));
    // The "?" button is a child of the pause frame, so its geometry is relative to that frame.
    QPushButton* help = button(8, QStringLiteral("?"), twips(7080, 300, 480, 345), m_pauseFrame);

    // The Tab key visits the controls in the order of the design.
    const QList<QWidget*> tabOrder { m_listView, m_progressBar, m_printerChoice, moveUp, moveDown, addFiles, addAll,
        start, clear, samples, m_pauseChoice, help };
    // Links each widget to the next. Twelve widgets give eleven links.
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // Pointer rules: moves over the buttons, the frames and the background
    // reach the window's filter; the drop-downs and the bar keep theirs.
    setMouseTracking(true);
    // The window filters its own moves, which lets eventFilter set the default pointer over the
    // background.
    installEventFilter(this);
    for (QWidget* watched : { static_cast<QWidget*>(m_printerFrame), static_cast<QWidget*>(m_pauseFrame) }) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // WA_NoMousePropagation stops a move that a button leaves unhandled from reaching the window.
    // There the filter would swap the hand for the default pointer.
    for (int number = 1; number <= 8; ++number) {
        m_pushButtons[number]->setMouseTracking(true);
        m_pushButtons[number]->installEventFilter(this);
        m_pushButtons[number]->setAttribute(Qt::WA_NoMousePropagation);
    }
    // These three get no filter and pass no moves up, so the pointer over them is left alone.
    for (QWidget* quiet : { static_cast<QWidget*>(m_printerChoice), static_cast<QWidget*>(m_pauseChoice),
             static_cast<QWidget*>(m_progressBar) })
        quiet->setAttribute(Qt::WA_NoMousePropagation);
}
