/*
 * Builds the texts the batch list shows when writing its grid back meets changes the main window
 * made meanwhile. Titles are decoded with cp932::decode and set in 『』 by quoted. describe turns
 * one Conflict into a line, and conflictQuestion stacks those lines under the question. No
 * function keeps state.
 */
#include "write_back_texts.h"

#include "store/text/cp932.h"

namespace write_back {

namespace {

QString quoted(const QByteArray& title)
{
    return QStringLiteral("『") + cp932::decode(title) + QStringLiteral("』");
}

// When both sides changed an entry and the titles match, the title appears once. When they differ,
// the grid's title comes first and the main window's follows in parentheses. A deletion names the
// title from the side that still holds the entry.
QString describe(const Conflict& conflict)
{
    switch (conflict.kind) {
    case Conflict::Kind::BothChanged:
        if (conflict.gridTitle == conflict.mainTitle)
            return quoted(conflict.gridTitle);
        return quoted(conflict.gridTitle) + QStringLiteral("（メインウィンドウでは") +
               quoted(conflict.mainTitle) + QStringLiteral("）");
    case Conflict::Kind::DeletedInMainWindow:
        return quoted(conflict.gridTitle) + QStringLiteral("（メインウィンドウで削除）");
    case Conflict::Kind::DeletedInGrid:
        return quoted(conflict.mainTitle) + QStringLiteral("（一括リストで削除）");
    }
    return {};
}

} // namespace

QString conflictQuestion(const Merge& merge)
{
    // At most ten conflicts are named: with 13 conflicts, ten lines appear and a last line counts
    // the other 3.
    constexpr size_t listed = 10;
    const QString indent = QStringLiteral("　");
    QString text = QStringLiteral("一括リストを開いた後に、メインウィンドウでも次の登録が"
                                  "変更されています。どちらの内容を残しますか？");
    const std::vector<Conflict>& conflicts = merge.conflicts();
    for (size_t index = 0; index < std::min(conflicts.size(), listed); ++index)
        text += QLatin1Char('\n') + indent + describe(conflicts[index]);
    if (conflicts.size() > listed)
        text += QLatin1Char('\n') + indent +
                QStringLiteral("ほか %1 件").arg(conflicts.size() - listed);
    if (merge.orderConflict())
        text += QLatin1Char('\n') + indent + QStringLiteral("並び順（両方で並べ替え）");
    // The closing line maps the buttons: Yes keeps the grid, No the main window, Cancel stops the
    // write-back.
    return text + QStringLiteral("\n・はい→一括リストの内容を残す　　"
                                 "・いいえ→メインウィンドウの内容を残す　　"
                                 "・キャンセル→反映を中止");
}

// Each count becomes a line only when above zero, so with added 2 and deleted 0 only the added
// line follows the opening sentence.
QString mergedMessage(const MainWindowChanges& changes, int conflicts, Side preferred)
{
    QString text = QStringLiteral("メインウィンドウでの変更と合わせて反映しました。");
    const auto count = [&text](int number, const QString& what) {
        if (number > 0)
            text += QStringLiteral("\n・") + what + QStringLiteral("：%1件").arg(number);
    };
    count(changes.added, QStringLiteral("メインウィンドウで追加"));
    count(changes.deleted, QStringLiteral("メインウィンドウで削除"));
    count(changes.changed, QStringLiteral("メインウィンドウで変更"));
    if (conflicts > 0)
        text += QStringLiteral("\n・両方で変更：%1件（%2）")
                    .arg(conflicts)
                    .arg(preferred == Side::Grid ? QStringLiteral("一括リストの内容")
                                                 : QStringLiteral("メインウィンドウの内容"));
    // The order line appears only when changes.reordered is set; keptOrder chooses which order it
    // names.
    if (changes.reordered)
        text += changes.keptOrder ? QStringLiteral("\n・並び順：メインウィンドウの並び順")
                                  : QStringLiteral("\n・並び順：一括リストの並び順");
    return text;
}

QString duplicateAfterMergeMessage(const QByteArray& title)
{
    return quoted(title) + QStringLiteral("は、メインウィンドウでの変更と合わせると同じ登録名が"
                                          "２つになります。名前を変更して下さい！");
}

QString unwrittenEditsQuestion()
{
    return QStringLiteral("一括リストに、まだ反映していない編集があります。"
                          "反映してから終了しますか？\n"
                          "・はい→反映してから終了　　・いいえ→一括リストの編集を破棄して終了　　"
                          "・キャンセル→終了しない");
}

} // namespace write_back
