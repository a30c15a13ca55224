#include "app/Form1.h"

#include "app/Accessibility.h"
#include "app/CaptionProgressBar.h"
#include "app/ErrorReport.h"
#include "filelist/AddFilesByDialog.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "filelist/ListEditing.h"
#include "filelist/ListMouse.h"
#include "filelist/SampleFiles.h"
#include "intake/AddAllFiles.h"
#include "intake/DropIntake.h"
#include "printing/PauseOption.h"
#include "printing/PrintRun.h"
#include "printing/PrinterSelection.h"

#include <QCloseEvent>
#include <QMimeData>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

Form1::Form1(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_settings(*platform.settings)
    , m_fileList(new FileList(this))
{
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    NameControlsForScreenReaders(*this);
    m_fileList->attachView(m_listView1);

    m_addFilesByDialog = std::make_unique<AddFilesByDialog>(*this);
    m_listEditing = std::make_unique<ListEditing>(*this);
    m_listMouse = std::make_unique<ListMouse>(*this);
    m_sampleFiles = std::make_unique<SampleFiles>(*this);
    m_addAllFiles = std::make_unique<AddAllFiles>(*this);
    m_dropIntake = std::make_unique<DropIntake>(*this);
    m_printRun = std::make_unique<PrintRun>(*this);
    connectHandlers();
}

void Form1::showEvent(QShowEvent* event)
{
    // The window opens centred on its screen, frame included.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

Form1::~Form1() = default;

QPushButton* Form1::pushButton(int number) const
{
    return number >= 1 && number <= 8 ? m_pushButtons[number] : nullptr;
}

void Form1::connectHandlers()
{
    connect(m_pushButtons[1], &QPushButton::clicked, this, [this] { m_addFilesByDialog->PushButton1_Click(); });
    connect(m_pushButtons[2], &QPushButton::clicked, this, [this] { m_printRun->PushButton2_Click(); });
    connect(m_pushButtons[3], &QPushButton::clicked, this, [this] { m_listEditing->PushButton3_Click(); });
    connect(m_pushButtons[4], &QPushButton::clicked, this, [this] { m_addAllFiles->PushButton4_Click(); });
    connect(m_pushButtons[5], &QPushButton::clicked, this, [this] { m_listEditing->PushButton5_Click(); });
    connect(m_pushButtons[6], &QPushButton::clicked, this, [this] { m_listEditing->PushButton6_Click(); });
    connect(m_pushButtons[7], &QPushButton::clicked, this, [this] { m_sampleFiles->PushButton7_Click(); });
    connect(m_pushButtons[8], &QPushButton::clicked, this, [this] { PushButton8_Click(*this); });

    connect(m_listView1, &FileListView::keyDown, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { m_listEditing->ListView1_KeyDown(key, modifiers); });
    connect(m_listView1, &FileListView::doubleClicked, this, [this] { m_listEditing->ListView1_DblClick(); });
    connect(m_listView1, &FileListView::mouseDown, this,
            [this](Qt::MouseButton button) { m_listMouse->ListView1_MouseDown(button); });
    connect(m_listView1, &FileListView::itemClicked, this,
            [this](int position) { m_listMouse->ListView1_ItemClick(position); });
    connect(m_listView1, &FileListView::mouseMoved, this,
            [this](const QPoint& point) { m_listMouse->ListView1_MouseMove(point); });
    connect(m_listView1, &FileListView::mouseUp, this,
            [this](Qt::MouseButton button) { m_listMouse->ListView1_MouseUp(button); });
    m_listView1->acceptsDrag = [this](const QMimeData* data) { return m_listMouse->ListView1_OLEDragOver(data); };
    connect(m_listView1, &FileListView::dropped, this,
            [this](const QMimeData* data) { m_dropIntake->ListView1_OLEDragDrop(data); });

    // Raised by the user's picks and by the selections start-up makes.
    connect(m_combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(*this); });
    connect(m_combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(*this); });
}

void Form1::setPointerMode(PointerMode mode)
{
    m_pointerMode = mode;
    switch (mode) {
    case PointerMode::Default:
        setCursor(Qt::ArrowCursor);
        break;
    case PointerMode::Busy:
        setCursor(Qt::WaitCursor);
        break;
    case PointerMode::Hand:
        setCursor(m_hasHandPointer ? m_handPointer : QCursor(Qt::ArrowCursor));
        break;
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // The window-wide pointer rule: buttons show the hand, the background and
    // the frames the default pointer; a busy pointer stays.
    if (event->type() == QEvent::MouseMove && !isBusy()) {
        if (qobject_cast<QPushButton*>(watched))
            setPointerMode(PointerMode::Hand);
        else if (watched == this || watched == m_frame1 || watched == m_frame2)
            setPointerMode(PointerMode::Default);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::prepareToEnd()
{
    m_printRun->prepareToEnd();
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    prepareToEnd();
    if (m_endProgram)
        m_endProgram();
}
