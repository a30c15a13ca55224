// SPDX-License-Identifier: MIT
#include "tests/fakes/FakePlatform.h"

#include "platform/BoundedFileHeads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

// Gives each platform service a fake that logs what the program asked in public lists and answers
// from values, flags and queues a test fills in. Queued answers are taken from the front, with a
// fixed answer once the queue is empty. The file and file-head fakes pass through to the real
// machine unless a path is overridden. Awaited answers go through QTimer::singleShot with zero
// delay, so they come on a later turn of the event loop and only while their context object lives.
// FakePlatform::platform() hands out pointers to its own members, so it must outlive the Platform
// it returns.
QString FakeSettingsStore::get(const QString& key, const QString& defaultValue)
{
    // A key in failingReads throws PermissionDenied even when a value is stored for it.
    if (failingReads.contains(key))
        throw Failure(Failure::PermissionDenied, QStringLiteral("Cannot read setting %1").arg(key));
    return values.value(key, defaultValue);
}

void FakeSettingsStore::set(const QString& key, const QString& value)
{
    // A refused write throws before anything changes, so neither values nor the writes log shows
    // it.
    if (failingWrites.contains(key))
        throw Failure(Failure::PermissionDenied, QStringLiteral("Cannot write setting %1").arg(key));
    values.insert(key, value);
    writes << key + QLatin1Char('=') + value;
}

Dialogs::Answer FakeDialogs::message(const QString& text, const QString& caption, Icon icon, Buttons buttons)
{
    // The box is logged before onMessage runs, so the hook already finds it in messages.
    const Message shown { text, caption, icon, buttons };
    messages << shown;
    if (onMessage)
        onMessage(shown);
    // Queued answers are used in order whatever the buttons; once they run out, Ok and OkCancel
    // boxes get Ok and every other kind gets No.
    if (!answers.empty()) {
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
}

QString FakeDialogs::input(const QString& prompt, const QString& caption, const QString& proposed)
{
    inputs << QStringList { prompt, caption, proposed };
    if (inputAnswers.empty())
        return {};
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

QString FakeDialogs::openFiles(const OpenFilesRequest& request)
{
    openFilesRequests << request;
    if (openFilesAnswers.empty())
        return {};
    const auto answer = openFilesAnswers.front();
    openFilesAnswers.pop_front();
    // The queued entry is a function called only now, so a test can make it throw or build its
    // answer at the moment of asking.
    return answer();
}

QString FakeDialogs::browseFolder(const QString& prompt, const QString& startFolder)
{
    browseRequests << QStringList { prompt, startFolder };
    if (browseAnswers.empty())
        return {};
    const QString answer = browseAnswers.front();
    browseAnswers.pop_front();
    return answer;
}

QStringList FakeDialogs::texts() const
{
    QStringList all;
    for (const Message& message : messages)
        all << message.text;
    return all;
}

bool FakeFileSystem::fileExists(const QString& path)
{
    // missing outranks both existing and the disk; existing adds paths the disk lacks.
    if (missing.contains(path))
        return false;
    return existing.contains(path) || real.fileExists(path);
}

int FakeFileSystem::attributes(const QString& path)
{
    if (vanished.contains(path))
        throw Failure(Failure::FileNotFound, QStringLiteral("File not found"));
    // The stored Failure is thrown as a copy, with its number and description.
    if (const auto failing = failingAttributes.constFind(path); failing != failingAttributes.cend())
        throw *failing;
    return real.attributes(path);
}

FileSystem::Listing FakeFileSystem::readFolder(Folder folder, const QString& pattern)
{
    Listing listing = real.readFolder(folder, pattern);
    if (afterListing)
        afterListing(openFolders.value(folder), listing);
    return listing;
}

FileSystem::Folder FakeFileSystem::openFolder(const QString& path, Folder parent, const QString& name)
{
    // beforeListing runs before the real open, so a throw from it leaves no folder opened or
    // recorded.
    if (beforeListing)
        beforeListing(path);
    const Folder folder = real.openFolder(path, parent, name);
    openFolders.insert(folder, path);
    return folder;
}

void FakeFileSystem::closeFolder(Folder folder)
{
    openFolders.remove(folder);
    real.closeFolder(folder);
}

int FakeFileSystem::attributesIn(Folder folder, const QString& name)
{
    // The full path is rebuilt from the open path, adding a slash only when missing: /data and
    // a.txt give /data/a.txt, the same key that vanished and failingAttributes use for
    // attributes().
    QString path = openFolders.value(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (vanished.contains(path + name))
        throw Failure(Failure::FileNotFound, QStringLiteral("File not found"));
    if (const auto failing = failingAttributes.constFind(path + name); failing != failingAttributes.cend())
        throw *failing;
    return real.attributesIn(folder, name);
}

void FakeFileHeads::read(const QStringList& paths, qsizetype bytes, QObject* context, std::function<void(Heads)> answer)
{
    reads << paths;
    // Without readFiles each head starts empty; an entry in heads replaces either kind, cut to the
    // bytes asked for, so a 10-byte entry read with bytes 4 gives its first 4.
    Heads answers = readFiles ? BoundedFileHeads::readNow(paths, bytes) : Heads(paths.size(), QByteArray());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto own = heads.constFind(paths[i]);
        if (own != heads.cend())
            answers[i] = own->left(bytes);
    }
    m_held.append(Held { context, [answer = std::move(answer), answers] {
                            answer(answers);
                        } });
    // Even without holding, release() posts the answer to the event loop instead of calling it
    // here.
    if (!holding)
        release();
}

void FakeFileHeads::release()
{
    // Held answers leave the list before they are posted, so each one is given once; one whose
    // context is already gone is dropped.
    for (const Held& held : std::exchange(m_held, {})) {
        if (held.context)
            QTimer::singleShot(0, held.context.data(), held.answer);
    }
}

bool FakeDesktop::openUrl(const QString& url)
{
    openedUrls << url;
    return !noHandler;
}

bool FakeDesktop::openFolder(const QString& folder)
{
    openedFolders << folder;
    return !noHandler;
}

void FakeClock::after(int ms, QObject* context, std::function<void()> then)
{
    ++waits;
    // The wait takes no real time; the clock moves by ms only when the call comes due, so
    // after(1500) from noon leaves now at 43201.5.
    QTimer::singleShot(0, context, [this, ms, then = std::move(then)] {
        now += ms / 1000.0;
        // Passing midnight wraps to the new day's seconds: 86399.9 plus 0.2 gives about 0.1.
        if (now >= 86400.0)
            now -= 86400.0;
        then();
    });
}

QStringList FakePrinters::names()
{
    return serverDown ? QStringList() : queues;
}

QString FakePrinters::defaultName()
{
    if (serverDown)
        throw Failure(Failure::DeviceUnavailable, QStringLiteral("The print server cannot be reached."));
    return defaultQueue;
}

void FakePrinters::setDefault(const QString& name)
{
    // Only a listed queue can become the default, and a refused name is not added to defaultsSet.
    if (serverDown || !queues.contains(name))
        throw Failure(Failure::InvalidProcedureCall, QStringLiteral("There is no printer named %1.").arg(name));
    defaultQueue = name;
    defaultsSet << name;
}

void FakePrinters::askState(
    const QString& name, QObject* context, std::function<void(std::optional<PrinterState>)> answer)
{
    stateAsks << name;
    // onAskState runs before the state is looked up, so it can change states or serverDown and
    // thereby this very answer.
    if (onAskState)
        onAskState(name);
    std::optional<PrinterState> state;
    // A listed queue with no entry in states gets a default-constructed PrinterState; an unlisted
    // queue or a down server gets nullopt.
    if (!serverDown && queues.contains(name))
        state = states.value(name);
    QTimer::singleShot(0, context, [answer = std::move(answer), state] { answer(state); });
}

void FakePrinters::askCapabilities(
    const QString& name, QObject* context, std::function<void(std::optional<PrinterCapabilities>)> answer)
{
    capabilityAsks << name;
    std::optional<PrinterCapabilities> found;
    if (!serverDown && queues.contains(name)) {
        found = capabilities.value(name,
            PrinterCapabilities { { QStringLiteral("one-sided") },
                { QStringLiteral("iso_a4_210x297mm"), QStringLiteral("na_letter_8.5x11in") },
                { QStringLiteral("A4"), QStringLiteral("Letter") }, QStringLiteral("iso_a4_210x297mm") });
    }
    QTimer::singleShot(0, context, [answer = std::move(answer), found] { answer(found); });
}

qint64 FakeProcesses::start(const QString& program, const QStringList& args)
{
    if (failToStart)
        throw Failure(Failure::FileNotFound, QStringLiteral("%1 cannot be started").arg(program));
    started << Started { program, args };
    if (onStart)
        onStart(started.last());
    // Each start resets the poll count, so with pollsUntilExit 2 the newest process polls nullopt
    // twice and then ends.
    m_polls = 0;
    // Ids are 1000 plus the number of starts so far: 1001 for the first, one more for each later
    // start.
    return 1000 + started.size();
}

std::optional<ProcessEnd> FakeProcesses::exitStatus(qint64)
{
    if (m_polls++ < pollsUntilExit)
        return std::nullopt;
    // The pid is ignored; the newest start's last argument picks an entry in endings, which
    // replaces the shared exit settings.
    const QString file = started.isEmpty() || started.last().args.isEmpty() ? QString() : started.last().args.last();
    if (endings.contains(file))
        return endings.value(file);
    ProcessEnd end;
    // A nonzero signal replaces exitCode with 128 plus the signal, so signal 9 gives code 137.
    end.code = signal ? 128 + signal : exitCode;
    end.signal = signal;
    end.message = errorLine;
    end.output = output;
    return end;
}

void FakeProcesses::watchEnd(qint64, QObject* context, std::function<void()> ended)
{
    // The QPointer follows m_alive, which dies with this fake, so a watch that comes due after the
    // fake is destroyed calls nothing.
    auto guarded = [alive = QPointer<QObject>(&m_alive), ended = std::move(ended)] {
        if (alive)
            ended();
    };
    if (clock)
        clock->after(100, context, std::move(guarded));
    else
        QTimer::singleShot(0, context, std::move(guarded));
}

bool FakeProcesses::awaitEnd(qint64, int)
{
    ++awaits;
    return true;
}

void FakePrinterOptions::recordBeforeSwitch()
{
    calls << QStringLiteral("before");
    // A second record while one is pending restores first, logging before, restore, before; when
    // restore fails, the earlier record stays pending.
    if (recorded && !restoreFails) {
        // An earlier record is carried out first, as the real keeper does.
        restore();
        calls << QStringLiteral("before");
    }
    // The default is taken only when nothing is pending, so the queue recorded first is the one
    // put back.
    if (!recorded && printers)
        recordedDefault = printers->defaultQueue;
    recorded = true;
}

void FakePrinterOptions::restore()
{
    calls << QStringLiteral("restore");
    // A failing restore throws before recorded is cleared, so pending() stays true.
    if (restoreFails)
        throw Failure(Failure::PermissionDenied, QStringLiteral("The options file cannot be written."));
    // The default is put back only when it changed, and that is logged in defaultsSet as a
    // setDefault() would be.
    if (recorded && printers && printers->defaultQueue != recordedDefault) {
        printers->defaultQueue = recordedDefault;
        printers->defaultsSet << recordedDefault;
    }
    recorded = false;
}

QCursor FakeResources::loadPointer(const QString& path)
{
    loadedPointers << path;
    if (pointerUnreadable)
        throw Failure(Failure::TypeMismatch, QStringLiteral("Invalid picture"));
    return QCursor(Qt::PointingHandCursor);
}

QString FakeResources::loadSkin(const QString& path)
{
    loadedSkins << path;
    // The path is logged before the damage check, so a failed load still appears in loadedSkins.
    if (skinDamaged)
        throw Failure(Failure::TypeMismatch, QStringLiteral("The skin file is damaged: %1").arg(path));
    return skinText;
}

Platform FakePlatform::platform()
{
    Platform p;
    p.settings = &settings;
    p.dialogs = &dialogs;
    p.files = &files;
    p.fileHeads = &fileHeads;
    p.desktop = &desktop;
    p.desktopSession = &desktopSession;
    p.clock = &clock;
    p.random = &random;
    p.printers = &printers;
    p.processes = &processes;
    p.printerOptions = &printerOptions;
    // These links are set on every call, overwriting what a test assigned: process watches then
    // move this clock, and restore() reaches these printers.
    processes.clock = &clock;
    printerOptions.printers = &printers;
    p.resources = &resources;
    p.printJobs = &printJobs;
    p.runJournal = &runJournal;
    p.programFolder = programFolder;
    p.dataFolder = dataFolder.isEmpty() ? programFolder : dataFolder;
    return p;
}

Platform FakePlatform::overSystem(Platform system)
{
    system.dialogs = &dialogs;
    system.settings = &settings;
    system.desktop = &desktop;
    system.desktopSession = &desktopSession;
    system.random = &random;
    // qEnvironmentVariable gives empty text when the variable is unset, leaving both folders
    // empty.
    system.programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
    system.dataFolder = system.programFolder;
    return system;
}

void FakePlatform::recordChoices(const QString& printerPosition)
{
    // These go straight into values, so failingWrites does not apply and the writes log stays
    // unchanged.
    settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("recorded"));
    settings.values.insert(QStringLiteral("Combo1"), printerPosition);
    settings.values.insert(QStringLiteral("Combo2"), QStringLiteral("0"));
}
