// The platform layer: the fakes the window tests rely on, the Japanese
// standard buttons, and the rule that only the layer touches the services it wraps.
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestPlatformLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QCOMPARE(dialogs.openFileName(QStringLiteral("o"), QString(), QString()), QString());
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
        QVERIFY(leftOver.problems().contains(QStringLiteral("left over")));

        platform::FakeDialogs missing;
        QCOMPARE(missing.confirm(QStringLiteral("q")), platform::Answer::No);
        QCOMPARE(missing.confirmWithCancel(QStringLiteral("q")), platform::Answer::Cancel);
        QVERIFY(missing.problems().contains(QStringLiteral("no scripted answer")));

        platform::FakeDialogs wrongKind;
        wrongKind.queueAnswer(platform::Answer::Yes);
        QCOMPARE(wrongKind.inputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("i")),
                 QStringLiteral("i"));
        QVERIFY(wrongKind.problems().contains(QStringLiteral("no scripted text")));
    }

    void japaneseStandardButtons()
    {
        QVERIFY(platform::installJapaneseTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"),
                 QStringLiteral("いいえ(&N)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("キャンセル"));
    }

    void onlyThePlatformLayerUsesTheWrappedServices()
    {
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
            if (path.startsWith(sourceRoot + QStringLiteral("/platform/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++scanned;
            const QString text = QString::fromUtf8(file.readAll());
            if (wrapped.match(text).hasMatch())
                offenders.append(path);
        }
        QVERIFY(scanned > 10);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPlatformLayer)
#include "test_platform_layer.moc"
