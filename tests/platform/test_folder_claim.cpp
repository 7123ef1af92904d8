// One program per working folder: the lock in the data folder, the stale lock
// of a run that crashed, another PC sharing the folder through a sync service,
// and the request of a second start to come to the front.
#include "file_mode.h"

#include "platform/folder_claim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

using platform::FolderClaim;

// Each test uses fresh temporary folders, so no claim leaks from one test into the next.
class TestFolderClaim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondClaimOfTheSameFolderIsRefusedUntilTheFirstGoes()
    {
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        // It is held through a unique_ptr so the first claim can be dropped partway through the
        // test with reset().
        auto first = std::make_unique<FolderClaim>(data);
        // The data folder did not exist yet, so take() must create it, as the next line checks.
        QCOMPARE(first->take(), FolderClaim::Outcome::Taken);
        QVERIFY(QFileInfo(data).isDir());
        // The folder take() creates gives no read permission to group or others.
        QCOMPARE(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        {
            // In its own scope, the refused claim is gone before the later claims run.
            FolderClaim second(data);
            QCOMPARE(second.take(), FolderClaim::Outcome::HeldByAnother);
        }
        // Another folder is free.
        QTemporaryDir other;
        FolderClaim elsewhere(other.filePath(QStringLiteral("data")));
        QCOMPARE(elsewhere.take(), FolderClaim::Outcome::Taken);
        // Destroying the holder releases the folder, so a new claim on it succeeds.
        first.reset();
        FolderClaim third(data);
        QCOMPARE(third.take(), FolderClaim::Outcome::Taken);
    }

    void anotherComputerSharingTheFolderDoesNotBlock()
    {
        // A sync service keeps the working folder alike on two PCs, lock files
        // included: each PC's program runs, and a second start on one PC is
        // still refused.
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        // The second argument is the host name. Lock files are named per host by lockFileNameFor,
        // so "desk" and "laptop" use different files and do not collide, while two "desk" claims
        // do.
        FolderClaim onThisPc(data, QStringLiteral("desk"));
        QCOMPARE(onThisPc.take(), FolderClaim::Outcome::Taken);
        FolderClaim onTheOtherPc(data, QStringLiteral("laptop"));
        QCOMPARE(onTheOtherPc.take(), FolderClaim::Outcome::Taken);
        FolderClaim secondOnThisPc(data, QStringLiteral("desk"));
        QCOMPARE(secondOnThisPc.take(), FolderClaim::Outcome::HeldByAnother);
    }

    void lockFileNames_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "desk-01.local"
                               << "tovalune.desk-01.local.lock";
        // Each of '/', '\\', ':' and the space becomes '_'.
        QTest::newRow("characters a file name may not hold") << "a/b\\c:d e"
                                                             << "tovalune.a_b_c_d_e.lock";
        // The one non-ASCII character gives a single '_'.
        QTest::newRow("not ASCII") << QStringLiteral("机") << "tovalune._.lock";
        // With no host name, the middle part and its dot are left out.
        QTest::newRow("no name") << ""
                                 << "tovalune.lock";
    }
    void lockFileNames()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QCOMPARE(FolderClaim::lockFileNameFor(host), name);
    }

    void theLockFileIsPrivateWhateverTheUmask()
    {
        if (!hasPosixModes())
            QSKIP("no POSIX modes here");
#ifdef Q_OS_UNIX
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        // Umask 022 alone would let new files be readable by others, so the claim must set 0700
        // and 0600 itself. The umask is restored before any QCOMPARE, because a failing compare
        // returns at once and would leave it changed for later tests.
        const mode_t previous = ::umask(022);
        FolderClaim claim(data);
        const FolderClaim::Outcome outcome = claim.take();
        ::umask(previous);
        QCOMPARE(outcome, FolderClaim::Outcome::Taken);
        // A claim built without a host name names its lock after this machine's host name, so that
        // is where the file is looked for.
        const QString lock =
            QDir(data).filePath(FolderClaim::lockFileNameFor(QSysInfo::machineHostName()));
        QCOMPARE(fileMode(data), 0700);
        QCOMPARE(fileMode(lock), 0600);
#endif
    }

    void theLockOfARunThatCrashedIsTakenOver()
    {
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        // A process that has ended left its lock behind.
        QProcess ended;
        // "true" exits at once, so after waitForFinished its pid belongs to a process that has
        // ended.
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 deadPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QFile lock(QDir(data).filePath(FolderClaim::lockFileNameFor(QSysInfo::machineHostName())));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The stale lock is written in the layout a claim reads back: pid, program name and host,
        // one per line.
        lock.write(QByteArray::number(deadPid) + "\ntovalune\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        FolderClaim claim(data);
        QCOMPARE(claim.take(), FolderClaim::Outcome::Taken);
    }

    // The holder must keep running its event loop to answer, which QTRY_COMPARE provides while it
    // waits.
    void aSecondStartAsksTheHolderToComeToTheFront()
    {
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        FolderClaim holder(data);
        QCOMPARE(holder.take(), FolderClaim::Outcome::Taken);
        QSignalSpy requests(&holder, &FolderClaim::showRequested);
        // The second start waits for the holder, which answers from its event
        // loop: ask from a helper thread as a second process would.
        std::thread second([data] {
            FolderClaim claim(data);
            claim.askHolderToShow();
        });
        // QTRY_COMPARE keeps the event loop turning until the signal arrives or its default
        // timeout ends.
        QTRY_COMPARE(requests.size(), 1);
        // The thread is joined only after the signal, since a std::thread destroyed while still
        // joinable ends the program.
        second.join();
    }

    void theSocketNameDependsOnTheFolderOnly()
    {
        QTemporaryDir one;
        QTemporaryDir two;
        const QString data = one.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        // "one/./data" is the same folder spelled differently, and it must give the same socket
        // name.
        QCOMPARE(FolderClaim::serverNameFor(data),
                 FolderClaim::serverNameFor(one.path() + QStringLiteral("/./data")));
        // The second folder was never created, so a name can be formed for a folder that does not
        // exist yet.
        QVERIFY(FolderClaim::serverNameFor(data) !=
                FolderClaim::serverNameFor(two.filePath(QStringLiteral("data"))));
    }

    void theSocketLivesInTheUsersRuntimeFolder()
    {
        QTemporaryDir runtime;
        // While inRuntime lives, XDG_RUNTIME_DIR points at the temporary folder, and the socket
        // must be made there.
        const RuntimeFolder inRuntime(runtime.path());
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        FolderClaim holder(data);
        QCOMPARE(holder.take(), FolderClaim::Outcome::Taken);
        const QString name = FolderClaim::serverNameFor(data);
        QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
        QVERIFY(QFileInfo(name).fileName().startsWith(QStringLiteral("tovalune-")));
        QVERIFY(QFileInfo::exists(name));
        QSignalSpy requests(&holder, &FolderClaim::showRequested);
        // The temporary FolderClaim lasts only for this one statement inside the thread.
        std::thread second([data] { FolderClaim(data).askHolderToShow(); });
        QTRY_COMPARE(requests.size(), 1);
        second.join();
    }

    void aSocketThatCannotBeOpenedIsLoggedAndTheFolderStaysClaimed()
    {
        // A socket's path has room for about a hundred bytes.
        QTemporaryDir runtime;
        // 120 characters of folder name plus the temporary path push the socket path well past
        // that room.
        const QString deep = runtime.filePath(QString(120, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(deep));
        const RuntimeFolder inRuntime(deep);
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        FolderClaim holder(data);
        // ignoreMessage expects the warning, and the test fails if it never comes. It also keeps
        // the warning out of the log.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^The single-instance socket .*tovalune-.* could not be opened")));
        // The lock file alone still claims the folder, so a second claim is refused even though no
        // socket is open.
        QCOMPARE(holder.take(), FolderClaim::Outcome::Taken);
        FolderClaim second(data);
        QCOMPARE(second.take(), FolderClaim::Outcome::HeldByAnother);
    }

private:
    // Points $XDG_RUNTIME_DIR at a folder while it lives.
    class RuntimeFolder {
    public:
        // The constructor records whether the variable was set and its old value before
        // overwriting it.
        explicit RuntimeFolder(const QString& folder)
            : had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
              before_(qgetenv("XDG_RUNTIME_DIR"))
        {
            // QFile::encodeName turns the path into the bytes the file system expects.
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        }
        ~RuntimeFolder()
        {
            // When the variable was unset before, it is unset again rather than left set to an
            // empty value.
            if (had_)
                qputenv("XDG_RUNTIME_DIR", before_);
            else
                qunsetenv("XDG_RUNTIME_DIR");
        }

    private:
        const bool had_;
        const QByteArray before_;
    };
};

QTEST_MAIN(TestFolderClaim)
#include "test_folder_claim.moc"
