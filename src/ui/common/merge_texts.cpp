/*
 * Builds the messages that tell what a merge of two copies of the data took in: at shutdown after
 * a disk change, at start-up from conflict copies, or after a journal restore. reportText turns
 * one DataMergeReport into lines in three groups: what was taken from elsewhere, what conflicted
 * and was kept twice, and the values where this side's content was kept. The public functions wrap
 * that text with an opening for the situation and the names of kept files.
 */
#include "merge_texts.h"

#include "store/text/cp932.h"

#include <QFileInfo>

namespace {

// A long list would make the box taller than the screen.
constexpr int listedTitles = 10;

// Names at most ten titles, each decoded and set in 「」, joined by 、. With 12 titles, the first ten
// show and a tail counts the other 2.
QString titleList(const std::vector<QByteArray>& titles)
{
    QStringList shown;
    for (size_t i = 0; i < titles.size() && i < listedTitles; ++i)
        shown.append(QStringLiteral("「%1」").arg(cp932::decode(titles[i])));
    QString text = shown.join(QStringLiteral("、"));
    if (titles.size() > listedTitles)
        text += QStringLiteral(" ほか%1件").arg(titles.size() - listedTitles);
    return text;
}

// With no news, one sentence says every change from elsewhere was already here, and no groups
// follow.
QString reportText(const DataMergeReport& report)
{
    using Decision = DataMergeReport::Decision;
    if (!report.hasNews())
        return QStringLiteral("ほかの場所での変更は、すべてこちらのデータにも入っていました。");
    QStringList lines;
    QStringList taken;
    if (!report.addedFromTheirs.empty())
        taken.append(QStringLiteral("・追加: ") + titleList(report.addedFromTheirs));
    if (!report.changedFromTheirs.empty())
        taken.append(QStringLiteral("・変更: ") + titleList(report.changedFromTheirs));
    if (!report.deletedByTheirs.empty())
        taken.append(QStringLiteral("・削除: ") + titleList(report.deletedByTheirs));
    // The defaults line and the startup password are listed as taken only when the decision took
    // theirs. When both sides differed and this side's content was kept, they are listed at the
    // end instead.
    if (report.defaultsLine == Decision::Theirs)
        taken.append(QStringLiteral("・入力補助の初期値"));
    if (report.startupPassword == Decision::Theirs)
        taken.append(QStringLiteral("・起動時パスワード"));
    if (!taken.isEmpty())
        lines << QStringLiteral("ほかの場所から取り込んだ変更:") << taken;
    // Each conflict line says one of two things. With conflictTitle empty, the other side had
    // deleted the entry and this side's content was kept. Otherwise, it names the title the other
    // side's content was stored under.
    if (!report.conflicts.empty()) {
        lines << QStringLiteral("競合した登録名（両方の内容を残しました）:");
        int shown = 0;
        for (const auto& conflict : report.conflicts) {
            // shown is counted at the check, so the eleventh conflict prints the remaining count
            // in its place and ends the list. With 14 conflicts there are ten lines and a count of
            // 4.
            if (shown++ == listedTitles) {
                lines << QStringLiteral("ほか%1件").arg(report.conflicts.size() - listedTitles);
                break;
            }
            const QString title = cp932::decode(conflict.title);
            lines << (conflict.conflictTitle.isEmpty()
                          ? QStringLiteral("・「%1」: ほかの場所では削除されていました。こちらの"
                                           "内容を残しました。")
                                .arg(title)
                          : QStringLiteral("・「%1」: ほかの場所の内容は「%2」としました。")
                                .arg(title, cp932::decode(conflict.conflictTitle)));
        }
    }
    QStringList mineKept;
    if (report.defaultsLine == Decision::BothMineKept)
        mineKept.append(QStringLiteral("入力補助の初期値"));
    if (report.startupPassword == Decision::BothMineKept)
        mineKept.append(QStringLiteral("起動時パスワード"));
    if (!mineKept.isEmpty())
        lines << QStringLiteral("両方で違う内容だったため、こちらの内容を残しました: ") +
                     mineKept.join(QStringLiteral("、"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString diskMergeText(const Vault::DiskMerge& merge)
{
    // Only the backup's file name is shown, not its folder.
    const QString backupName = QFileInfo(merge.backupPath).fileName();
    QString text =
        QStringLiteral("データファイルが、この起動の後にほかの場所で書き換えられていました"
                       "（同期フォルダーでつながった別のパソコン、戻したバックアップなど）。\n");
    // There are three cases. With no report and an unencrypted file, that file is kept aside
    // unmerged. With no report otherwise, it could not be read as a data file. With a report, both
    // sides were merged and the report follows; if the file was unencrypted, a note adds that the
    // startup password was not taken.
    if (!merge.report && merge.unencrypted)
        text += QStringLiteral("暗号化されていないそのファイルはまとめずに「%1」として残し、"
                               "こちらのデータを保存します。")
                    .arg(backupName);
    else if (!merge.report)
        text += QStringLiteral("そのファイルはデータファイルとして読めなかったため、まとめずに"
                               "「%1」として残し、こちらのデータを保存します。")
                    .arg(backupName);
    else
        text += QStringLiteral("上書きせずに、両方の変更をまとめて保存します。\n\n") +
                reportText(*merge.report) +
                (merge.unencrypted ? QStringLiteral("\n暗号化されていなかったため、起動時の"
                                                    "パスワードは取り込んでいません。")
                                   : QString()) +
                QStringLiteral("\n\n書き換えられていたファイルは「%1」として残しました。")
                    .arg(backupName);
    // Added after a blank line, whichever of the three cases applied.
    if (merge.encryptionTurnedOn)
        text += QStringLiteral("\n\nほかの場所で書かれたデータファイルが暗号化されていたため、"
                               "このパソコンでもデータファイルの暗号化をオンにしました。保存する"
                               "データファイルは起動時のパスワードで暗号化されます。");
    return text;
}

QString unencryptedDiskFileQuestion()
{
    return QStringLiteral(
        "データファイルが、この起動の後にほかの場所で、暗号化されずに書き換えられていました"
        "（暗号化をしていない別のパソコンなど）。\n\n"
        "その登録を、こちらのデータにまとめますか？\n"
        "起動時のパスワードは取り込みません。保存するデータファイルは暗号化したままです。\n"
        "「いいえ」を選ぶと、まとめずに日付付きのバックアップとして残します。");
}

// The unencrypted part appears only when some names are given, each on its own bulleted line after
// the copies.
QString conflictCopiesQuestion(const QStringList& copyNames, const QStringList& unencryptedNames)
{
    const QString unencrypted =
        unencryptedNames.isEmpty()
            ? QString()
            : QStringLiteral("\n\n次のコピーは暗号化されていません。まとめても、起動時の"
                             "パスワードは取り込まず、データファイルは暗号化したままです。\n・") +
                  unencryptedNames.join(QStringLiteral("\n・"));
    return QStringLiteral("同期サービスが作ったデータファイルの競合コピーがあります。\n\n") +
           QStringLiteral("・") + copyNames.join(QStringLiteral("\n・")) + unencrypted +
           QStringLiteral("\n\nこの内容をいまのデータにまとめますか？\n"
                          "削除される登録はありません。まとめたコピーは日付付きのバックアップ"
                          "として残します。");
}

// Each copy gets its name, its report lines and its backup name. Copies are separated by blank
// lines, and the list has no cap.
QString conflictCopiesMergedText(const QList<MergedCopy>& copies)
{
    QStringList parts;
    for (const MergedCopy& copy : copies)
        parts.append(QStringLiteral("「%1」:\n").arg(copy.name) + reportText(copy.report) +
                     QStringLiteral("\nこのコピーは「%1」として残しました。").arg(copy.backupName));
    return QStringLiteral("競合コピーをまとめました。まとめた内容は終了時に保存されます。\n\n") +
           parts.join(QStringLiteral("\n\n"));
}

QString journalMergeText(const DataMergeReport& report, const QString& backupName)
{
    return QStringLiteral("前回、保存されずに終了した変更を復元しました。\n"
                          "データファイルは、その変更の元になった内容からほかの場所で書き換え"
                          "られていました（同期フォルダーでつながった別のパソコン、戻したバック"
                          "アップなど）。上書きせずに、両方の変更をまとめました。まとめた内容は"
                          "終了時に保存されます。\n\n") +
           reportText(report) +
           QStringLiteral("\n\n書き換えられていたデータファイルは「%1」として残しました。")
               .arg(backupName);
}
