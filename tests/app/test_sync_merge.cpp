// Copies of the data written elsewhere: a data file changed on disk while the
// program ran is merged at shutdown, not overwritten; the conflict copies of
// sync services are offered for merging once the user is in.
#include "fixtures.h"
#include "write_faults.h"

#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/main/main_form.h"
#include "ui/password/kidoupass_form.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// The starting data text: a defaults line of four fields, an empty second line (the start-up
// password line, empty here, so no login window), then three entries. Each entry's field after its
// first date is empty, and the edits fill it with 2024/03/05.
const QByteArray baseText = "dL,dP,dM,dG\r\n\r\n"
                            "one,l1,p1,,,,2024/01/02,\r\n"
                            "two,l2,p2,,,,2024/01/02,\r\n"
                            "three,l3,p3,,,,2024/01/02,\r\n";

// Every merge message begins with this text. The tests build whole expected messages from it, and
// the watcher in the late-arrival test uses it as a prefix to spot the first merge message.
const QString mergedIntro =
    QStringLiteral("message: データファイルが、この起動の後にほかの場所で書き換えられていました"
                   "（同期フォルダーでつながった別のパソコン、戻したバックアップなど）。\n"
                   "上書きせずに、両方の変更をまとめて保存します。\n\n");

// QDir::Files leaves out directories, and sorting makes the comparisons independent of the order
// the directory listing returns.
QStringList dataFolderFiles(const WorkFolder& folder)
{
    QStringList files = QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files);
    files.sort();
    return files;
}

// The data text of the data file, scrambled as the program writes it.
QByteArray scrambledCopy(const QByteArray& text)
{
    // Writing through a separate WorkFolder gives the exact bytes writeDataText produces, without
    // touching the test's own data file.
    WorkFolder scratch;
    scratch.writeDataText(text);
    return scratch.read(QStringLiteral("data/data.tvl"));
}

// This run's changes, made as the windows make them.
void changeMine(Vault& vault)
{
    // Against baseText, row 0 is "one" and row 1 is "two". Against theirText, "one" is unchanged
    // there, so only this side's edit lands. "two" changed on both sides, which yields a conflict
    // copy. "three" is absent there, which the merge reports as a deletion. "mine-new" exists only
    // here.
    vault.entries().replace(0, "one", "one,l1,p1x,,,,2024/01/02,2024/03/05");
    vault.entries().replace(1, "two", "two,l2,pMINE,,,,2024/01/02,2024/03/05");
    vault.entries().appendLine("mine-new,,pn,,,,2024/03/05,");
}

// The other PC's changes, arrived through the sync folder.
const QByteArray theirText = "tL,dP,dM,dG\r\n\r\n"
                             "one,l1,p1,,,,2024/01/02,\r\n" +
                             sjis("銀行,bank,pb,,,,2024/03/04,\r\n") +
                             "two,l2,pTHEIRS,,,,2024/01/02,2024/03/04\r\n";

// Answers Yes to the save-before-quitting confirmation that close() raises. QWidget::close()
// returns true only when the window accepted closing.
void closeSaving(ProgramRun& run)
{
    // The answer is queued before close() because the confirmation is shown during the close
    // itself.
    run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
    QVERIFY(run.windows().mainForm->close());
}

} // namespace

class TestSyncMerge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Faults are cleared first, so a fault left by a failed test cannot reach the next one.
    void cleanup()
    {
        write_faults::clear();
        CHECK_EVERY_DIALOG_ANSWERED();
    }

    void shutdownMergesADataFileChangedElsewhere()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        ProgramRun run(folder);
        changeMine(run.vault());
        // Written after ProgramRun exists, so the file changes while the program runs. Scrambling
        // makes it look like a file the program itself wrote.
        const QByteArray theirBytes = scrambledCopy(theirText);
        folder.write(QStringLiteral("data/data.tvl"), theirBytes);

        closeSaving(run);
        // The confirmation comes first, then a single merge message listing their addition, their
        // deletion, the defaults line and the one conflict.
        QCOMPARE(run.fakes.dialogs.shown(),
                 (QStringList{
                     QStringLiteral("confirmWithCancel: 現在のデータを保存してから終了しますか？"),
                     mergedIntro +
                         QStringLiteral("ほかの場所から取り込んだ変更:\n"
                                        "・追加: 「銀行」\n"
                                        "・削除: 「three」\n"
                                        "・入力補助の初期値\n"
                                        "競合した登録名（両方の内容を残しました）:\n"
                                        "・「two」: ほかの場所の内容は「two (競合 2024/03/05)」"
                                        "としました。\n\n"
                                        "書き換えられていたファイルは「data.tvl.20240305.bak」"
                                        "として残しました。")}));
        // Merged result: the defaults come from theirs (tL), "銀行" follows "one" as in their file,
        // and "two" keeps this side's line. Their "two" follows, renamed with the conflict suffix,
        // and "mine-new" comes last. "three" is gone.
        QCOMPARE(folder.readDataText(),
                 "tL,dP,dM,dG\r\n\r\n"
                 "one,l1,p1x,,,,2024/01/02,2024/03/05\r\n" +
                     sjis("銀行,bank,pb,,,,2024/03/04,\r\n") +
                     "two,l2,pMINE,,,,2024/01/02,2024/03/05\r\n" +
                     sjis("two (競合 2024/03/05),l2,pTHEIRS,,,,2024/01/02,2024/03/04\r\n") +
                     "mine-new,,pn,,,,2024/03/05,\r\n");
        // The backup holds their bytes unchanged, under a name carrying the same day the run
        // writes into the entries.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), theirBytes);
        // Only the merged file, the one backup and task.tvl remain in the folder.
        QCOMPARE(dataFolderFiles(folder),
                 (QStringList{QStringLiteral("data.tvl"), QStringLiteral("data.tvl.20240305.bak"),
                              QStringLiteral("task.tvl")}));
        // Five entries: one, 銀行, two, the conflict copy and mine-new.
        QCOMPARE(run.windows().mainForm->counterText(), QStringLiteral("・登録件数 >> 5 件"));
        // Even with the merge step in between, the program ends exactly once.
        QCOMPARE(run.fakes.process.endCount, 1);
    }

    void shutdownMergeTellsWhenTheOtherSideBroughtNothingNew()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        ProgramRun run(folder);
        // Row 2 is "three"; deleting it here matches what the other side did.
        run.vault().entries().remove(2);
        // Elsewhere the same entry went, and the file was written anew.
        const QByteArray same = baseText.left(baseText.indexOf("three"));
        // The rewritten file's text equals this side's data, yet it still counts as changed and
        // gets merged and backed up.
        folder.writeDataText(same);
        // Read back after writing, so the backup can be compared byte for byte.
        const QByteArray theirBytes = folder.read(QStringLiteral("data/data.tvl"));

        closeSaving(run);
        QCOMPARE(
            run.fakes.dialogs.shown().value(1),
            mergedIntro +
                QStringLiteral("ほかの場所での変更は、すべてこちらのデータにも入っていました。\n\n"
                               "書き換えられていたファイルは「data.tvl.20240305.bak」"
                               "として残しました。"));
        // The saved text is baseText up to "three": defaults, password line, one and two.
        QCOMPARE(folder.readDataText(), same);
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), theirBytes);
    }

    // Rewriting the file with the same bytes it had at start-up does not count as a change.
    void anUnchangedDataFileIsSavedWithoutMergeOrBackup()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        ProgramRun run(folder);
        changeMine(run.vault());
        // Written again with the same bytes (a sync service touching it).
        folder.write(QStringLiteral("data/data.tvl"), scrambledCopy(baseText));
        closeSaving(run);
        // Only the save confirmation appears, and the folder gains no backup.
        QCOMPARE(run.fakes.dialogs.shown().size(), 1);
        QCOMPARE(dataFolderFiles(folder),
                 (QStringList{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")}));
    }

    void aDataFileThatAppearedDuringTheRunIsMergedNotOverwritten()
    {
        WorkFolder folder;
        // No data file exists at start, so this is the first-run path; the first-run window has to
        // be passed before entries can be added.
        ProgramRun run(folder);
        QVERIFY(run.passFirstRun());
        run.vault().entries().appendLine("here,,ph,,,,2024/03/05,");
        // The other side's file appears mid-run, with an empty defaults line and one entry.
        const QByteArray theirBytes = scrambledCopy(",,,\r\n\r\nthere,,pt,,,,2024/03/04,\r\n");
        folder.write(QStringLiteral("data/data.tvl"), theirBytes);

        closeSaving(run);
        QCOMPARE(run.fakes.dialogs.shown().value(1),
                 mergedIntro + QStringLiteral("ほかの場所から取り込んだ変更:\n"
                                              "・追加: 「there」\n\n"
                                              "書き換えられていたファイルは「data.tvl.20240305."
                                              "bak」として残しました。"));
        // Their empty defaults line is kept, and "here" comes before "there".
        QCOMPARE(folder.readDataText(),
                 QByteArray(",,,\r\n\r\nhere,,ph,,,,2024/03/05,\r\nthere,,pt,,,,2024/03/04,\r\n"));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), theirBytes);
    }

    // Another version arriving while the merge message is open, or while the
    // merged data is written, is merged too, never only backed up.
    void aVersionArrivingDuringTheShutdownIsMergedToo_data()
    {
        // false makes the late version arrive when the first merge message shows; true makes it
        // arrive during the flush step of writing the merged data.
        QTest::addColumn<bool>("duringTheSave");
        QTest::newRow("while the message is open") << false;
        QTest::newRow("while the file is written") << true;
    }
    void aVersionArrivingDuringTheShutdownIsMergedToo()
    {
        QFETCH(bool, duringTheSave);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        ProgramRun run(folder);
        changeMine(run.vault());
        const QByteArray theirBytes = scrambledCopy(theirText);
        folder.write(QStringLiteral("data/data.tvl"), theirBytes);
        // Their text plus one more entry, "late".
        const QByteArray lateBytes = scrambledCopy(theirText + "late,,pl,,,,2024/03/05,\r\n");
        const auto arrive = [&] { folder.write(QStringLiteral("data/data.tvl"), lateBytes); };
        // Only one of the two triggers is armed per row.
        if (duringTheSave)
            write_faults::atStep(write_faults::Step::Flush, arrive);
        else
            run.fakes.dialogs.watcher = [&, arrived = false](const QString& box) mutable {
                // The flag makes the late version arrive only once. The second merge message also
                // starts with mergedIntro and would otherwise rewrite the file again.
                if (!arrived && box.startsWith(mergedIntro)) {
                    arrived = true;
                    arrive();
                }
            };

        closeSaving(run);
        // Cleared after closing, since the lambda refers to locals of this test.
        run.fakes.dialogs.watcher = {};
        const QStringList shown = run.fakes.dialogs.shown();
        // Three dialogs: the confirmation, the first merge and a second merge for the late
        // version.
        QCOMPARE(shown.size(), 3);
        // The second merge brings only "late". Because the day's backup name is taken, its backup
        // gets "-2".
        QCOMPARE(shown.value(2),
                 mergedIntro + QStringLiteral("ほかの場所から取り込んだ変更:\n"
                                              "・追加: 「late」\n\n"
                                              "書き換えられていたファイルは「data.tvl.20240305-2."
                                              "bak」として残しました。"));
        // "late" follows "two", its predecessor in the late file, and sits ahead of the conflict
        // copy and "mine-new".
        QCOMPARE(folder.readDataText(),
                 "tL,dP,dM,dG\r\n\r\n"
                 "one,l1,p1x,,,,2024/01/02,2024/03/05\r\n" +
                     sjis("銀行,bank,pb,,,,2024/03/04,\r\n") +
                     "two,l2,pMINE,,,,2024/01/02,2024/03/05\r\n"
                     "late,,pl,,,,2024/03/05,\r\n" +
                     sjis("two (競合 2024/03/05),l2,pTHEIRS,,,,2024/01/02,2024/03/04\r\n") +
                     "mine-new,,pn,,,,2024/03/05,\r\n");
        // Each backup holds the version it replaced: their first file in the plain name, the late
        // one in "-2".
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), theirBytes);
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305-2.bak")), lateBytes);
        QCOMPARE(
            dataFolderFiles(folder),
            (QStringList{QStringLiteral("data.tvl"), QStringLiteral("data.tvl.20240305-2.bak"),
                         QStringLiteral("data.tvl.20240305.bak"), QStringLiteral("task.tvl")}));
        QCOMPARE(run.fakes.process.endCount, 1);
    }

    void aFailedSaveAfterTheMergeMergesNothingTwice()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        ProgramRun run(folder);
        changeMine(run.vault());
        const QByteArray theirBytes = scrambledCopy(theirText);
        folder.write(QStringLiteral("data/data.tvl"), theirBytes);

        // The fault targets the rename step of writing data.tvl, so the merged data never replaces
        // the file.
        write_faults::inject(write_faults::Step::Rename, 0,
                             folder.file(QStringLiteral("data/data.tvl")));
        // Yes to save; the second answer goes to the question raised after the failed save.
        run.fakes.dialogs.queueAnswer(platform::Answer::Yes);
        run.fakes.dialogs.queueAnswer(platform::Answer::No); // stay open
        // Closing is refused because the answer chose to stay open.
        QVERIFY(!run.windows().mainForm->close());
        // The failed rename left their version in place.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), theirBytes);
        write_faults::clear();
        // Cleared so the next comparison sees only the second close's dialogs.
        run.fakes.dialogs.clearShown();

        closeSaving(run);
        // Their changes are in the data already: no second message, no copy of
        // the conflicting entry twice, no further backup.
        QCOMPARE(run.fakes.dialogs.shown(),
                 QStringList{QStringLiteral(
                     "confirmWithCancel: 現在のデータを保存してから終了しますか？")});
        // One conflict copy of "two" means the merge made on the first attempt was not repeated.
        QCOMPARE(folder.readDataText().count(sjis("two (競合")), 1);
        // The first attempt's backup is untouched and no "-2" backup exists.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), theirBytes);
        QVERIFY(!folder.exists(QStringLiteral("data/data.tvl.20240305-2.bak")));
    }

    void conflictCopiesAreOfferedAndMovedToBackups_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("merged") << true;
        QTest::newRow("declined") << false;
    }
    void conflictCopiesAreOfferedAndMovedToBackups()
    {
        QFETCH(bool, accept);
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        folder.writeDataText(baseText);
        // File names in the patterns two sync services use for conflict copies of data.tvl.
        const QString syncthing = QStringLiteral("data.sync-conflict-20240304-101010-ABCDEFG.tvl");
        const QString nextcloud = QStringLiteral("data (conflicted copy 2024-03-04 101010).tvl");
        // The copy's defaults line and password ("pw") differ from this side's, and it adds
        // "four".
        const QByteArray syncthingBytes = scrambledCopy(
            "xL,,,\r\npw\r\none,l1,p1,,,,2024/01/02,\r\nfour,l4,p4,,,,2024/03/04,\r\n");
        // This copy changes "two" to password pX, which conflicts with this side's unchanged line.
        const QByteArray nextcloudBytes =
            scrambledCopy("dL,dP,dM,dG\r\n\r\ntwo,l2,pX,,,,2024/01/02,2024/03/04\r\n");
        folder.write(QStringLiteral("data/") + syncthing, syncthingBytes);
        folder.write(QStringLiteral("data/") + nextcloud, nextcloudBytes);
        // Not the data file's conflict copies: left alone.
        const QStringList others{QStringLiteral("data (copy).tvl"),
                                 QStringLiteral("task.sync-conflict-20240304-101010-ABC.tvl"),
                                 QStringLiteral("data.sync-conflict-1.txt")};
        for (const QString& other : others)
            folder.write(QStringLiteral("data/") + other, "other");

        // The answer is queued inside the set-up callback because, with an empty start-up
        // password, the offer appears during start-up.
        ProgramRun run(folder, nullptr, [accept](platform::FakePlatform& fakes) {
            fakes.dialogs.queueAnswer(accept ? platform::Answer::Yes : platform::Answer::No);
        });
        // The copies are listed in name order; "data (" sorts before "data." because a space
        // precedes a dot. Merges and backups follow that order.
        QStringList expected{QStringLiteral(
            "confirm: 同期サービスが作ったデータファイルの競合コピーがあります。\n\n"
            "・data (conflicted copy 2024-03-04 101010).tvl\n"
            "・data.sync-conflict-20240304-101010-ABCDEFG.tvl\n\n"
            "この内容をいまのデータにまとめますか？\n"
            "削除される登録はありません。まとめたコピーは日付付きのバックアップとして残します。")};
        if (accept)
            expected.append(QStringLiteral(
                "message: 競合コピーをまとめました。まとめた内容は終了時に保存されます。\n\n"
                "「data (conflicted copy 2024-03-04 101010).tvl」:\n"
                "競合した登録名（両方の内容を残しました）:\n"
                "・「two」: ほかの場所の内容は「two (競合 2024/03/05)」としました。\n"
                "このコピーは「data.tvl.20240305.bak」として残しました。\n\n"
                "「data.sync-conflict-20240304-101010-ABCDEFG.tvl」:\n"
                "ほかの場所から取り込んだ変更:\n"
                "・追加: 「four」\n"
                "両方で違う内容だったため、こちらの内容を残しました: 入力補助の初期値、"
                "起動時パスワード\n"
                "このコピーは「data.tvl.20240305-2.bak」として残しました。"));
        QCOMPARE(run.fakes.dialogs.shown(), expected);

        // Accepted copies become dated backups; declined ones stay under their own names.
        QStringList files{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")};
        files += others;
        if (accept)
            files += {QStringLiteral("data.tvl.20240305.bak"),
                      QStringLiteral("data.tvl.20240305-2.bak")};
        else
            files += {syncthing, nextcloud};
        files.sort();
        QCOMPARE(dataFolderFiles(folder), files);
        if (accept) {
            // The copy listed first takes the plain backup name, the second takes "-2".
            QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305.bak")), nextcloudBytes);
            QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240305-2.bak")), syncthingBytes);
        }
        // Nothing is written before the shutdown; then the merged data is.
        QCOMPARE(folder.readDataText(), baseText);
        // Merged result: "four" follows "one", the conflict copy follows "two", and "three" stays
        // because merging copies deletes nothing. The defaults stay dL.
        closeSaving(run);
        // The copies' additions after their nearest predecessor that is kept.
        QCOMPARE(folder.readDataText(),
                 accept ? "dL,dP,dM,dG\r\n\r\n"
                          "one,l1,p1,,,,2024/01/02,\r\n"
                          "four,l4,p4,,,,2024/03/04,\r\n"
                          "two,l2,p2,,,,2024/01/02,\r\n" +
                              sjis("two (競合 2024/03/05),l2,pX,,,,2024/01/02,2024/03/04\r\n") +
                              "three,l3,p3,,,,2024/01/02,\r\n"
                        : baseText);
    }

    void conflictCopiesAreOfferedOnlyAfterTheLogin()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // The password line "sesame" makes the login window appear.
        folder.writeDataText("dL,dP,dM,dG\r\nsesame\r\none,l1,p1,,,,2024/01/02,\r\n");
        folder.write(QStringLiteral("data/data.sync-conflict-20240304-101010-ABCDEFG.tvl"),
                     scrambledCopy("dL,dP,dM,dG\r\nsesame\r\nfive,l5,p5,,,,2024/03/04,\r\n"));
        ProgramRun run(folder);
        // Before the login no dialog has been shown, so the offer waits.
        QVERIFY(run.fakes.dialogs.shown().isEmpty());
        auto* edit = run.windows().kidoupass->passwordEdit();
        QVERIFY(edit);
        // The No answers the offer that the successful login brings up.
        run.fakes.dialogs.queueAnswer(platform::Answer::No);
        QTest::keyClicks(edit, QStringLiteral("sesame"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The correct password closes the login window.
        QVERIFY(!run.windows().kidoupass->isVisible());
        QCOMPARE(run.fakes.dialogs.shown().size(), 1);
        QVERIFY(run.fakes.dialogs.shown().first().startsWith(
            QStringLiteral("confirm: 同期サービスが作ったデータファイルの競合コピーがあります。")));
        // Declined, so the data keeps its single entry.
        QCOMPARE(run.vault().entries().size(), 1);
    }
};

QTEST_MAIN(TestSyncMerge)
#include "test_sync_merge.moc"
