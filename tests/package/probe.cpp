// SPDX-License-Identifier: MIT
// A probe loaded into the installed program (LD_PRELOAD) by the package
// test: it waits until the window is up and its event loop runs, writes what
// the window shows to the file named by QUILLMARK_PROBE, and works the window
// with real clicks as QUILLMARK_PROBE_ACTIONS asks:
//
//   samples      press Load Sample/Example Files and answer No
//   print        press Start Printing and wait for the closing message
//   dark         start with a dark palette
//   grab=FILE    save a picture of the window once it is up
//   grab-run=FILE  save a picture of the window while a file is printing
//
// Then it ends the program.

#include "tests/fakes/DarkPalette.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <cstdlib>

namespace {

struct Probe {
    QString output;
    QStringList actions;
    QWidget* window = nullptr;
    int stage = 0;
    int ticks = 0;
    bool ranGrabbed = false;
    QStringList lines;

    QString actionValue(const QString& name) const
    {
        for (const QString& action : actions) {
            if (action.startsWith(name + QLatin1Char('=')))
                return action.mid(name.size() + 1);
        }
        return QString();
    }

    void write(const QString& line) { lines << line; }

    void writeRows(const QString& title)
    {
        write(title);
        auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
        QAbstractItemModel* model = list ? list->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            write(QStringLiteral("  ") + model->index(row, 0).data().toString());
    }

    void finish()
    {
        QFile file(output);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream out(&file);
            for (const QString& line : std::as_const(lines))
                out << line << '\n';
        }
        file.close();
        std::_Exit(0);
    }

    QMessageBox* messageBox() const { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

    void tick()
    {
        ++ticks;
        if (ticks > 1200) { // two minutes: give up and say so
            write(QStringLiteral("timeout at stage ") + QString::number(stage));
            finish();
        }
        if (!window) {
            if (QThread::currentThread()->loopLevel() < 1)
                return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("Form1") && top->isVisible())
                    window = top;
            }
            if (!window)
                return;
            write(QStringLiteral("skin ")
                + (window->styleSheet().isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")));
            writeRows(QStringLiteral("rows at start"));
            const QString grab = actionValue(QStringLiteral("grab"));
            if (!grab.isEmpty())
                window->grab().save(grab);
        }
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        switch (stage) {
        case 0:
            if (actions.contains(QStringLiteral("samples"))) {
                stage = 1;
                click(QStringLiteral("PushButton7"));
                return;
            }
            stage = 2;
            return;
        case 1:
            if (QMessageBox* box = messageBox()) {
                write(QStringLiteral("asked ") + box->text());
                box->button(QMessageBox::No)->click();
                writeRows(QStringLiteral("rows after samples"));
                stage = 2;
            }
            return;
        case 2:
            if (actions.contains(QStringLiteral("print"))) {
                stage = 3;
                click(QStringLiteral("PushButton2"));
                return;
            }
            finish();
            return;
        case 3:
            if (bar && bar->text().startsWith(QStringLiteral("Processing: ")) && !ranGrabbed) {
                ranGrabbed = true;
                const QString grab = actionValue(QStringLiteral("grab-run"));
                if (!grab.isEmpty())
                    window->grab().save(grab);
            }
            if (QMessageBox* box = messageBox()) {
                write(QStringLiteral("message ") + box->windowTitle() + QStringLiteral(" | ") + box->text());
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
                stage = 4;
            }
            return;
        default:
            if (!messageBox())
                finish();
            return;
        }
    }

    // The click runs from the event loop, not inside this tick: a print run
    // lets events through for as long as it lasts.
    void click(const QString& name)
    {
        auto* button = window->findChild<QPushButton*>(name);
        if (!button) {
            write(QStringLiteral("no ") + name);
            finish();
        }
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
};

Probe* probe = nullptr;

void startProbe()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || qEnvironmentVariableIsEmpty("QUILLMARK_PROBE"))
        return;
    // The text printer the program starts is left alone.
    qunsetenv("LD_PRELOAD");
    probe = new Probe;
    probe->output = qEnvironmentVariable("QUILLMARK_PROBE");
    probe->actions = qEnvironmentVariable("QUILLMARK_PROBE_ACTIONS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (probe->actions.contains(QStringLiteral("dark"))) {
        QApplication::setPalette(darkPalette());
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, QCoreApplication::instance(), [] { probe->tick(); });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
