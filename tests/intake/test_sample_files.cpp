// SPDX-License-Identifier: MIT
// The sample files: the record made at start-up, Load Sample/Example Files
// through a real click, and the scrambling of the record. The button's own
// handling of the record is tried on the handler built alone from the list,
// the settings and the platform.

#include "base/MsgBox.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "filelist/Scramble.h"
#include "intake/SampleFiles.h"
#include "platform/QtSettingsStore.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/intake/TreeMaker.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you can view "
    "them before working with them)?");

// Load Sample/Example Files alone, over a list, the settings and the platform
// of its own, the record made as start-up makes it.
struct Loading {
    Platform platform;
    FileList list;
    Settings settings;
    SampleFiles handler;

    explicit Loading(const Platform& given)
        : platform(given)
        , settings(*platform.settings)
        , handler(list, settings, *platform.files, *platform.dialogs, *platform.desktop, platform.dataFolder)
    {
    }

    QStringList rows() const
    {
        QStringList rows;
        for (int position = 1; position <= list.Count(); ++position)
            rows << list.PathAt(position);
        return rows;
    }
};

} // namespace

class TestSampleFiles : public QObject {
    Q_OBJECT

private:
    void start()
    {
        m_form = startWindow(m_fake->platform());
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void clickLoad()
    {
        auto* button = m_form->findChild<QPushButton*>(QStringLiteral("PushButton7"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList rows() const
    {
        QStringList rows;
        for (int position = 1; position <= m_form->fileList().Count(); ++position)
            rows << m_form->fileList().PathAt(position);
        return rows;
    }

    QString snapshot() const { return m_fake->settings.values.value(QStringLiteral("Snapshot")); }
    QString samples() const { return m_root + QStringLiteral("/Samples/"); }

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase()
    {
        // Settings files of this test stay in its own folder.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
        m_fake = std::make_unique<FakePlatform>();
        m_fake->programFolder = m_root;
    }

    void cleanup()
    {
        m_form.reset();
        m_fake.reset();
        m_dir.reset();
    }

    void firstStartRecordsTheSamples()
    {
        makeTree(
            m_root, { "Samples/letter 2.txt", "Samples/letter 10.txt", "Samples/Ünïcode.txt", "Samples/sub/x.txt" });
        start();
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        QVERIFY(!snapshot().isEmpty());
        QCOMPARE(Unscramble(snapshot(), QStringLiteral("marbling")),
            samples() + "letter 2.txt|" + samples() + "letter 10.txt|" + samples() + "Ünïcode.txt");
    }

    void emptyOrMissingFolderLeavesTheRecordEmpty_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty folder") << QStringList { "Samples/only-a-folder/" };
        QTest::newRow("no folder") << QStringList {};
    }

    void emptyOrMissingFolderLeavesTheRecordEmpty()
    {
        QFETCH(QStringList, entries);
        makeTree(m_root, entries);
        start();
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        QVERIFY(m_fake->settings.writes.contains(QStringLiteral("Snapshot=")));
        QCOMPARE(snapshot(), QString());
        clickLoad();
        QCOMPARE(rows(), QStringList());
        QCOMPARE(m_fake->dialogs.texts(), QStringList { Question });
    }

    void buttonAddsRecordedFilesOnce()
    {
        makeTree(m_root, { "Samples/a.txt", "Samples/b.txt", "Samples/c.txt" });
        Loading loading(m_fake->platform());
        RecordSampleList(loading.settings, *loading.platform.files, loading.platform.dataFolder);
        loading.list.AppendPath(samples() + "b.txt");
        QVERIFY(QFile::remove(samples() + "c.txt"));
        makeTree(m_root, { "Samples/new.txt" });
        m_fake->dialogs.answers = { Dialogs::Answer::No, Dialogs::Answer::No };
        loading.handler.PushButton7_Click();
        loading.handler.PushButton7_Click();
        QCOMPARE(loading.rows(), (QStringList { samples() + "b.txt", samples() + "a.txt" }));
        QCOMPARE(m_fake->dialogs.messages.size(), 2);
        for (const FakeDialogs::Message& message : std::as_const(m_fake->dialogs.messages)) {
            QCOMPARE(message.text, Question);
            QCOMPARE(message.caption, applicationTitle());
            QCOMPARE(message.buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(message.icon, Dialogs::Icon::None);
        }
        QCOMPARE(m_fake->desktop.openedFolders, QStringList());
    }

    void laterStartsKeepTheRecord()
    {
        makeTree(m_root, { "Samples/a.txt" });
        start();
        const QString first = snapshot();
        m_form.reset();
        makeTree(m_root, { "Samples/b.txt" });
        start();
        QCOMPARE(snapshot(), first);
        m_fake->dialogs.answers = { Dialogs::Answer::Yes };
        clickLoad();
        QCOMPARE(rows(), QStringList { samples() + "a.txt" });
        QCOMPARE(m_fake->desktop.openedFolders, QStringList { samples() });
    }

    // A record that names the samples of another folder (the program was
    // installed or moved since) is made anew at start-up; a record of the
    // program's own folder is kept, also when one of its files is gone.
    void recordOfAnotherFolderIsMadeAnew_data()
    {
        QTest::addColumn<QStringList>("recorded"); // "@" stands for the program's folder
        QTest::addColumn<bool>("anew");
        QTest::newRow("the build's samples") << QStringList { "/home/u/quillmark/build/Samples/a.txt" } << true;
        QTest::newRow("one of another folder among the own")
            << QStringList { "@/Samples/a.txt", "/old/Samples/b.txt" } << true;
        QTest::newRow("a folder whose name only begins alike") << QStringList { "@/Samples2/a.txt" } << true;
        QTest::newRow("a sub-folder of the samples") << QStringList { "@/Samples/sub/a.txt" } << true;
        QTest::newRow("the own samples, one since deleted")
            << QStringList { "@/Samples/a.txt", "@/Samples/gone.txt" } << false;
        QTest::newRow("the own samples, fewer than now") << QStringList { "@/Samples/b.txt" } << false;
    }

    void recordOfAnotherFolderIsMadeAnew()
    {
        QFETCH(QStringList, recorded);
        QFETCH(bool, anew);
        makeTree(m_root, { "Samples/a.txt", "Samples/b.txt" });
        const QString record = Scramble(recorded.join(QLatin1Char('|')).replace(QLatin1Char('@'), m_root), SampleKey);
        m_fake->settings.values.insert(QStringLiteral("Snapshot"), record);
        start();
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        const QString own = samples() + "a.txt|" + samples() + "b.txt";
        QCOMPARE(Unscramble(snapshot(), SampleKey), anew ? own : Unscramble(record, SampleKey));
        m_fake->dialogs.answers = { Dialogs::Answer::No };
        clickLoad();
        // A deleted sample stays skipped, a sample added since is not loaded.
        QStringList existing;
        for (const QString& path : Unscramble(snapshot(), SampleKey).split(QLatin1Char('|'))) {
            if (QFile::exists(path))
                existing << path;
        }
        QCOMPARE(rows(), existing);
        QVERIFY(!rows().isEmpty());
    }

    void damagedRecordIsReported_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("reported");
        QTest::newRow("characters no scrambling gives") << QStringLiteral("日本\u0100") << true;
        QTest::newRow("a NUL character") << QString(QChar(0)) << true;
        QTest::newRow("plain text, not scrambled") << QStringLiteral("/etc/passwd|/tmp") << false;
    }

    void damagedRecordIsReported()
    {
        QFETCH(QString, record);
        QFETCH(bool, reported);
        m_fake->settings.values.insert(QStringLiteral("Snapshot"), record);
        start();
        m_form->fileList().AppendPath(QStringLiteral("/kept.txt"));
        clickLoad();
        QCOMPARE(rows(), QStringList { "/kept.txt" });
        const QStringList texts = m_fake->dialogs.texts();
        if (reported) {
            QCOMPARE(texts.size(), 1);
            QVERIFY(texts[0].contains(QStringLiteral("in Tessaly2021/08/31.Form1.PushButton7_Click at line 100")));
        } else {
            QCOMPARE(texts, QStringList { Question });
        }
    }

    // Start-up compares the record's paths with the sample folder as bytes;
    // the answers are those of comparing the decoded texts, also for folders
    // and paths beyond ASCII and for bytes that are not UTF-8 at all.
    void anotherFolderAsTheTextsSay_data()
    {
        QTest::addColumn<QString>("folder"); // the program's data folder
        QTest::addColumn<QByteArrayList>("paths"); // the record's paths, as bytes
        QTest::addColumn<bool>("another");
        const QByteArray own = "/opt/\xc3\x9cn\xc3\xaf \xe6\x97\xa5/Samples/";
        const QString folder = QStringLiteral("/opt/\u00dcn\u00ef \u65e5");
        QTest::newRow("own folder, names beyond ASCII")
            << folder << QByteArrayList { own + "\xc3\xa9t\xc3\xa9.txt", own + "b.txt" } << false;
        QTest::newRow("a folder that differs in its last letter")
            << folder << QByteArrayList { own + "a.txt", "/opt/\xc3\x9cn\xc3\xaf \xe6\x97\xa6/Samples/b.txt" } << true;
        QTest::newRow("a path cut inside the folder's last letter")
            << folder << QByteArrayList { "/opt/\xc3\x9cn\xc3\xaf \xe6\x97" } << true;
        QTest::newRow("the folder itself") << folder << QByteArrayList { own } << false;
        QTest::newRow("a stray byte before a separator") << folder << QByteArrayList { own + "\xc3/a.txt" } << true;
        QTest::newRow("a stray byte in a name") << folder << QByteArrayList { own + "a\xff.txt" } << false;
        QTest::newRow("an empty path") << folder << QByteArrayList { own + "a.txt", "" } << true;
        // A folder holding the replacement character matches any stray byte
        // in its place, as the decoded texts do.
        QTest::newRow("folder with a replacement character")
            << QStringLiteral("/opt/x\ufffd") << QByteArrayList { "/opt/x\xff/Samples/a.txt" } << false;
    }

    void anotherFolderAsTheTextsSay()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArrayList, paths);
        QFETCH(bool, another);
        // Scrambled from the bytes themselves: Scramble takes text only.
        const QByteArray key = SampleKey.toUtf8();
        const QByteArray bytes = paths.join('|');
        QString record;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            int code = static_cast<unsigned char>(bytes[i]) + static_cast<unsigned char>(key[i % key.size()]);
            record += QChar(code > 255 ? code - 255 : code);
        }
        QCOMPARE(Unscramble(record, SampleKey), QString::fromUtf8(bytes));
        m_fake->dataFolder = folder;
        QCOMPARE(sampleRecordNamesAnotherFolder(record, m_fake->platform().dataFolder), another);
        // The same record as the settings file keeps it, looked at undecoded.
        QCOMPARE(sampleRecordNamesAnotherFolderUtf8(record.toUtf8(), m_fake->platform().dataFolder), another);
        // A record with a character no scrambling gives is not a record of
        // another folder, however it is looked at: the button reports it.
        for (const QString& damaged : { record + QChar(0x100), QChar(0) + record, record + QChar(0xFFFD) }) {
            QVERIFY(!sampleRecordNamesAnotherFolder(damaged, m_fake->platform().dataFolder));
            QVERIFY(!sampleRecordNamesAnotherFolderUtf8(damaged.toUtf8(), m_fake->platform().dataFolder));
        }
    }

    void scrambleCodes()
    {
        // "é" is C3 A9 in UTF-8: 195 + 109 ("m") and 169 + 97 ("a") both pass
        // 255 and wrap by subtracting 255.
        QCOMPARE(Scramble(QStringLiteral("é"), SampleKey), QString(QChar(49)) + QChar(11));
        QCOMPARE(Scramble(QStringLiteral("A"), SampleKey), QString(QChar(65 + 109)));
        // The key starts again after its eighth character.
        QCOMPARE(Scramble(QStringLiteral("AAAAAAAAA"), SampleKey).back(), QChar(65 + 109));
        QCOMPARE(Scramble(QString(), SampleKey), QString());
        QCOMPARE(Unscramble(QString(), SampleKey), QString());
    }

    void scrambleRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii paths") << QStringLiteral("/opt/quillmark/Samples/a.txt|/opt/quillmark/Samples/b.txt");
        QTest::newRow("accents and scripts") << QStringLiteral("/home/zoë/Проба/文書/קובץ.txt|/tmp/emoji 📝.txt");
        QTest::newRow("quotes, blanks, newline") << QStringLiteral("/a \"b\" 'c'/-d\nline|~e");
        QTest::newRow("every byte") << [] {
            QString all;
            for (int code = 1; code < 0x800; ++code)
                all += QChar(code);
            return all;
        }();
        QTest::newRow("far past 32767 characters") << QStringLiteral("/Samples/ünïcode letter.txt|").repeated(4000);
    }

    void scrambleRoundTrips()
    {
        QFETCH(QString, text);
        const QString scrambled = Scramble(text, SampleKey);
        QCOMPARE(scrambled.size(), text.toUtf8().size());
        for (const QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        QCOMPARE(Unscramble(scrambled, SampleKey), text);
    }

    // The scrambled record holds control characters; the real settings file
    // gives it back unchanged, also from a fresh reader.
    void recordSurvivesTheSettingsFile()
    {
        const QString record
            = Scramble(QStringLiteral("/opt/q/Samples/a b.txt|/opt/q/Samples/Ünï 文書.txt"), SampleKey);
        {
            QtSettingsStore store(QStringLiteral("Vellorin"), QStringLiteral("Quillmark"));
            store.set(QStringLiteral("Snapshot"), record);
        }
        QtSettingsStore reader(QStringLiteral("Vellorin"), QStringLiteral("Quillmark"));
        const QString read = reader.get(QStringLiteral("Snapshot"), QString());
        QCOMPARE(read, record);
        QVERIFY(QFile::exists(m_config.path() + QStringLiteral("/Vellorin.conf")));
    }

    void scramblingLetsEventsRun()
    {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start();
        const QString scrambled = Scramble(QString(100000, QLatin1Char('x')), SampleKey);
        QVERIFY(ticks > 10);
        ticks = 0;
        Unscramble(scrambled, SampleKey);
        QVERIFY(ticks > 10);
    }

    // The samples that ship with the program: plain UTF-8 text, recorded at
    // first start like any others.
    void shippedSamples()
    {
        const QString shipped = qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/resources");
        QVERIFY(QFileInfo(shipped + QStringLiteral("/Samples")).isDir());
        m_fake->programFolder = shipped;
        start();
        const QStringList recorded = Unscramble(snapshot(), SampleKey).split(QLatin1Char('|'));
        QVERIFY(recorded.size() >= 4);
        qsizetype longestLine = 0;
        bool nonLatin = false;
        for (const QString& path : recorded) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            const QString text = QString::fromUtf8(bytes);
            QCOMPARE(text.toUtf8(), bytes);
            for (const QString& line : text.split(QLatin1Char('\n')))
                longestLine = std::max(longestLine, line.size());
            nonLatin = nonLatin || std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x2FF; });
        }
        QVERIFY(longestLine > 1000);
        QVERIFY(nonLatin);
        m_fake->dialogs.answers = { Dialogs::Answer::No };
        clickLoad();
        QCOMPARE(rows(), recorded);
    }
};

QTEST_MAIN(TestSampleFiles)
#include "test_sample_files.moc"
