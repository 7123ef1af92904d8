// Commands of the exchange with other password managers and browsers.
#include "main_form.h"

#include "store/exchange/exchange_export.h"
#include "store/exchange/exchange_import.h"
#include "store/files/whole_file.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/exchange/column_map_form.h"
#include "ui/window_context.h"

#include <algorithm>

#include <memory>

namespace {

// Items listed in a summary before the rest is only counted.
constexpr size_t listed = 10;

QString fieldCaption(int field)
{
    // `field` indexes these eight captions in field order, so it must lie in 0 to 7.
    static const char16_t* const captions[] = {u"登録名", u"ログイン名",     u"パスワード",
                                               u"URL",    u"メールアドレス", u"ジャンル",
                                               u"登録日", u"更新日"};
    return QString::fromUtf16(captions[field]);
}

QString problemText(const exchange::RefusedRow& row)
{
    const QString field = fieldCaption(row.field);
    switch (row.problem) {
    case exchange::Problem::CommaOrLineBreak:
        return QStringLiteral("%1に『,』（コンマ）か改行が含まれています。").arg(field);
    // Only this problem also names the offending character; NoTitle names no field at all.
    case exchange::Problem::NotInShiftJis:
        return QStringLiteral("%1に Shift-JIS にない文字「%2」が含まれています。")
            .arg(field, row.character);
    case exchange::Problem::BrokenShiftJis:
        return QStringLiteral("%1に Shift-JIS として読めない文字が含まれています。").arg(field);
    case exchange::Problem::NoTitle:
        return QStringLiteral("登録名も URL もありません。");
    case exchange::Problem::BadTime:
        return QStringLiteral("%1にする日時が読めません。").arg(field);
    }
    return {};
}

QString rowName(int line, const QString& title)
{
    return QStringLiteral("%1行目「%2」").arg(line).arg(title);
}

// Each item goes on its own indented line through `show`, at most `listed` items, then a count of
// the rest. For example, 12 items give 10 lines and "ほか 2 件".
template <typename Item, typename Show>
void appendList(QString& text, const std::vector<Item>& items, Show show)
{
    for (size_t index = 0; index < std::min(items.size(), listed); ++index)
        text += QStringLiteral("\n　") + show(items[index]);
    if (items.size() > listed)
        text += QStringLiteral("\n　ほか %1 件").arg(items.size() - listed);
}

// `added` is given apart: the entries themselves have gone into the store.
QString importSummary(const exchange::ImportResult& result, size_t added, exchange::Format format,
                      bool listKept)
{
    // A layout chosen by hand has the Unknown format, so the summary then names no format, only
    // the count.
    QString text = format == exchange::Format::Unknown
                       ? QStringLiteral("%1 件を読み込みました。").arg(added)
                       : QStringLiteral("%1 の形式として %2 件を読み込みました。")
                             .arg(exchange::formatName(format))
                             .arg(added);
    // listKept is set only for a replace that brought nothing, so the note says the old list is
    // still there.
    if (listKept)
        text += QStringLiteral("今のリストはそのままです。");
    if (result.mailFromLogin > 0) {
        text += QStringLiteral(
                    "\n・ログイン名がメールアドレスの %1 件は、メールアドレスにも入れました。")
                    .arg(result.mailFromLogin);
    }
    // Unstored columns are listed inline with their counts, at most `listed` of them, all joined
    // with "、".
    if (!result.unstored.empty()) {
        QStringList columns;
        for (size_t index = 0; index < std::min(result.unstored.size(), listed); ++index) {
            const exchange::UnstoredColumn& column = result.unstored[index];
            columns << QStringLiteral("%1（%2 件）").arg(column.name).arg(column.count);
        }
        if (result.unstored.size() > listed)
            columns << QStringLiteral("ほか %1 列").arg(result.unstored.size() - listed);
        text += QStringLiteral("\n・次の列は入れる項目がないため読み込みませんでした：") +
                columns.join(QStringLiteral("、"));
    }
    // Rows with several URLs list the extra URLs that were not stored.
    if (!result.moreUrls.empty()) {
        text += QStringLiteral("\n・次の行は URL が複数あるため、最初の URL を入れました。");
        appendList(text, result.moreUrls, [](const exchange::MoreUrls& row) {
            return rowName(row.line, row.title) + QStringLiteral("：ほかに ") +
                   row.others.join(QStringLiteral("、"));
        });
    }
    if (result.notLogins > 0) {
        text += QStringLiteral(
                    "\n・ログイン以外の項目（カード、メモなど）%1 件は読み込みませんでした。")
                    .arg(result.notLogins);
    }
    if (!result.renamed.empty()) {
        text += QStringLiteral("\n・次の行は登録名が既にあるため、別の登録名で読み込みました。");
        appendList(text, result.renamed, [](const exchange::RenamedRow& row) {
            return rowName(row.line, row.title) + QStringLiteral("→「%1」").arg(row.givenTitle);
        });
    }
    if (!result.duplicates.empty()) {
        text += QStringLiteral("\n・次の行は同じ登録が既にあるため読み込みませんでした。");
        appendList(text, result.duplicates,
                   [](const exchange::SkippedRow& row) { return rowName(row.line, row.title); });
    }
    if (!result.refused.empty()) {
        text += QStringLiteral("\n・次の行は登録できないため読み込みませんでした。");
        appendList(text, result.refused, [](const exchange::RefusedRow& row) {
            return rowName(row.line, row.title) + QStringLiteral("：") + problemText(row);
        });
    }
    return text;
}

// The rest of an import once the columns are known: the add-or-replace
// question, the import into the entry store and the summary.
void finishImport(TMainForm& main, EntryStore& store, platform::Platform& platform,
                  const exchange::Table& table, const exchange::Layout& layout)
{
    platform::Dialogs& dialogs = platform.dialogs;
    const platform::Answer answer =
        dialogs.confirmWithCancel(QStringLiteral("現在のリストに追加しますか？\n"
                                                 "・はい→現在のリストに追加　　"
                                                 "・いいえ→新規に作り直します"));
    if (answer == platform::Answer::Cancel)
        return;
    const bool replace = answer == platform::Answer::No;

    // On a replace the import is given this empty list instead of the store's items, so rows are
    // compared against no existing entries.
    const std::vector<EntryStore::Item> none;
    // Today's date goes to importTable as day text.
    const QByteArray today = dayText(platform.clock.today());
    // When the layout marks the first row as data, the table passes through withFirstRowAsData
    // before the import.
    exchange::ImportResult result = exchange::importTable(
        layout.firstRow == exchange::FirstRow::Data ? exchange::withFirstRowAsData(table) : table,
        layout, replace ? none : store.items(), today);
    const size_t added = result.added.size();
    // A replace that brings nothing keeps the list: nothing would take its place.
    const bool listKept = replace && added == 0;
    // An import that adds nothing leaves the store as it is, whether appending or replacing.
    if (!result.added.empty()) {
        if (replace) {
            store.assign(std::move(result.added));
            // After a replace the detail panel is cleared, since the entry it showed belonged to
            // the old list.
            main.clearDetail();
        } else {
            store.appendItems(std::move(result.added));
        }
    }
    dialogs.message(importSummary(result, added, layout.format, listKept));
}

// `broken` holds indexes into the store; each title is decoded from CP932 to be shown.
QString exportSummary(const exchange::ExportResult& result, const EntryStore& store)
{
    QString text = QStringLiteral("%1 件を書き出しました。").arg(result.written);
    if (!result.broken.empty()) {
        text += QStringLiteral(
            "\n・次の項目は Shift-JIS として読めない文字を含むため書き出しませんでした。");
        appendList(text, result.broken, [&](int index) {
            return QStringLiteral("「%1」").arg(cp932::decode(store.title(index)));
        });
    }
    return text;
}

} // namespace

// Picks a file, reads it and parses it into a table, then recognises the header. A known format
// goes straight to finishImport; otherwise the column-map window lets the user assign the columns,
// and its callback finishes the import.
void TMainForm::importFromOtherSoftware()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    const QString path =
        dialogs.openFileName(QStringLiteral("他のソフトから読み込み"),
                             {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}},
                              {QStringLiteral("すべてのファイル"), {QStringLiteral("*")}}},
                             windows_.workFolder);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // `guarded` returns false when the read failed; the failure has already been reported, so the
    // command ends.
    if (!guarded(dialogs, [&] { bytes = readWholeFile(path); }))
        return;
    // The table is held by a shared pointer because the column-map callback keeps a copy of it and
    // uses it after this function has returned.
    auto table = std::make_shared<const exchange::Table>(exchange::readTable(bytes));
    // An empty header means the parse found no row at all.
    if (table->header.isEmpty()) {
        dialogs.message(QStringLiteral("このファイルには読み込める行がありません。"));
        return;
    }
    const exchange::Layout layout = exchange::recognise(table->header);
    if (layout.format != exchange::Format::Unknown) {
        finishImport(*this, entries(), windows_.platform, *table, layout);
        return;
    }
    auto* map = new TColumnMap(
        windows_, *table,
        [this, table](const QList<exchange::Column>& columns, exchange::FirstRow firstRow) {
            // The hand-made layout has the Unknown format and carries the chosen columns and the
            // first-row choice.
            exchange::Layout chosen{exchange::Format::Unknown, columns};
            chosen.firstRow = firstRow;
            finishImport(*this, entries(), windows_.platform, *table, chosen);
        });
    map->showOverMain();
}

void TMainForm::exportForOtherSoftware()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    // With an empty store there is nothing to export, so no warning or chooser is shown.
    if (entries().isEmpty()) {
        dialogs.message(QStringLiteral("1件も登録されておりません。"));
        return;
    }
    // Only an explicit Yes to the clear-text warning goes on to the chooser.
    if (dialogs.confirm(QStringLiteral(
            "書き出すファイルには、すべてのパスワードが暗号化されずにそのまま書き込まれます。"
            "他のソフトに読み込ませた後は、ファイルを削除して下さい。書き出しますか？")) !=
        platform::Answer::Yes)
        return;
    const QString path = dialogs.saveFileName(
        QStringLiteral("他のソフト向けに書き出し"),
        {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}}}, windows_.workFolder);
    if (path.isEmpty())
        return;
    const exchange::ExportResult result = exchange::exportEntries(entries().items());
    // The summary is shown only when the save succeeded.
    if (guarded(dialogs, [&] { saveWholeFile(path, result.bytes); }))
        dialogs.message(exportSummary(result, entries()));
}
