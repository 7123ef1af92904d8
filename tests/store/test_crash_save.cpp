// A program killed while it saves the data file leaves either the old or the
// new file on disk, whole; beside it at most its hidden temporary file, which
// start-up removes.
#include "fixtures.h"

#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// A data text of `entries` lines, large enough that a save takes a while.
QByteArray dataText(char letter, int entries)
{
    QByteArray text = "dl,dp,dm,dg\r\n\r\n";
    const QByteArray filler(60, letter);
    for (int index = 0; index < entries; ++index)
        text += QByteArray::number(index) + ',' + filler + ",p,u,m,g,2024/01/02,\r\n";
    return text;
}

QByteArray scrambledCopy(QByteArray text)
{
    scrambleInPlace(text, dataKeyText());
    return text;
}

struct Saver {
    QProcess process;

    Saver(const WorkFolder& folder)
    {
        process.start(QStringLiteral(SAVE_LOOP_PATH),
                      {folder.file(QStringLiteral("data/data.tvl")),
                       folder.file(QStringLiteral("texts/first")),
                       folder.file(QStringLiteral("texts/second"))});
    }
    // Waits for the next "saved" line.
    bool waitForSave()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return false;
        }
        return process.readLine() == "saved\n";
    }
};

} // namespace

class TestCrashSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile()
    {
        WorkFolder folder;
        const QByteArray first = dataText('a', 15000);
        const QByteArray second = dataText('b', 22000);
        folder.write(QStringLiteral("texts/first"), first);
        folder.write(QStringLiteral("texts/second"), second);
        writeDataFile(folder.file(QStringLiteral("data/data.tvl")), first);
        const QByteArray firstFile = scrambledCopy(first);
        const QByteArray secondFile = scrambledCopy(second);

        // How long one save takes here and now, to spread the kills over a few.
        qint64 saveMillis = 0;
        {
            Saver saver(folder);
            QVERIFY(saver.waitForSave());
            QElapsedTimer timer;
            timer.start();
            QVERIFY(saver.waitForSave() && saver.waitForSave());
            saveMillis = std::max<qint64>(1, timer.elapsed() / 2);
            saver.process.kill();
            QVERIFY(saver.process.waitForFinished());
        }

        const QRegularExpression temporaryName(
            QStringLiteral("^\\.data\\.tvl\\.saving-[A-Za-z0-9]{6}$"));
        constexpr int kills = 200;
        int firstSeen = 0;
        int secondSeen = 0;
        int strays = 0;
        for (int kill = 0; kill < kills; ++kill) {
            Saver saver(folder);
            // After the first save, anywhere within the next three.
            QVERIFY(saver.waitForSave());
            const auto delay = QRandomGenerator::global()->bounded(3 * saveMillis);
            QThread::msleep(static_cast<unsigned long>(delay));
            QCOMPARE(saver.process.state(), QProcess::Running);
            saver.process.kill(); // SIGKILL: no clean-up of any kind runs
            QVERIFY(saver.process.waitForFinished());
            QCOMPARE(saver.process.exitStatus(), QProcess::CrashExit);

            const QByteArray onDisk = folder.read(QStringLiteral("data/data.tvl"));
            const QString where = QStringLiteral("kill %1 after %2 of %3 ms: %4 bytes on disk")
                                      .arg(kill)
                                      .arg(delay)
                                      .arg(saveMillis)
                                      .arg(onDisk.size());
            QVERIFY2(onDisk == firstFile || onDisk == secondFile, qPrintable(where));
            (onDisk == firstFile ? firstSeen : secondSeen)++;
            // A kill before the rename leaves the temporary file, under the
            // hidden name no user gives a file; start-up removes it.
            const QDir data(folder.file(QStringLiteral("data")));
            QStringList left = data.entryList(QDir::Files | QDir::Hidden);
            left.removeOne(QStringLiteral("data.tvl"));
            if (!left.isEmpty()) {
                ++strays;
                QCOMPARE(left.size(), 1);
                QVERIFY2(temporaryName.match(left.first()).hasMatch(), qPrintable(left.first()));
            }
            removeStaleSaveFiles(folder.file(QStringLiteral("data/data.tvl")));
            QCOMPARE(data.entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')),
                     QStringLiteral("data.tvl"));
        }
        // The kills fell between saves and within them, not all before the first.
        QVERIFY2(firstSeen > 0 && secondSeen > 0,
                 qPrintable(QStringLiteral("%1 / %2").arg(firstSeen).arg(secondSeen)));
        qInfo("%d kills, a save takes %lld ms: first text left %d times, second %d times, "
              "temporary file left %d times",
              kills, saveMillis, firstSeen, secondSeen, strays);
    }
};

QTEST_MAIN(TestCrashSave)
#include "test_crash_save.moc"
