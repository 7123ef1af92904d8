// The platform layer: the fakes the window tests rely on, the Japanese
// standard buttons, and the rule that only the layer touches the services it wraps.
#include "platform/core_dumps.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/qt_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

class TestPlatformLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fake hands out queued answers and texts in order and records each dialog it shows.
    void fakeDialogsAnswerInOrderAndRecordTexts()
    {
        platform::FakeDialogs dialogs;
        dialogs.queueAnswer(platform::Answer::Yes);
        dialogs.queueText(QStringLiteral("abc"));
        dialogs.queueAnswer(platform::Answer::Cancel);
        QCOMPARE(dialogs.confirm(QStringLiteral("q1")), platform::Answer::Yes);
        dialogs.message(QStringLiteral("m"));
        QCOMPARE(dialogs.inputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("i")),
                 QStringLiteral("abc"));
        QCOMPARE(dialogs.confirmWithCancel(QStringLiteral("q2")), platform::Answer::Cancel);
        // Cancel: the input box gives back its initial text, a chooser nothing.
        dialogs.queueCancel();
        dialogs.queueCancel();
        QCOMPARE(dialogs.inputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("i")),
                 QStringLiteral("i"));
        QCOMPARE(dialogs.openFileName(QStringLiteral("o"), {}, QString()), QString());
        // An input box is recorded as "caption / prompt / initial text".
        QCOMPARE(dialogs.shown(),
                 QStringList({QStringLiteral("confirm: q1"), QStringLiteral("message: m"),
                              QStringLiteral("input: c / p / i"),
                              QStringLiteral("confirmWithCancel: q2"),
                              QStringLiteral("input: c / p / i"), QStringLiteral("open: o")}));
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems()));
    }

    void fakeDialogsReportLeftOverAndMissingAnswers()
    {
        platform::FakeDialogs leftOver;
        leftOver.queueAnswer(platform::Answer::No);
        // An answer queued but never used is reported as left over.
        QVERIFY(leftOver.problems().contains(QStringLiteral("left over")));

        platform::FakeDialogs missing;
        // With no answer queued, each question gives its closing answer: No for confirm, Cancel
        // for confirmWithCancel. Each missing answer is also noted as a problem.
        QCOMPARE(missing.confirm(QStringLiteral("q")), platform::Answer::No);
        QCOMPARE(missing.confirmWithCancel(QStringLiteral("q")), platform::Answer::Cancel);
        QVERIFY(missing.problems().contains(QStringLiteral("no scripted answer")));

        platform::FakeDialogs wrongKind;
        wrongKind.queueAnswer(platform::Answer::Yes);
        // When an answer is queued but a text is asked for, the input box gives back its initial
        // text and the mismatch is reported.
        QCOMPARE(wrongKind.inputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("i")),
                 QStringLiteral("i"));
        QVERIFY(wrongKind.problems().contains(QStringLiteral("no scripted text")));
    }

    void japaneseStandardButtons()
    {
        // Qt's standard buttons take their texts from the QPlatformTheme context. After the
        // translations are installed, they are Japanese and keep their & mnemonics.
        QVERIFY(platform::installJapaneseTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"),
                 QStringLiteral("いいえ(&N)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("キャンセル"));
    }

    // The chooser's list of file types shows each name as the program gives
    // it, without Qt's pattern list after it.
    void fileChooserShowsTheFilterNames()
    {
        QFileDialog dialog;
        // A native dialog has no Qt child widgets, so the Qt dialog is forced to make the type
        // combo inspectable.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::setFileFilters(
            dialog, {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}},
                     {QStringLiteral("data.datファイル"), {QStringLiteral("data.dat")}}});
        // "fileTypeCombo" is the object name of the type list in Qt's own file dialog.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList shown;
        for (int index = 0; index < types->count(); ++index)
            shown.append(types->itemText(index));
        QCOMPARE(shown, (QStringList{QStringLiteral("CSVファイル（*.csv）"),
                                     QStringLiteral("data.datファイル")}));
        // The patterns still choose the files listed.
        QCOMPARE(dialog.nameFilters(),
                 (QStringList{QStringLiteral("CSVファイル（*.csv） (*.csv)"),
                              QStringLiteral("data.datファイル (data.dat)")}));
    }

    void qtCountdownRunsTheLatestStartOnce_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("ran");
        QTest::newRow("started") << QStringList{"start a"} << "a";
        // A second start replaces the pending action, so only "b" runs.
        QTest::newRow("started again") << QStringList{"start a", "start b"} << "b";
        // stop() cancels the pending action, so nothing runs.
        QTest::newRow("stopped") << QStringList{"start a", "stop"} << "";
        QTest::newRow("stopped, started") << QStringList{"start a", "stop", "start b"} << "b";
    }
    void qtCountdownRunsTheLatestStartOnce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, ran);
        platform::QtClock clock;
        const auto countdown = clock.newCountdown();
        QString runs;
        for (const QString& step : steps) {
            if (step == QStringLiteral("stop")) {
                countdown->stop();
                continue;
            }
            // section(' ', 1) keeps what follows the first space: "start a" gives "a".
            const QString name = step.section(QLatin1Char(' '), 1);
            // The action captures runs by reference. It must fire during the qWait calls below,
            // while runs still exists.
            countdown->start(0, [&runs, name] { runs += name; });
        }
        // A zero count runs out at the next pass of the event loop.
        QTest::qWait(50);
        QCOMPARE(runs, ran);
        // A second wait shows the action ran once and was not repeated.
        QTest::qWait(50);
        QCOMPARE(runs, ran);
    }

    void qtClipboardClears()
    {
        platform::QtClipboard clipboard;
        // The text is marked as secret content, and clear() must still remove it.
        clipboard.setText(QStringLiteral("s3cret"), platform::Clipboard::Content::Secret);
        QCOMPARE(clipboard.text(), QStringLiteral("s3cret"));
        clipboard.clear();
        QCOMPARE(clipboard.text(), QString());
    }

    void onlyThePlatformLayerUsesTheWrappedServices()
    {
        // The class names need word boundaries. The call prefixes have no trailing \b, so they
        // also catch longer names such as QDateTime::currentDateTime.
        const QRegularExpression wrapped(QStringLiteral(
            R"(\b(QMessageBox|QFileDialog|QInputDialog|QClipboard|QDesktopServices|QSoundEffect)\b)"
            R"(|QDate::currentDate|QDateTime::current|QGuiApplication::clipboard|QApplication::clipboard)"));
        const QString sourceRoot = QStringLiteral(TOVALUNE_SOURCE_DIR "/src");
        QStringList offenders;
        int scanned = 0;
        QDirIterator files(sourceRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The platform folder is the only place allowed to use these services.
            if (path.startsWith(sourceRoot + QStringLiteral("/platform/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++scanned;
            const QString text = QString::fromUtf8(file.readAll());
            // The match is on the whole file text, so a mention in a comment or string counts too.
            if (wrapped.match(text).hasMatch())
                offenders.append(path);
        }
        // Requiring more than ten files scanned guards against a wrong source path, which would
        // find nothing and pass.
        QVERIFY(scanned > 10);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char('\n'))));
    }

    // Last: the test process stays so until it ends.
    void afterTheStartNoCoreDumpHoldsTheProgramsMemory()
    {
#ifdef Q_OS_LINUX
        // The process starts out dumpable, and that is the state the call must change.
        QCOMPARE(prctl(PR_GET_DUMPABLE), 1);
        // This clears the dumpable flag and sets both core limits to zero. An unprivileged process
        // cannot raise a zero hard limit again, so this test runs last.
        platform::keepMemoryOutOfCoreDumps();
        QCOMPARE(prctl(PR_GET_DUMPABLE), 0);
        // Zeroing the struct first means a failed getrlimit cannot leave unset values to compare.
        rlimit core{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &core), 0);
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0));
#else
        QSKIP("Core dumps are switched off on Linux only.");
#endif
    }
};

QTEST_MAIN(TestPlatformLayer)
#include "test_platform_layer.moc"
