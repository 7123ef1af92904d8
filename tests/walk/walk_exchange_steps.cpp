/*
 * Steps that move data in and out of the program: importing its own CSV form, exporting that form,
 * importing another program's four-column export, and editing the editor's input defaults. Each
 * step writes the input file or types the text and triggers the menu action. It then predicts,
 * from the model's list (mine_) and settings, exactly which boxes the program must show and what
 * the list becomes, and compares that with the boxes recorded in boxes_. chooserPath_, set before
 * an action, is the file the chooser returns; empty stands for a cancelled chooser. Imported
 * entries get their ids through giveIdentities before they join mine_.
 */
#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"

#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace walk {

using platform::Answer;

namespace {

// These texts are compared whole against the recorded boxes, so any change to the program's
// wording makes these steps fail.
const QString loadQuestion = QStringLiteral(
    "confirm: CSVファイルを読み込みます。Excelなどで編集後に再読込ができます。実行しますか？"
    "但し、カラム数（列）は必ず８である事を確認して下さい。そうでなければ正式に表示されません。"
    "７でも構いません（最後に更新日がない場合）。");
const QString addQuestion =
    QStringLiteral("confirmWithCancel: 現在のリストに追加しますか？\n"
                   "・はい→現在のリストに追加　　・いいえ→新規に作り直します");
const QString clearTextNotice = QStringLiteral(
    "message: データファイルは暗号化していますが、CSVファイルは暗号化されずに、"
    "パスワードも含めて誰でも読める形で保存されます。保存したファイルの扱いに注意して下さい。");
const QString csvOpenBox = QStringLiteral("open: 開く");
const QString csvSaveBox = QStringLiteral("save: 名前を付けて保存");
const QString otherOpenBox = QStringLiteral("open: 他のソフトから読み込み");

// A character Shift-JIS has not got.
const QString notInShiftJis = QStringLiteral("한");

// The title keys of a list, the folded form in which duplicates are found.
QSet<QByteArray> titleKeysOf(const List& list)
{
    QSet<QByteArray> keys;
    for (const Entry& entry : list)
        keys.insert(titleKey(entry.title()));
    return keys;
}

// The message and error boxes of a step, as the dialogs showed them.
QStringList noticesIn(const QStringList& boxes)
{
    QStringList notices;
    for (const QString& box : boxes)
        if (box.startsWith(u"message: ") || box.startsWith(u"error: "))
            notices.append(box);
    return notices;
}

// Case changes are tried only on titles that pass this test, so they never touch bytes at or above
// 0x80.
bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An entry's fields as a row of the other program's file shows them, or
// nothing when one of them is not a text the walk makes.
std::optional<QStringList> textsOf(const Entry& entry)
{
    QStringList texts;
    for (const QByteArray& field : entry.fields) {
        const std::optional<QString> text = textOf(field);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

// The title the import made `title` from for an account of `login`, folded
// as titles are compared: without a number " (n)" at its end, then without
// " (<login>)".
QByteArray titleRoot(const QByteArray& title, const QByteArray& login)
{
    // Example: "mail (bob) (2)" for the login "bob" loses " (2)" and then " (bob)", leaving
    // "mail", the same root as the plain title, so a renamed copy still counts as the same
    // account.
    QByteArray key = titleKey(title);
    static const QRegularExpression number(QStringLiteral(" \\([0-9]+\\)$"));
    key = QString::fromLatin1(key).remove(number).toLatin1();
    const QByteArray made = " (" + login.toLower() + ")";
    if (!login.isEmpty() && key.endsWith(made))
        key.chop(made.size());
    return key;
}

// A value of a comma-separated file, in double quotes where it needs them.
QString csvValue(const QString& value)
{
    // Example: a"b becomes "a""b" and x,y becomes "x,y"; any other value is written as it is.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

// Entries brought in arrive with id 0. Each one takes the id of an entry in read_ that is held
// neither by `kept` nor by an earlier loan. The first pass matches on the whole line and the
// second on the title key, so an exact match is never taken away by a looser one. Entries still
// without an id then get fresh numbers from nextId_.
void Walker::giveIdentities(List& brought, const List& kept)
{
    QSet<int> taken;
    for (const Entry& entry : kept)
        taken.insert(entry.id);
    const auto lend = [&](Entry& entry, auto matches) {
        for (const Entry& before : read_) {
            if (!taken.contains(before.id) && matches(before)) {
                entry.id = before.id;
                taken.insert(before.id);
                return;
            }
        }
    };
    for (Entry& entry : brought)
        lend(entry, [&](const Entry& before) { return before.line() == entry.line(); });
    for (Entry& entry : brought)
        if (entry.id == 0)
            lend(entry, [&](const Entry& before) {
                return titleKey(before.title()) == titleKey(entry.title());
            });
    for (Entry& entry : brought)
        if (entry.id == 0)
            entry.id = nextId_++;
}

// Replacing empties the list first, so every id in read_ is free to lend; the brought entries go
// after the kept ones, in file order.
void Walker::takeImported(List brought, bool replace)
{
    if (replace)
        mine_.clear();
    giveIdentities(brought, mine_);
    mine_.insert(mine_.end(), brought.begin(), brought.end());
}

void Walker::importCsv()
{
    // The file: a few lines of the program's own form, each with what the
    // import makes of it.
    struct Line {
        QList<QByteArray> values; // the eight values as the import reads them
        QString refusal;          // why the import takes the line in no form
    };
    QList<Line> lines;
    QByteArray file;
    QStringList fileLines;
    QSet<QByteArray> fileKeys;
    // A title whose key this file has not used yet.
    const auto freshInFile = [&] {
        QByteArray title;
        do
            title = freshTitle();
        while (fileKeys.contains(titleKey(title)));
        return title;
    };
    const int count = 1 + below(5);
    for (int index = 0; index < count; ++index) {
        Line line;
        // Eight values in the program's column order. Logins, mails and genres go through sjisOf,
        // so values[] holds the bytes the model compares.
        line.values = {QByteArray(),
                       *sjisOf(pick(logins)),
                       "i" + QByteArray::number(rng_() % 100000),
                       chance(50) ? QByteArray("https://csv.example/") : QByteArray(),
                       *sjisOf(pick(mails)),
                       *sjisOf(pick(genres)),
                       "2023/12/0" + QByteArray::number(1 + below(9)),
                       chance(50) ? QByteArray("2024/01/15") : QByteArray()};
        QList<QByteArray> written;
        // The roll picks the line's shape by ranges of 0..99. A branch whose material is missing
        // (an empty list, or no earlier accepted line with a title) passes the roll on to the next
        // range. For example, 10 with an empty list and no such earlier line becomes a line
        // without a title.
        const int kind = below(100);
        QList<const Line*> earlier;
        // Only lines the import will accept, and that have a title, can be copied as duplicates
        // within the file.
        for (const Line& before : lines)
            if (before.refusal.isEmpty() && !before.values[0].isEmpty())
                earlier.append(&before);
        if (kind < 22 && !mine_.empty()) {
            // A title the list holds, in other letters' case or between blanks.
            const QByteArray title = mine_[below(int(mine_.size()))].title();
            line.values[0] = title;
            written = line.values;
            // values[0] is what the import should read: upper case replaces both values[0] and the
            // written text, while the blanks appear only in the written text, and the model
            // expects the title without them.
            if (isAscii(title) && chance(40))
                line.values[0] = written[0] = title.toUpper();
            else if (chance(30))
                written[0] = "  " + title + " ";
        } else if (kind < 36 && !earlier.isEmpty()) {
            // A title of an earlier line of the file.
            const QByteArray title = earlier[below(int(earlier.size()))]->values[0];
            line.values[0] = isAscii(title) && chance(50) ? title.toLower() : title;
            written = line.values;
        } else if (kind < 43) {
            written = line.values; // no title: not taken
        } else if (kind < 50) {
            // A value cut in the middle of a double-byte character.
            line.values[0] = freshInFile();
            written = line.values;
            written[2] += '\x82';
            line.refusal = QStringLiteral("値が２バイト文字の途中で終わっています。");
        } else if (kind < 57) {
            line.values[0] = freshInFile();
            written = line.values;
            // The quotes keep the comma inside the value, so the file still reads, but an entry
            // cannot hold the comma and the line is refused.
            written[1] = "\"" + written[1] + ",x\"";
            line.refusal = QStringLiteral("値に『,』（コンマ）か改行が含まれています。");
        } else if (kind < 62) {
            line.values[0] = freshInFile();
            written = line.values;
            written << "ninth";
            line.refusal = QStringLiteral("９列目以降にも値があります。");
        } else {
            line.values[0] = freshInFile();
            written = line.values;
        }
        // Only accepted lines get quotes, and the quotes must change nothing that the import
        // reads.
        if (line.refusal.isEmpty() && chance(15))
            written[1] = "\"" + written[1] + "\""; // quoted, as spreadsheets may
        // Titles of refused lines go into fileKeys too, so later fresh titles never repeat them.
        fileKeys.insert(titleKey(line.values[0]));
        QByteArray text = written.join(',');
        // Only an eight-value line with an empty last value may lose its final comma, which leaves
        // seven values.
        if (written.size() == 8 && written[7].isEmpty() && chance(30))
            text.chop(1); // seven values, as a spreadsheet saves an empty last column
        // A single file mixes CRLF and LF line ends.
        file += text + (chance(70) ? "\r\n" : "\n");
        // Readable: a cut character as its lone byte in hex.
        fileLines.append(textOf(text).value_or(shown(text.left(text.lastIndexOf('\x82'))) +
                                               QStringLiteral("<82>") +
                                               shown(text.mid(text.lastIndexOf('\x82') + 1))));
        lines.append(line);
    }
    writeWorldFile(QStringLiteral("import.csv"), file);
    const bool choose = chance(90);
    // Nine times in ten the chooser returns the file; otherwise it acts as cancelled.
    chooserPath_ = choose ? folder_->file(QStringLiteral("import.csv")) : QString();
    main()->action(QStringLiteral("CSV2"))->trigger();
    line_ = QStringLiteral("%1: %2").arg(choose ? QStringLiteral("import.csv")
                                                : QStringLiteral("(chooser cancelled)"),
                                         fileLines.join(QStringLiteral(" / ")));

    // If the load question was asked and not answered Yes, the step ends without checks.
    if (asked(loadQuestion) && !answered(loadQuestion, Answer::Yes))
        return;
    // The add-or-replace question is required even when the chooser is cancelled, so it comes
    // before the chooser here.
    if (!asked(addQuestion))
        return fail(QStringLiteral("csv import"), QStringLiteral("no add-or-replace question"));
    if (answered(addQuestion, Answer::Cancel))
        return;
    if (!asked(csvOpenBox))
        return fail(QStringLiteral("csv import"), QStringLiteral("no file chooser"));
    if (!choose) {
        if (!noticesIn(boxes_).isEmpty())
            fail(QStringLiteral("csv import"),
                 QStringLiteral("a cancelled chooser told %1").arg(noticesIn(boxes_).join(u" ")));
        return;
    }
    // Answering No to the add question means replacing the list.
    const bool replace = answered(addQuestion, Answer::No);

    // Rows with a title the list (when adding) or an earlier row holds are
    // skipped without a word; rows an entry cannot hold are refused and listed.
    QSet<QByteArray> taken = replace ? QSet<QByteArray>{} : titleKeysOf(mine_);
    List brought;
    QStringList refused;
    // Refusals carry 1-based line numbers, since this file has no header line.
    for (int index = 0; index < int(lines.size()); ++index) {
        const Line& line = lines[index];
        if (!line.refusal.isEmpty()) {
            refused.append(QStringLiteral("・%1行目：%2").arg(index + 1).arg(line.refusal));
            continue;
        }
        const QByteArray key = titleKey(line.values[0]);
        // A line with no title or a taken title is skipped without a notice, so the first line
        // with a given key wins.
        if (key.isEmpty() || taken.contains(key))
            continue;
        taken.insert(key);
        brought.push_back(Entry{0, line.values});
    }
    const QString refusedText =
        refused.isEmpty() ? QString()
                          : QStringLiteral("次の行は登録できないため読み込みませんでした。\n") +
                                refused.join(QLatin1Char('\n'));
    QStringList expected;
    // Replacing with nothing readable keeps the list and says so, with any refusals appended to
    // that same notice. Otherwise refusals get a notice of their own, and a clean import shows
    // none.
    if (replace && brought.empty())
        expected.append(
            QStringLiteral(
                "message: 読み込める行が1行もありませんでした。リストは変更していません。") +
            (refusedText.isEmpty() ? QString() : QLatin1Char('\n') + refusedText));
    else if (!refusedText.isEmpty())
        expected.append(QStringLiteral("message: ") + refusedText);
    if (noticesIn(boxes_) != expected)
        fail(QStringLiteral("csv import"),
             QStringLiteral("the program told\n  %1\nthe model expects\n  %2")
                 .arg(noticesIn(boxes_).join(QStringLiteral("\n  ")),
                      expected.join(QStringLiteral("\n  "))));
    if (replace && brought.empty())
        return; // the list stays as it was
    takeImported(brought, replace);
}

void Walker::exportCsv()
{
    const QString path = folder_->file(QStringLiteral("export.csv"));
    if (chance(50))
        QFile::remove(path); // gone since the last export, or replaced by this one
    // The bytes before the action, empty when no file is there, are what a cancelled chooser must
    // leave in place.
    const QByteArray before = folder_->read(QStringLiteral("export.csv"));
    const bool choose = chance(85);
    chooserPath_ = choose ? path : QString();
    main()->action(QStringLiteral("CSV1"))->trigger();
    line_ = choose ? QStringLiteral("export.csv") : QStringLiteral("(chooser cancelled)");

    // While encryption is on, the first CSV save of a run says it is clear text,
    // before the file is chosen.
    const bool noticeDue = options_.encryption && !clearCsvTold_;
    // The notice is marked as told even when the chooser is then cancelled, because it comes
    // before the choice.
    if (noticeDue)
        clearCsvTold_ = true;
    const QStringList expected = noticeDue ? QStringList{clearTextNotice} : QStringList{};
    if (noticesIn(boxes_) != expected)
        fail(QStringLiteral("csv export"),
             QStringLiteral("the program told\n  %1\nwith encryption %2, told before: %3")
                 .arg(noticesIn(boxes_).join(QStringLiteral("\n  ")),
                      options_.encryption ? QStringLiteral("on") : QStringLiteral("off"),
                      noticeDue ? QStringLiteral("no") : QStringLiteral("yes or no need")));
    if (!asked(csvSaveBox))
        return fail(QStringLiteral("csv export"), QStringLiteral("no file chooser"));
    const auto chooser = std::find_if(boxes_.begin(), boxes_.end(), [](const QString& box) {
        return box.startsWith(csvSaveBox);
    });
    // The notice's place among the recorded boxes must come before that of the chooser, which is
    // found by its prefix.
    if (noticeDue && boxes_.indexOf(clearTextNotice) > chooser - boxes_.begin())
        fail(QStringLiteral("csv export"), QStringLiteral("the notice came after the chooser"));
    if (!choose) {
        if (folder_->read(QStringLiteral("export.csv")) != before)
            fail(QStringLiteral("csv export"), QStringLiteral("a cancelled chooser wrote a file"));
        return;
    }
    // The expected file holds each entry's line in list order, each one ended by CRLF, with no
    // header.
    QByteArray lines;
    for (const Entry& entry : mine_)
        lines += entry.line() + "\r\n";
    const QByteArray written = folder_->read(QStringLiteral("export.csv"));
    if (written != lines)
        fail(QStringLiteral("csv export"),
             QStringLiteral("the file holds\n  %1\nthe model\n  %2")
                 .arg(shown(written).replace(QStringLiteral("\r\n"), QStringLiteral("\n  ")),
                      shown(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n  "))));
    // The permissions must be exactly the owner's and user's read and write flags as Qt reports
    // them; any group or other flag fails the check.
    if (QFileInfo(path).permissions() !=
        (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser))
        fail(QStringLiteral("files private"), QStringLiteral("export.csv is not 0600"));
}

void Walker::importFromOtherProgram()
{
    // A Chrome / Edge export: name, url, username, password.
    struct Row {
        QString name, url, login, password;
        QString refusal; // the field and why, for a row no entry can hold
    };
    QList<Row> rows;
    const int count = 1 + below(5);
    QSet<QByteArray> fileKeys;
    const auto freshName = [&] {
        QByteArray title;
        do
            title = freshTitle();
        while (fileKeys.contains(titleKey(title)));
        return shown(title);
    };
    for (int index = 0; index < count; ++index) {
        // A default row has a numbered address, a login that is sometimes a mail address and a
        // fresh password; its name is filled in below.
        Row row{QString(), QStringLiteral("https://n%1.example/").arg(below(1000)),
                chance(20) ? QStringLiteral("dave@x.jp") : pick(logins),
                QStringLiteral("e%1").arg(rng_() % 100000), QString()};
        QList<const Row*> earlier;
        for (const Row& before : rows)
            if (before.refusal.isEmpty())
                earlier.append(&before);
        // A list entry to copy from, unless one of its fields is not a text the walk makes;
        // without one, the first two shapes are passed over.
        std::optional<QStringList> holder;
        if (!mine_.empty())
            holder = textsOf(mine_[below(int(mine_.size()))]);
        const int kind = below(100);
        // The holder's fields come in list order (title, login, password, address) and are placed
        // into the file's order (name, url, username, password).
        if (kind < 18 && holder) {
            // An account the list holds: the same one, skipped when adding.
            row = Row{(*holder)[0], (*holder)[3], (*holder)[1], (*holder)[2], QString()};
            if (isAscii(row.name.toLatin1()) && chance(40))
                row.name = row.name.toUpper();
        } else if (kind < 34 && holder) {
            // Another account under a title the list holds: renamed.
            row.name = (*holder)[0];
        } else if (kind < 46 && !earlier.isEmpty()) {
            // A title of an earlier row, the same account or another one.
            const Row& twin = *earlier[below(int(earlier.size()))];
            // Half the time the whole earlier row is copied, which makes a duplicate that gets
            // skipped; otherwise only its name is taken, which makes a new account that gets
            // renamed.
            if (chance(50))
                row = Row{twin.name, twin.url, twin.login, twin.password, QString()};
            row.name = twin.name;
        } else if (kind < 54) {
            // No name: the title is the address's host.
            QString host;
            do
                host = QStringLiteral("h%1.example").arg(below(1000));
            while (fileKeys.contains(host.toLatin1()) || titleTaken(host.toLatin1()));
            row.url = QStringLiteral("https://%1/login").arg(host);
        } else if (kind < 62) {
            row.name = freshName();
            row.login = notInShiftJis + row.login;
            row.refusal =
                QStringLiteral("ログイン名に Shift-JIS にない文字「%1」が含まれています。")
                    .arg(notInShiftJis);
        } else if (kind < 69) {
            row.name = freshName();
            // csvValue quotes the password, so the file still reads; only the entry's rule against
            // commas refuses the row.
            row.password += QStringLiteral(",x");
            row.refusal = QStringLiteral("パスワードに『,』（コンマ）か改行が含まれています。");
        } else {
            row.name = freshName();
        }
        // A row without a name is titled by its address's host.
        const QString title = row.name.isEmpty() ? QUrl(row.url).host() : row.name;
        // Titles without a Shift-JIS form are keyed by their UTF-8 bytes instead.
        fileKeys.insert(titleKey(sjisOf(title).value_or(title.toUtf8())));
        rows.append(row);
    }
    QString text = QStringLiteral("name,url,username,password\r\n");
    for (const Row& row : rows)
        text += QStringList{csvValue(row.name), csvValue(row.url), csvValue(row.login),
                            csvValue(row.password)}
                    .join(QLatin1Char(',')) +
                QStringLiteral("\r\n");
    writeWorldFile(QStringLiteral("chrome.csv"), text.toUtf8());
    const bool choose = chance(90);
    chooserPath_ = choose ? folder_->file(QStringLiteral("chrome.csv")) : QString();
    main()->action(QStringLiteral("Import1"))->trigger();
    // The readable line lists the data rows only; mid(1) drops the header.
    line_ = QStringLiteral("%1: %2").arg(
        choose ? QStringLiteral("chrome.csv") : QStringLiteral("(chooser cancelled)"),
        text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1).join(QStringLiteral(" / ")));
    if (!asked(otherOpenBox))
        return fail(QStringLiteral("import from other program"), QStringLiteral("no chooser"));
    // Here the chooser comes first: a cancelled chooser, or Cancel to the question that follows
    // it, shows no notice at all.
    if (!choose || answered(addQuestion, Answer::Cancel)) {
        if (!noticesIn(boxes_).isEmpty())
            fail(QStringLiteral("import from other program"),
                 QStringLiteral("nothing imported, yet told %1").arg(noticesIn(boxes_).join(u" ")));
        return;
    }
    if (!asked(addQuestion))
        return fail(QStringLiteral("import from other program"),
                    QStringLiteral("no add-or-replace question"));
    // As in the CSV import, No means replacing the list.
    const bool replace = answered(addQuestion, Answer::No);

    // Titles are unique. An account the list (when adding) or an earlier row
    // holds, under the row's title or one made from it, is skipped, so that
    // a file imported twice adds nothing; another account under a taken title
    // gets one of its own: "<title> (<login>)", then " (2)", " (3)", ...
    struct Holder {
        QByteArray title, login, password, url;
    };
    std::vector<Holder> holders;
    QSet<QByteArray> taken;
    // Every kept or imported account is held, so later rows are compared against earlier rows as
    // well as against the list.
    const auto hold = [&](const Holder& holder) {
        holders.push_back(holder);
        taken.insert(titleKey(holder.title));
    };
    // When replacing, the old list neither blocks titles nor counts as holding duplicates.
    if (!replace)
        for (const Entry& entry : mine_)
            hold(Holder{entry.title(), entry.fields[1], entry.fields[2], entry.fields[3]});
    static const QRegularExpression mailLike(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    List brought;
    QStringList renamed, duplicates, refused;
    int mailFromLogin = 0;
    for (int index = 0; index < int(rows.size()); ++index) {
        const Row& row = rows[index];
        const QString title = row.name.isEmpty() ? QUrl(row.url).host() : row.name;
        const QString lineName = QStringLiteral("%1行目「%2」").arg(index + 2).arg(title);
        if (!row.refusal.isEmpty()) {
            refused.append(lineName + QStringLiteral("：") + row.refusal);
            continue;
        }
        QByteArray given = *sjisOf(title);
        const QByteArray login = *sjisOf(row.login);
        const QByteArray password = *sjisOf(row.password);
        const QByteArray url = *sjisOf(row.url);
        const QByteArray root = titleRoot(given, login);
        // A duplicate needs the same login, password and address, and the same title root.
        // Example: the list holds "shop (ann)" for ann, and a row "shop" for ann with the same
        // password and address has the root "shop" both ways, so it is skipped.
        if (std::any_of(holders.begin(), holders.end(), [&](const Holder& holder) {
                return holder.login == login && holder.password == password && holder.url == url &&
                       titleRoot(holder.title, login) == root;
            })) {
            duplicates.append(lineName);
            continue;
        }
        if (taken.contains(titleKey(given))) {
            // Example: "shop" is taken and the login is "ann", so the first try is "shop (ann)",
            // then "shop (ann) (2)", then "(3)". With no login, the tries are "shop (2)", then
            // "shop (3)", because n + 1 is used there.
            const QByteArray base = login.isEmpty() ? given : given + " (" + login + ")";
            QByteArray candidate = login.isEmpty() ? base + " (2)" : base;
            for (int n = 2; taken.contains(titleKey(candidate)); ++n)
                candidate = base + " (" + QByteArray::number(login.isEmpty() ? n + 1 : n) + ")";
            given = candidate;
            renamed.append(lineName + QStringLiteral("→「%1」").arg(shown(given)));
        }
        // A login that looks like a mail address is also stored as the mail field, and counted for
        // the summary line.
        const bool mail = mailLike.match(row.login).hasMatch();
        if (mail)
            ++mailFromLogin;
        hold(Holder{given, login, password, url});
        // The eight fields are title, login, password, address, mail, an empty genre, `today`, and
        // an empty last field.
        brought.push_back(
            Entry{0, {given, login, password, url, mail ? login : QByteArray(), "", today, ""}});
    }
    const bool listKept = replace && brought.empty();
    // One summary box always comes, with the count even when it is zero; replacing with nothing
    // adds that the list is unchanged.
    QString summary = QStringLiteral("message: Chrome / Edge の形式として %1 件を読み込みました。")
                          .arg(brought.size());
    if (listKept)
        summary += QStringLiteral("今のリストはそのままです。");
    if (mailFromLogin > 0)
        summary += QStringLiteral(
                       "\n・ログイン名がメールアドレスの %1 件は、メールアドレスにも入れました。")
                       .arg(mailFromLogin);
    // Each non-empty section starts on a new line, with each item on a line of its own indented by
    // a full-width space, in the order renamed, duplicates, refused.
    const auto section = [&](const QString& head, const QStringList& items) {
        if (!items.isEmpty())
            summary += QLatin1Char('\n') + head + QStringLiteral("\n　") +
                       items.join(QStringLiteral("\n　"));
    };
    section(QStringLiteral("・次の行は登録名が既にあるため、別の登録名で読み込みました。"),
            renamed);
    section(QStringLiteral("・次の行は同じ登録が既にあるため読み込みませんでした。"), duplicates);
    section(QStringLiteral("・次の行は登録できないため読み込みませんでした。"), refused);
    if (noticesIn(boxes_) != QStringList{summary})
        fail(QStringLiteral("import from other program"),
             QStringLiteral("the program told\n  %1\nthe model expects\n  %2")
                 .arg(noticesIn(boxes_).join(QStringLiteral("\n  ")), summary));
    if (!listKept)
        takeImported(brought, replace);
}

void Walker::changeInputDefaults()
{
    main()->action(QStringLiteral("default1"))->trigger();
    Tdefault* window = run_->windows().defaults;
    if (!window->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the input defaults did not open"));
    // mineDefaults_ holds the four defaults joined by commas, in the window's field order: login,
    // password, mail, genre.
    const QList<QByteArray> before = mineDefaults_.split(',');
    const QList<QWidget*> fields{window->loginCombo()->lineEdit(), window->passwordEdit(),
                                 window->mailCombo()->lineEdit(), window->genreCombo()->lineEdit()};
    const QStringList captions{QStringLiteral("ログイン名"), QStringLiteral("パスワード"),
                               QStringLiteral("メールアドレス"), QStringLiteral("ジャンル")};
    QStringList shownNow;
    for (QWidget* field : fields)
        shownNow.append(static_cast<QLineEdit*>(field)->text());
    QStringList expectedNow;
    for (const QByteArray& part : before)
        expectedNow.append(shown(part));
    if (shownNow != expectedNow)
        return fail(QStringLiteral("input defaults"),
                    QStringLiteral("the window shows 「%1」, the model holds 「%2」")
                        .arg(shownNow.join(u','), expectedNow.join(u',')));

    QList<QByteArray> typed = before;
    QStringList typedTexts = expectedNow;
    QString refusal;
    int badField = -1;
    QString goodText;
    // Each field is typed into with even odds, and at most one of them gets a text the window must
    // refuse: either a comma or a character without a Shift-JIS form.
    for (int field = 0; field < 4; ++field) {
        if (!chance(50))
            continue;
        const QStringList& choices = field == 0 ? logins : field == 2 ? mails : genres;
        QString text = field == 1 ? QStringLiteral("d%1").arg(rng_() % 10000) : pick(choices);
        bool foreign = false;
        if (refusal.isEmpty() && chance(8)) {
            text += QStringLiteral(",x");
            refusal = QStringLiteral("message: 『,』（コンマ）は使用できません。");
        } else if (refusal.isEmpty() && chance(8)) {
            foreign = true;
            refusal =
                QStringLiteral("message: 『%1』の欄にShift-JISで表せない文字「%2」があります。"
                               "この文字は使えません。")
                    .arg(captions[field], notInShiftJis);
        }
        // goodText is the bad field's text before any comma and before the foreign character is
        // added; it is what later gets typed over that field.
        if (!refusal.isEmpty() && badField < 0) {
            badField = field;
            goodText = text.section(u',', 0, 0);
        }
        auto* edit = static_cast<QLineEdit*>(fields[field]);
        typeInto(edit, text);
        // Every edit is a default in effect at once, so the vault changed
        // (and its journal with it) even when ｷｬﾝｾﾙ puts the old text back.
        if (!before[field].isEmpty() || !text.isEmpty())
            changedSinceStart_ = true;
        if (foreign) {
            // As an input method commits it.
            QInputMethodEvent committing;
            committing.setCommitString(notInShiftJis);
            QCoreApplication::sendEvent(edit, &committing);
            text += notInShiftJis;
        }
        typedTexts[field] = text;
        // A text without a Shift-JIS form is held here as empty bytes; on a confirm, goodText
        // replaces it, and a cancel discards `typed` altogether.
        typed[field] = sjisOf(text).value_or(QByteArray());
    }
    // 0–5 clicks 決定, 6 presses Enter, 7–8 clicks ｷｬﾝｾﾙ and 9 presses Esc, so seven rolls in ten
    // confirm.
    const int ending = below(10);
    const bool confirm = ending < 7;
    line_ = QStringLiteral("「%1」 %2")
                .arg(typedTexts.join(u','), ending < 6   ? QStringLiteral("決定")
                                            : ending < 7 ? QStringLiteral("Enter")
                                            : ending < 9 ? QStringLiteral("ｷｬﾝｾﾙ")
                                                         : QStringLiteral("Esc"));
    if (ending == 6)
        QTest::keyClick(fields[3], Qt::Key_Return);
    else if (ending == 9)
        QTest::keyClick(fields[3], Qt::Key_Escape);
    else
        QTest::mouseClick(window->findChild<QToolButton*>(confirm ? QStringLiteral("ToolButton1")
                                                                  : QStringLiteral("ToolButton2")),
                          Qt::LeftButton);
    // A confirm with a bad text expects the refusal once; trying ｷｬﾝｾﾙ afterwards expects it a
    // second time.
    QStringList expected = confirm && !refusal.isEmpty() ? QStringList{refusal} : QStringList{};
    if (confirm && !refusal.isEmpty()) {
        // The window stays open with the text it cannot store, and 決定 made
        // that text the one ｷｬﾝｾﾙ puts back: only removing it lets it close.
        if (!window->isVisible())
            return fail(QStringLiteral("input defaults"),
                        QStringLiteral("closed with a text it cannot store"));
        if (chance(50)) {
            line_ += QStringLiteral(", ｷｬﾝｾﾙ");
            QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("ToolButton2")),
                              Qt::LeftButton);
            expected.append(refusal);
            if (!window->isVisible())
                return fail(QStringLiteral("input defaults"),
                            QStringLiteral("ｷｬﾝｾﾙ closed it with a text it cannot store"));
        }
        typeInto(static_cast<QLineEdit*>(fields[badField]), goodText);
        typedTexts[badField] = goodText;
        typed[badField] = *sjisOf(goodText);
        line_ += QStringLiteral(", 「%1」 typed over, 決定").arg(goodText);
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("ToolButton1")),
                          Qt::LeftButton);
    }
    if (noticesIn(boxes_) != expected)
        fail(QStringLiteral("input defaults"),
             QStringLiteral("the program told\n  %1\nthe model expects\n  %2")
                 .arg(noticesIn(boxes_).join(QStringLiteral("\n  ")),
                      expected.join(QStringLiteral("\n  "))));
    // ｷｬﾝｾﾙ and Esc leave the model's defaults as they were.
    if (confirm)
        mineDefaults_ = typed.join(',');
    if (window->isVisible())
        return fail(QStringLiteral("input defaults"), QStringLiteral("the window stayed open"));
    // Six times in ten the new defaults are then checked by opening a new entry.
    if (chance(60))
        addWithDefaults();
}

void Walker::addWithDefaults()
{
    // The editor for a new entry must start with the current login, password, mail and genre
    // defaults.
    main()->action(QStringLiteral("new1"))->trigger();
    TEditing* editor = run_->windows().editing;
    if (!editor->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the editor did not open"));
    const QList<QByteArray> defaults = mineDefaults_.split(',');
    const QStringList seen{editor->loginCombo()->currentText(), editor->passwordEdit()->text(),
                           editor->mailCombo()->currentText(), editor->genreCombo()->currentText()};
    QStringList expected;
    for (const QByteArray& part : defaults)
        expected.append(shown(part));
    if (seen != expected)
        fail(QStringLiteral("input defaults"),
             QStringLiteral("a new entry starts with 「%1」, the defaults are 「%2」")
                 .arg(seen.join(u','), expected.join(u',')));
    const bool store = chance(60);
    const QByteArray title = freshTitle();
    line_ += QStringLiteral("; new entry 『%1』 with the defaults %2")
                 .arg(shown(title), store ? QStringLiteral("決定") : QStringLiteral("キャンセル"));
    typeInto(editor->titleEdit(), shown(title));
    // The first tool button stores and the second cancels, as in the defaults window.
    clickTool(store ? "ToolButton1" : "ToolButton2");
    // The stored entry places the defaults in the list's field order and leaves the address empty;
    // an id is used up only when the entry is stored.
    if (store)
        mine_.push_back(Entry{
            nextId_++, {title, defaults[0], defaults[1], "", defaults[2], defaults[3], today, ""}});
    if (editor->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the editor stayed open"));
}

} // namespace walk
