// Commands of the CSV exchange in this program's own form: saving the list
// and reading it back.
#include "main_form.h"

#include "store/entries/title_set.h"
#include "store/exchange/csv.h"
#include "store/files/whole_file.h"
#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/shared_steps.h"
#include "ui/window_context.h"

#include <QFileInfo>

namespace {

// Each csv::Refusal maps to one reason line. A value outside the three cases falls out of the
// switch and gives an empty string.
QString refusalReason(csv::Refusal reason)
{
    switch (reason) {
    case csv::Refusal::TooManyValues:
        return QStringLiteral("９列目以降にも値があります。");
    case csv::Refusal::CommaOrLineBreak:
        return QStringLiteral("値に『,』（コンマ）か改行が含まれています。");
    case csv::Refusal::BrokenCharacter:
        return QStringLiteral("値が２バイト文字の途中で終わっています。");
    }
    return {};
}

// Builds the message for refused rows: a heading, then one line per row with its line number and
// reason, at most `listed` rows, then a count of the rest. For example, 13 refused rows give 10
// row lines followed by "ほか 3 行".
QString refusalText(const std::vector<csv::RefusedRow>& refused)
{
    constexpr size_t listed = 10;
    QString text = QStringLiteral("次の行は登録できないため読み込みませんでした。");
    for (size_t index = 0; index < std::min(refused.size(), listed); ++index) {
        const csv::RefusedRow& row = refused[index];
        text += QLatin1Char('\n') + QStringLiteral("・%1行目：").arg(row.line) +
                refusalReason(row.reason);
    }
    if (refused.size() > listed)
        text += QLatin1Char('\n') + QStringLiteral("ほか %1 行").arg(refused.size() - listed);
    return text;
}

} // namespace

// The clear-text warning comes before the chooser. An empty path means the chooser was cancelled
// and nothing is written; a failing write is reported through `guarded`.
void TMainForm::saveCsv()
{
    tellCsvIsClearText(windows_);
    const QString path = chooseCsvToSave(windows_);
    if (path.isEmpty())
        return;
    guarded(windows_.platform.dialogs,
            [&] { saveWholeFile(path, csv::exportEntryLines(entries())); });
}

void TMainForm::loadCsv()
{
    auto& dialogs = windows_.platform.dialogs;
    // The first question is asked only when confirmActions is set, and any answer but Yes ends the
    // command.
    if (windows_.options.confirmActions &&
        dialogs.confirm(QStringLiteral(
            "CSVファイルを読み込みます。Excelなどで編集後に再読込ができます。実行しますか？"
            "但し、カラム数（列）は必ず８である事を確認して下さい。そうでなければ正式に表示されま"
            "せん。７でも構いません（最後に更新日がない場合）。")) != platform::Answer::Yes)
        return;
    // Yes appends to the list, No replaces it, and Cancel ends the command.
    const platform::Answer mode = dialogs.confirmWithCancel(
        QStringLiteral("現在のリストに追加しますか？\n"
                       "・はい→現在のリストに追加　　・いいえ→新規に作り直します"));
    if (mode == platform::Answer::Cancel)
        return;
    // "いいえ" replaces the list, but only with rows actually read: a cancelled
    // chooser or a file with nothing to take leaves the list as it is.
    const bool replace = mode == platform::Answer::No;
    const QString path = chooseCsvToOpen(windows_);
    if (path.isEmpty())
        return;
    // The file's existence is checked first, so a missing file gets this message instead of a
    // failure from the read inside `guarded`.
    if (!QFileInfo::exists(path)) {
        dialogs.error(QStringLiteral(
            "CSVファイル名が指定されていないか、指定されたファイルが存在しません。"));
        return;
    }
    guarded(dialogs, [&] {
        const QByteArray bytes = readWholeFile(path);
        // When appending, the set is seeded with every current title, so importEntries is given
        // the titles already in the list. When replacing, it starts empty because the old list is
        // going away.
        TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
        if (!replace) {
            taken.reserve(entries().size());
            for (const auto& item : entries().items())
                taken.insert(item.title(), 0);
        }
        csv::ImportResult result = csv::importEntries(bytes, taken);
        // A replace that yields no rows leaves the store untouched and only reports, adding the
        // refusals if there are any.
        if (replace && result.added.empty()) {
            QString text = QStringLiteral("読み込める行が1行もありませんでした。"
                                          "リストは変更していません。");
            if (!result.refused.empty())
                text += QLatin1Char('\n') + refusalText(result.refused);
            dialogs.message(text);
            return;
        }
        if (replace)
            entries().assign(std::move(result.added));
        else
            entries().appendItems(std::move(result.added));
        // The counter is refreshed after either change, and only then are the refused rows
        // reported.
        updateEntryCounter();
        if (!result.refused.empty())
            dialogs.message(refusalText(result.refused));
    });
}
