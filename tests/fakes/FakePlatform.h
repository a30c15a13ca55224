// SPDX-License-Identifier: MIT
#pragma once

// Fakes of every platform service, bundled. Each records what the program
// asked of it and answers what the test set up.

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DesktopSession.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/FileHeads.h"
#include "platform/FileSystem.h"
#include "platform/NativePlatform.h"
#include "platform/Platform.h"
#include "platform/PrinterOptions.h"
#include "platform/Printers.h"
#include "platform/Processes.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "tests/fakes/FakePrintJobs.h"
#include "tests/fakes/FakeRunJournal.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class FakeSettingsStore final : public SettingsStore {
public:
    QMap<QString, QString> values;
    QSet<QString> failingReads; // get() of these keys throws
    QSet<QString> failingWrites; // set() of these keys throws
    QStringList writes; // "key=value", in order

    QString get(const QString& key, const QString& defaultValue) override;
    void set(const QString& key, const QString& value) override;
};

class FakeDialogs final : public Dialogs {
public:
    struct Message {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
    };
    QList<Message> messages;
    std::deque<Answer> answers; // next message answers; Ok (Ok, OkCancel) or No when empty
    std::deque<QString> inputAnswers; // next input boxes; "" when empty
    QList<QStringList> inputs; // prompt, caption, proposed
    std::deque<std::function<QString()>> openFilesAnswers; // may throw
    QList<OpenFilesRequest> openFilesRequests;
    std::deque<QString> browseAnswers;
    QList<QStringList> browseRequests; // prompt, start folder
    std::function<void(const Message&)> onMessage; // runs while the box is "open"

    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    QString input(const QString& prompt, const QString& caption, const QString& proposed) override;
    QString openFiles(const OpenFilesRequest& request) override;
    QString browseFolder(const QString& prompt, const QString& startFolder) override;

    QStringList texts() const;
};

// The real file system, with a few answers that a test can override.
class FakeFileSystem final : public FileSystem {
public:
    NativeFileSystem real;
    QSet<QString> existing; // fileExists() true for these as well
    QSet<QString> missing; // fileExists() false for these
    QSet<QString> vanished; // attributes() fails for these, as for a file gone
    // attributes() fails for these with the failure given.
    QHash<QString, Failure> failingAttributes;
    // Runs before each opening of a folder, with the folder's path as the
    // program gives it; may throw.
    std::function<void(const QString&)> beforeListing;
    // Runs after each listing of a folder, with the path the folder was
    // opened with; may change the listing (one that broke off, say).
    std::function<void(const QString&, Listing&)> afterListing;

    bool fileExists(const QString& path) override;
    int attributes(const QString& path) override;
    bool canOpenFile(const QString& path) override { return real.canOpenFile(path); }
    QByteArray readStart(const QString& path, qsizetype bytes) override { return real.readStart(path, bytes); }
    Folder openFolder(const QString& path, Folder parent, const QString& name) override;
    void closeFolder(Folder folder) override;
    Identity identityOf(Folder folder) override { return real.identityOf(folder); }
    Listing readFolder(Folder folder, const QString& pattern) override;
    bool canOpenFileIn(Folder folder, const Entry& file) override { return real.canOpenFileIn(folder, file); }
    int attributesIn(Folder folder, const QString& name) override;

    // Folders open now, by the path they were opened with.
    QHash<Folder, QString> openFolders;
};

// First bytes from the fake's own table, or from the files themselves when
// asked to; every file is text otherwise. Answers come on the next turn of
// the event loop, or when released.
class FakeFileHeads final : public FileHeads {
public:
    QStringList reads; // every path read, in order
    bool readFiles = false; // read the real files' first bytes
    QHash<QString, QByteArray> heads; // these paths' first bytes, whatever the file
    bool holding = false; // answers wait for release()

    void read(const QStringList& paths, qsizetype bytes, QObject* context, std::function<void(Heads)> answer) override;
    // Gives every answer held, from the event loop.
    void release();

private:
    struct Held {
        QPointer<QObject> context;
        std::function<void()> answer;
    };
    QList<Held> m_held;
};

class FakeDesktop final : public Desktop {
public:
    QStringList openedUrls;
    QStringList openedFolders;
    bool noHandler = false; // no handler takes an address or a folder
    bool openUrl(const QString& url) override;
    bool openFolder(const QString& folder) override;
};

// Time passes only when a timed call comes due: each one comes on the next
// turn of the event loop, with the clock moved on by its time.
class FakeClock final : public Clock {
public:
    double now = 12 * 3600.0;
    int waits = 0; // timed calls asked for
    double secondsSinceMidnight() override { return now; }
    void after(int ms, QObject* context, std::function<void()> then) override;
};

class FakeDesktopSession final : public DesktopSession {
public:
    QStringList progress; // "0.5 shown", "1 hidden", in order
    QStringList notifications; // "summary|body", in order
    void showProgress(double value, bool visible) override
    {
        progress << QStringLiteral("%1 %2").arg(value).arg(
            visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    void notify(const QString& summary, const QString& body) override { notifications << summary + u'|' + body; }
};

class FakeRandom final : public Random {
public:
    double value = 0.5;
    int seeds = 0;
    void seedFromClock() override { ++seeds; }
    double fraction() override { return value; }
};

class FakePrinters final : public Printers {
public:
    QStringList queues;
    QString defaultQueue;
    bool serverDown = false;
    QStringList defaultsSet; // every name setDefault() accepted, in order
    QMap<QString, PrinterState> states; // a queue not named here is idle
    QStringList stateAsks; // the queues askState() was asked of, in order
    std::function<void(const QString&)> onAskState; // runs before it answers
    // What each queue can do; a queue not named here prints one-sided on
    // A4 or Letter, A4 by default.
    QMap<QString, PrinterCapabilities> capabilities;
    QStringList capabilityAsks; // the queues askCapabilities() was asked of

    QStringList names() override;
    QString defaultName() override;
    void setDefault(const QString& name) override;
    void askState(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer) override;
    void askCapabilities(
        const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer) override;
};

class FakeProcesses final : public Processes {
public:
    struct Started {
        QString program;
        QStringList args;
    };
    QList<Started> started;
    bool failToStart = false;
    int pollsUntilExit = 0; // exitStatus() answers nullopt this many times
    int exitCode = 0;
    int signal = 0; // the signal that ends each process, 0 for none
    QString errorLine; // its last line of error output
    bool executable = true;
    std::function<void(const Started&)> onStart;
    // The end of one file's process, by the file's path (the last argument),
    // instead of exitCode/signal/errorLine.
    QMap<QString, ProcessEnd> endings;
    QString output; // what each process writes on its standard output
    int awaits = 0; // awaitEnd() calls
    QList<qint64> ended; // end() calls
    Clock* clock = nullptr; // each watchEnd() lets 100 ms pass on it

    qint64 start(const QString& program, const QStringList& args) override;
    std::optional<ProcessEnd> exitStatus(qint64 pid) override;
    void watchEnd(qint64 pid, QObject* context, std::function<void()> ended) override;
    bool awaitEnd(qint64 pid, int ms) override;
    void end(qint64 pid) override { ended << pid; }
    bool isExecutable(const QString&) override { return executable; }

private:
    // A watch set by code that outlives this fake (a process reaped from the
    // application object) does nothing once the fake has gone, as the real
    // services live as long as the program.
    QObject m_alive;
    int m_polls = 0;
};

// The user's printer options as a log of what the run asked: the default
// queue of the fake printers is recorded and put back (as a setDefault() of
// it); restore() can be made to fail.
class FakePrinterOptions final : public PrinterOptions {
public:
    QStringList calls; // "before", "after", "restore", in order
    bool restoreFails = false;
    bool recorded = false;
    QString recordedDefault;
    FakePrinters* printers = nullptr;

    void recordBeforeSwitch() override;
    void recordAfterSwitch() override { calls << QStringLiteral("after"); }
    void restore() override;
    bool pending() override { return recorded; }
};

class FakeResources final : public Resources {
public:
    QSet<QString> plainFiles;
    QString skinText = QStringLiteral("QPushButton { color: black; }");
    bool skinDamaged = false;
    bool pointerUnreadable = false;
    QStringList loadedSkins;
    QStringList loadedPointers;

    bool isPlainFile(const QString& path) override { return plainFiles.contains(path); }
    QCursor loadPointer(const QString& path) override;
    QString loadSkin(const QString& path) override;
};

struct FakePlatform {
    FakeSettingsStore settings;
    FakeDialogs dialogs;
    FakeFileSystem files;
    FakeFileHeads fileHeads;
    FakeDesktop desktop;
    FakeDesktopSession desktopSession;
    FakeClock clock;
    FakeRandom random;
    FakePrinters printers;
    FakePrinterOptions printerOptions;
    FakeProcesses processes;
    FakeResources resources;
    FakePrintJobs printJobs;
    FakeRunJournal runJournal;
    QString programFolder = QStringLiteral("/opt/quillmark");
    // Empty: the data lies in the program folder, as in a build.
    QString dataFolder;

    Platform platform();

    // The machine's own services (print server, processes, files) with these
    // fakes in place of what a test must answer or must not touch: dialogs,
    // settings, the desktop, its task bar and notifications, chance; the
    // program and its data from the build (QUILLMARK_BINARY_DIR).
    Platform overSystem(Platform system);
    // The choices a window starts with: the printer at position and no
    // pause, the sample record made.
    void recordChoices(const QString& printerPosition);
};
