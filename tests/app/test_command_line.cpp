// SPDX-License-Identifier: MIT
// The arguments of quillmark: the answers to --help and --version, wrong
// options, and files and folders that join the list exactly as a drop of
// them would.

#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/intake/TreeMaker.h"

#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

// Each test builds its own CommandLine from a list that starts with the program name and a given
// working directory, so no test reads the real process arguments.
class TestCommandLine : public QObject {
    Q_OBJECT

private:
    // A started window with a fake platform over the real file system.
    struct Window {
        // The fake is declared first so it is destroyed last: the form is made over the fake's
        // platform and must not outlive it.
        FakePlatform fake;
        std::unique_ptr<Form1> form;
        Window()
        {
            form = startWindow(fake.platform());
            // Messages from startup are dropped, so the dialog texts compared later count only
            // what adding the files reported.
            fake.dialogs.messages.clear();
        }
    };

    // Drops the paths on the list with real drag and drop events.
    static void drop(Form1& form, const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData data;
        data.setUrls(urls);
        QWidget* viewport = form.listView()->viewport();
        const QPoint point = viewport->rect().center();
        // The enter event comes first, as in a real drag, so the view sees the same order of
        // events a user's drop gives it.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent dropEvent(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropEvent);
    }

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        // The version line is one literal: the build's QUILLMARK_VERSION sits between "quillmark "
        // and the newline.
        const QString version = QStringLiteral("quillmark " QUILLMARK_VERSION "\n");
        QTest::newRow("--version") << QStringList { "--version" } << 0 << version << "";
        QTest::newRow("-v") << QStringList { "-v" } << 0 << version << "";
        // An answering option wins wherever it stands, even after a file name, and the file is
        // then not taken.
        QTest::newRow("--version after files") << QStringList { "a.txt", "--version" } << 0 << version << "";
        QTest::newRow("unknown option") << QStringList { "--bogus" } << 2 << ""
                                        << "quillmark: Unknown option 'bogus'.\n"
                                           "Try 'quillmark --help' for more information.\n";
        // A name that begins with "-" is read as an option, so "-dash.txt" is refused with exit
        // code 2 unless it follows "--".
        QTest::newRow("a file named like an option") << QStringList { "-dash.txt" } << 2 << ""
                                                     << "quillmark: Unknown option 'dash.txt'.\n"
                                                        "Try 'quillmark --help' for more information.\n";
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        // "/home/u" is the working directory that relative names are resolved against; it need not
        // exist.
        const CommandLine commandLine(QStringList { "quillmark" } + arguments, QStringLiteral("/home/u"));
        QCOMPARE(commandLine.exitCode(), std::optional<int>(exitCode));
        QCOMPARE(commandLine.output(), output);
        QCOMPARE(commandLine.errors(), errors);
        // A command line that answers and exits adds nothing to the list.
        QCOMPARE(commandLine.paths(), QStringList());
    }

    void help()
    {
        const CommandLine commandLine({ "quillmark", "--help" }, QStringLiteral("/home/u"));
        QCOMPARE(commandLine.exitCode(), std::optional<int>(0));
        const QString text = commandLine.output();
        // QVERIFY2 prints the whole help text when its first line differs.
        QVERIFY2(text.startsWith(QStringLiteral("Usage: quillmark [options] [FILE|FOLDER...]\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("--version")));
        QVERIFY(text.contains(QStringLiteral("--help")));
        QCOMPARE(commandLine.errors(), QString());
    }

    // The program itself answers --help, --version and a wrong option on a
    // terminal without any display: no X11 or Wayland display named, and no
    // Qt platform chosen.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outputStart");
        QTest::addColumn<QString>("errors");
        QTest::newRow("--help") << QStringList { "--help" } << 0 << "Usage: quillmark [options] [FILE|FOLDER...]\n"
                                << "";
        QTest::newRow("-h among Qt options")
            << QStringList { "-platform", "xcb", "-h" } << 0 << "Usage: quillmark [options] [FILE|FOLDER...]\n"
            << "";
        QTest::newRow("--version") << QStringList { "--version" } << 0 << "quillmark " QUILLMARK_VERSION "\n"
                                   << "";
        QTest::newRow("a wrong option") << QStringList { "--bogus" } << 2 << ""
                                        << "quillmark: Unknown option 'bogus'.\n"
                                           "Try 'quillmark --help' for more information.\n";
        QTest::newRow("a wrong option among Qt options and files")
            << QStringList { "a.txt", "-style", "fusion", "-reverse", "-x" } << 2 << ""
            << "quillmark: Unknown option 'x'.\n"
               "Try 'quillmark --help' for more information.\n";
    }

    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, outputStart);
        QFETCH(QString, errors);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing every display variable and QT_QPA_PLATFORM leaves the program no window system
        // to start, so the test passes only if the answers come before Qt's GUI starts.
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        // A C.UTF-8 locale keeps the output untranslated and in UTF-8, which fromUtf8 below
        // decodes. LANGUAGE and LC_ALL are removed because they would take precedence over LANG.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_ALL"));
        program.setProcessEnvironment(environment);
        // QUILLMARK_BINARY_DIR names the folder of the built program; the test runs that binary as
        // a separate process.
        program.start(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark"), arguments);
        // If the program hangs, for example while waiting for a display, it fails here after 30
        // seconds.
        QVERIFY(program.waitForFinished(30000));
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // An empty outputStart means nothing may reach standard output at all.
        if (outputStart.isEmpty())
            QCOMPARE(output, QString());
        else
            QVERIFY2(output.startsWith(outputStart), qPrintable(output));
        // Every line fits a terminal of 80 columns.
        const QStringList lines = output.split(QLatin1Char('\n'));
        // The split also yields the empty text after the last newline, which passes trivially.
        // Each other line must be no wider than CommandLine::HelpWidth.
        for (const QString& line : lines)
            QVERIFY2(line.size() <= CommandLine::HelpWidth, qPrintable(line));
    }

    void withoutWindowSystemOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("files only") << QStringList { "a.txt", "b" } << QStringList { "a.txt", "b" };
        // Qt's options are removed together with their values, whether the value is the next
        // argument ("-platform offscreen") or follows "=" ("-stylesheet=x.qss"); "--style" with
        // two dashes is removed like "-style".
        QTest::newRow("options with values") << QStringList { "-platform", "offscreen", "a.txt", "--style", "fusion",
            "-stylesheet=x.qss", "-title", "T", "-qmljsdebugger=port:1" }
                                             << QStringList { "a.txt" };
        QTest::newRow("options alone") << QStringList { "-reverse", "--widgetcount", "b.txt" }
                                       << QStringList { "b.txt" };
        // Only window-system options are removed: the program's own, unknown ones, "--" and
        // anything after it are all kept for CommandLine to judge.
        QTest::newRow("the program's own and wrong ones stay") << QStringList { "--help", "-x", "-name.txt", "--",
            "-v" } << QStringList { "--help", "-x", "-name.txt", "--", "-v" };
    }

    void withoutWindowSystemOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QCOMPARE(CommandLine::withoutWindowSystemOptions(QStringList { "quillmark" } + arguments),
            QStringList { "quillmark" } + left);
    }

    void paths_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("unreadable");
        QTest::newRow("none") << QStringList {} << QStringList {} << QStringList {};
        // Relative names are joined to the working directory and keep the order they were given
        // in, whether they name files or folders.
        QTest::newRow("relative, in order")
            << QStringList { "b.txt", "docs", "a.txt" }
            << QStringList { "/home/u/b.txt", "/home/u/docs", "/home/u/a.txt" } << QStringList {};
        // Paths are cleaned: "./sub/../y.txt" becomes "/home/u/y.txt", and "/srv//z/" loses its
        // doubled and trailing slashes to give "/srv/z".
        QTest::newRow("absolute and cleaned")
            << QStringList { "/srv/x.txt", "./sub/../y.txt", "/srv//z/" }
            << QStringList { "/srv/x.txt", "/home/u/y.txt", "/srv/z" } << QStringList {};
        // After "--" every argument is a name, so "--version" becomes a path instead of an answer.
        QTest::newRow("after --, names like options")
            << QStringList { "--", "-dash.txt", "--version" }
            << QStringList { "/home/u/-dash.txt", "/home/u/--version" } << QStringList {};
        // Quotes, blanks, a newline, "%", "#" and "?" pass through unchanged, because the names
        // never go through a shell or a URL.
        QTest::newRow("quotes, blanks, newline, percent, hash")
            << QStringList { "a \"b\" 'c'.txt", "new\nline.txt", "100% #1?.txt" }
            << QStringList { "/home/u/a \"b\" 'c'.txt", "/home/u/new\nline.txt", "/home/u/100% #1?.txt" }
            << QStringList {};
        // U+FFFD marks bytes that did not decode. Such a name goes to unreadableNames and not to
        // paths, while the good name beside it is still taken.
        QTest::newRow("bytes that did not decode")
            << QStringList { "good.txt", QStringLiteral("bad\uFFFD.txt") } << QStringList { "/home/u/good.txt" }
            << QStringList { QStringLiteral("bad\uFFFD.txt") };
        // An empty argument gives no path; it is not taken as the working directory.
        QTest::newRow("an empty argument") << QStringList { "" } << QStringList {} << QStringList {};
    }

    void paths()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, unreadable);
        const CommandLine commandLine(QStringList { "quillmark" } + arguments, QStringLiteral("/home/u"));
        // No exit code means the program goes on to open its window with these paths.
        QCOMPARE(commandLine.exitCode(), std::nullopt);
        QCOMPARE(commandLine.paths(), paths);
        QCOMPARE(commandLine.unreadableNames(), unreadable);
    }

    // --help and --version are answered before the window system starts,
    // wherever they stand before "--", also among Qt's own options.
    void answerOnlyOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::newRow("among Qt options") << QStringList { "-platform", "offscreen", "--version" } << "--version";
        QTest::newRow("help after a file") << QStringList { "a.txt", "-h" } << "-h";
        // "--" ends the options, so a "--help" after it is a name, and there is no answer.
        QTest::newRow("after --") << QStringList { "--", "--help" } << "";
        QTest::newRow("files only") << QStringList { "a.txt", "b" } << "";
        // Options are matched whole: "--versions" is not taken as an abbreviation of "--version".
        QTest::newRow("a longer word") << QStringList { "--versions" } << "";
    }

    void answerOnlyOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        // value_or turns "no answer" into the empty text that the rows without an answering option
        // expect.
        QCOMPARE(CommandLine::answerOnlyOption(QStringList { "quillmark" } + arguments).value_or(QString()), option);
    }

    // Named files and folders give the rows that dropping them gives, in the
    // order named: a file whatever its name, a folder level by level, "~"
    // names and unreadable files inside folders left out.
    void filesJoinTheListAsADrop_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("reports");
        QTest::newRow("a file and a folder")
            << QStringList { "a.txt", "dir" } << QStringList { "/a.txt", "/dir/b.log", "/dir/sub/d.txt" } << 0;
        QTest::newRow("folder first, then files") << QStringList { "dir/sub", "~top.txt", "a.txt" }
                                                  << QStringList { "/dir/sub/d.txt", "/~top.txt", "/a.txt" } << 0;
        // A missing name gives one report and no row; the names after it still join the list.
        QTest::newRow("a name that does not exist is reported")
            << QStringList { "gone.txt", "a.txt" } << QStringList { "/a.txt" } << 1;
        // The same file named twice gives two rows: adding does not remove duplicates.
        QTest::newRow("the same file twice")
            << QStringList { "a.txt", "./a.txt" } << QStringList { "/a.txt", "/a.txt" } << 0;
        // Files are taken whatever their type. "docs/report.pdf" appears twice: once as named,
        // once through its folder, after "program.ps".
        QTest::newRow("a PDF, a picture and PostScript")
            << QStringList { "docs/report.pdf", "scan.png", "docs" }
            << QStringList { "/docs/report.pdf", "/scan.png", "/docs/program.ps", "/docs/report.pdf" } << 0;
    }

    void filesJoinTheListAsADrop()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, rows);
        QFETCH(int, reports);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        makeTree(root,
            { "a.txt", "~top.txt", "dir/b.log", "dir/~c.txt", "dir/sub/d.txt", "scan.png", "docs/report.pdf",
                "docs/program.ps" });

        // The temporary folder is the working directory, so each name resolves inside the tree
        // built above.
        const CommandLine commandLine(QStringList { "quillmark" } + names, root);
        Window named;
        commandLine.addToList(*named.form->listView(), named.fake.dialogs);
        // A second window gets the same paths by a real drop, and both windows must end with the
        // same rows and the same dialog texts.
        Window dropped;
        drop(*dropped.form, commandLine.paths());

        QStringList expected;
        for (const QString& row : rows)
            expected << root + row;
        QCOMPARE(listRows(named.form->fileList()), expected);
        QCOMPARE(listRows(dropped.form->fileList()), expected);
        // Reports are counted in the window fed from the command line; "gone.txt" is the only case
        // that reports one.
        QCOMPARE(named.fake.dialogs.texts().size(), reports);
        QCOMPARE(named.fake.dialogs.texts(), dropped.fake.dialogs.texts());
    }

    void unreadableNamesAreShownInTheWindow()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        makeTree(dir.path(), { "a.txt" });
        // The name with U+FFFD is not added to the list; the window reports it in a message with
        // the name on its own line, and "a.txt" still joins the list.
        const CommandLine commandLine({ "quillmark", QStringLiteral("caf\uFFFD.txt"), "a.txt" }, dir.path());
        Window window;
        commandLine.addToList(*window.form->listView(), window.fake.dialogs);
        QCOMPARE(listRows(window.form->fileList()), QStringList { dir.path() + "/a.txt" });
        QCOMPARE(window.fake.dialogs.texts(),
            QStringList { QStringLiteral("These names from the command line are not valid file names on this "
                                         "system and were not added:\ncaf\uFFFD.txt") });
    }
};

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
