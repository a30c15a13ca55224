// SPDX-License-Identifier: MIT
// Where the program finds its samples, pointer images and skin: beside
// itself when it runs from a build, in share/quillmark once installed.

#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Data-driven check of findDataFolder. Each row builds a fake install prefix inside a temporary
// folder, where the program's folder is prefix/libexec/quillmark, and names the folder the
// function must choose.
class TestDataFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void found_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected");
        // The executable's folder is prefix/libexec/quillmark in every row.
        const QString program = QStringLiteral("/libexec/quillmark");
        const QString installed = QStringLiteral("/share/quillmark");
        // Nothing that marks a build sits beside the program, so the installed share folder is
        // chosen.
        QTest::newRow("installed") << QStringList { "/libexec/quillmark/quillmark-print", "/share/quillmark/Samples/" }
                                   << installed;
        // The share folder is still the answer when it does not exist; the choice rests only on
        // what lies beside the program.
        QTest::newRow("installed, data folder missing")
            << QStringList { "/libexec/quillmark/quillmark-print" } << installed;
        // Samples beside the program win even when the share folder also has Samples.
        QTest::newRow("a build: samples beside the program")
            << QStringList { "/libexec/quillmark/Samples/", "/share/quillmark/Samples/" } << program;
        QTest::newRow("a build without samples: the skin") << QStringList { "/libexec/quillmark/x/" } << program;
        QTest::newRow("a build: the hand pointer") << QStringList { "/libexec/quillmark/HAND-M.CUR" } << program;
        QTest::newRow("a build: the drag pointer") << QStringList { "/libexec/quillmark/drag.ico" } << program;
        // A lowercase samples folder and an unrelated file are not markers, so the Samples check
        // is case-sensitive.
        QTest::newRow("other files beside the program do not count")
            << QStringList { "/libexec/quillmark/samples/", "/libexec/quillmark/o.cjs" } << installed;
    }

    void found()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString prefix = dir.path();
        QVERIFY(QDir().mkpath(prefix + "/libexec/quillmark"));
        for (const QString& entry : entries) {
            const QString path = prefix + entry;
            // A trailing slash makes the entry a folder; any other entry becomes an empty file.
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // The relative path is resolved from the program's folder, so
        // prefix/libexec/quillmark/../../share/quillmark must come back as the cleaned
        // prefix/share/quillmark.
        QCOMPARE(
            findDataFolder(prefix + "/libexec/quillmark", QStringLiteral("../../share/quillmark")), prefix + expected);
    }
};

QTEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"
