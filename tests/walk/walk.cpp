#include "walk.h"

#include "fixtures.h"

#include "app/program_lock.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

#ifndef TOVALUNE_DATA_KEY_TEXT
#error "the data file's key text is given by the build"
#endif

namespace walk {

namespace {

using platform::Answer;

const QByteArray keyText = TOVALUNE_DATA_KEY_TEXT;
const QByteArray defaultsLine = "wL,wP,wM,wG";
// The fake clock's day, as the program dates what it stores.
const QByteArray today = "2024/03/05";
const QByteArray otherPcDay = "2024/03/04";

// No value is the start of another, so that the combo boxes' completion never
// turns what the walk types into something else.
const QStringList logins{"alice", "bob", "carol", "mallory"};
const QStringList mails{"a@x.jp", "bob@y.jp", "c@z.jp"};
const QStringList genres{"web", "bank", QStringLiteral("買い物")};
const QStringList titleWords{
    "Google", "Amazon", "GitHub", QStringLiteral("銀行"), QStringLiteral("メール"),
    "Yahoo",  "Slack",  "Zoom"};

const QString restoreQuestion =
    QStringLiteral("confirm: 前回、保存されずに終了した変更があります。復元しますか？");
const QString shutdownQuestion =
    QStringLiteral("confirmWithCancel: 現在のデータを保存してから終了しますか？");

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Yes:
        return QStringLiteral("はい");
    case Answer::No:
        return QStringLiteral("いいえ");
    case Answer::Cancel:
        return QStringLiteral("キャンセル");
    }
    return {};
}

QString stepName(StepKind kind)
{
    switch (kind) {
    case StepKind::Add:
        return QStringLiteral("add");
    case StepKind::Change:
        return QStringLiteral("change");
    case StepKind::Delete:
        return QStringLiteral("delete");
    case StepKind::Move:
        return QStringLiteral("move");
    case StepKind::Search:
        return QStringLiteral("search");
    case StepKind::Reload:
        return QStringLiteral("reload");
    case StepKind::DiscardAll:
        return QStringLiteral("discard all");
    case StepKind::Shutdown:
        return QStringLiteral("shutdown");
    case StepKind::Crash:
        return QStringLiteral("crash");
    case StepKind::OtherPc:
        return QStringLiteral("other PC");
    case StepKind::Symlink:
        return QStringLiteral("symlink");
    case StepKind::Clock:
        return QStringLiteral("clock");
    case StepKind::Password:
        return QStringLiteral("start-up password");
    case StepKind::Encrypt:
        return QStringLiteral("encryption");
    case StepKind::Lock:
        return QStringLiteral("lock");
    case StepKind::Copy:
        return QStringLiteral("copy");
    case StepKind::Batch:
        return QStringLiteral("batch list");
    }
    return {};
}

QString shown(const QByteArray& bytes)
{
    return textOf(bytes).value_or(QString::fromLatin1(bytes.toHex()));
}

QStringList sortedLines(QList<QByteArray> lines)
{
    std::sort(lines.begin(), lines.end());
    QStringList out;
    for (const QByteArray& line : lines)
        out.append(shown(line));
    return out;
}

QList<QByteArray> linesOf(const List& list)
{
    QList<QByteArray> lines;
    for (const Entry& entry : list)
        lines.append(entry.line());
    return lines;
}

// Types `text` into a line edit as a user does: the old text selected and
// typed over, ASCII as key presses, Japanese as the input method commits it.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QString ascii;
    const auto flushAscii = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(edit, ascii);
        ascii.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        bool word = false;
        for (const Word& japanese : japaneseWords()) {
            if (QStringView(text).mid(i).startsWith(japanese.text)) {
                flushAscii();
                QInputMethodEvent composing(japanese.text, {});
                QCoreApplication::sendEvent(edit, &composing);
                QInputMethodEvent committing;
                committing.setCommitString(japanese.text);
                QCoreApplication::sendEvent(edit, &committing);
                i += japanese.text.size();
                word = true;
                break;
            }
        }
        if (!word)
            ascii += text[i++];
    }
    flushAscii();
}

class Walker {
public:
    explicit Walker(const QSet<KnownOpen>& leftOut) : leftOut_(leftOut) {}
    ~Walker();

    std::optional<Failure> run(const std::vector<Step>& steps);

private:
    // The model: the data file, what the running program read, the list it
    // should show, and a journal a crash left.
    struct Journal {
        List base;
        List mine;
        QByteArray basePassword;
        QByteArray minePassword;
    };
    List disk_;
    List read_;
    List mine_;
    QByteArray diskPassword_;
    QByteArray readPassword_;
    QByteArray minePassword_;
    // The encryption switch as the options window last confirmed it, and
    // whether the data file on disk is encrypted as the program wrote it.
    bool encryptionOn_ = false;
    bool diskEncrypted_ = false;
    QSet<QString> backupsBeforeEncryption_;
    // A merge placed entries where the model cannot see (saved encrypted, or
    // made at a journal restore): the next list shown gives their order.
    enum class UnseenOrder {
        None,
        OfMerge,    // a restore merged: this side's list
        OfDataFile, // an encrypted save of a merge: the data file too
    };
    UnseenOrder orderUnknown_ = UnseenOrder::None;
    // The program's last copy to the clipboard.
    QString lastCopy_;
    std::optional<Journal> journal_;
    bool changedSinceStart_ = false;
    bool symlinked_ = false;
    int nextId_ = 1;

    // The program and the step under way.
    QSet<KnownOpen> leftOut_;
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<ProgramRun> run_;
    std::mt19937_64 rng_;
    QStringList boxes_;
    QString typedSearch_;
    QString line_;
    std::optional<Failure> failure_;

    int below(int n) { return n <= 0 ? 0 : int(rng_() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const QList<T>& list) { return list[below(list.size())]; }

    void fail(const QString& check, const QString& detail)
    {
        if (!failure_)
            failure_ = Failure{-1, check, detail, {}};
    }
    bool running() const { return run_ != nullptr; }
    TMainForm* main() const;

    void prepareFolder();
    void answer(platform::FakeDialogs& dialogs, const QString& box);
    bool answered(const QString& box, Answer answer) const;
    bool asked(const QString& box) const;

    void start();
    // Starts the program; the start as a readable line.
    QString startLogged();
    void end();
    void doStep(const Step& step);
    void addEntry();
    void changeEntry();
    void deleteEntry();
    void moveEntry();
    void search();
    void reload();
    void discardAll();
    void shutdown();
    void crash();
    void otherPc();
    void symlink();
    void changePassword();
    // Whether the options window may not be cancelled now (a move left out).
    bool mayNotCancelOptions() const
    {
        return diskEncrypted_ && leftOut_.contains(KnownOpen::OptionsCancelledOverEncryptedFile);
    }
    void switchEncryption();
    void lockAndUnlock();
    void copyPassword();
    void editBatchList();
    // Types into the login window's field, a key press for each character,
    // and Enter.
    void typeLogin(const QByteArray& password);
    void checkLocked();
    void checkNoSecretsIn(const QString& file);

    QByteArray freshTitle();
    bool titleTaken(const QByteArray& title) const;
    bool clickRow(int row);
    void clickTool(const char* name);
    void writeWorldFile(const QString& relative, const QByteArray& bytes);

    void checkAfterStep();
    void checkList();
    void checkFiles();
    void checkDataFile(bool merged);
};

Walker::~Walker()
{
    run_.reset();
    takeDialogProblems();
}

TMainForm* Walker::main() const
{
    return run_->windows().mainForm;
}

void Walker::prepareFolder()
{
    folder_ = std::make_unique<WorkFolder>();
    QDir().mkpath(folder_->file(QStringLiteral("data")));
    QFile::setPermissions(folder_->file(QStringLiteral("data")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* title : {"Google", "Amazon", "GitHub"}) {
        Entry entry{nextId_++,
                    {title, "alice", "pw" + QByteArray::number(nextId_), "https://example.com/",
                     "a@x.jp", "web", "2024/01/02", ""}};
        disk_.push_back(entry);
    }
    disk_.push_back(Entry{nextId_++,
                          {*sjisOf(QStringLiteral("銀行")), "bob", "pwBank", "", "bob@y.jp", "bank",
                           "2024/01/02", "2024/02/01"}});
    writeWorldFile(QStringLiteral("data/task.tvl"), laterRunTaskFile());
    writeWorldFile(QStringLiteral("data/data.tvl"),
                   scrambled(dataText(defaultsLine, {}, disk_), keyText));
}

void Walker::writeWorldFile(const QString& relative, const QByteArray& bytes)
{
    // As a sync service brings it: the whole file at once, private as it was.
    QFile out(folder_->file(relative));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("walk"), QStringLiteral("cannot write ") + relative);
        return;
    }
    out.write(bytes);
    out.close();
    QFile::setPermissions(QFileInfo(out.fileName()).canonicalFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner);
}

void Walker::answer(platform::FakeDialogs& dialogs, const QString& box)
{
    const QString kind = box.section(QStringLiteral(": "), 0, 0);
    QString given;
    if (kind == u"confirm" || kind == u"confirmDefaultNo" || kind == u"confirmWithCancel") {
        Answer answer = chance(60) ? Answer::Yes : Answer::No;
        if (kind == u"confirmWithCancel" && chance(25))
            answer = Answer::Cancel;
        if (box.startsWith(restoreQuestion) &&
            leftOut_.contains(KnownOpen::RestoreOverChangedDataFile) && journal_ &&
            dataText(defaultsLine, journal_->basePassword, journal_->base) !=
                dataText(defaultsLine, diskPassword_, disk_))
            answer = Answer::No;
        dialogs.queueAnswer(answer);
        given = answerName(answer);
    } else if (kind == u"input") {
        dialogs.queueText(typedSearch_);
        given = typedSearch_;
    } else if (kind == u"open" || kind == u"save") {
        dialogs.queueCancel();
        given = QStringLiteral("キャンセル");
    }
    boxes_.append(given.isEmpty() ? box : box + QStringLiteral(" → ") + given);
}

bool Walker::answered(const QString& box, Answer answer) const
{
    // A question is known by its start: some add a note below.
    const QString given = QStringLiteral(" → ") + answerName(answer);
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const QString& seen) {
        return seen.startsWith(box) && seen.endsWith(given);
    });
}

bool Walker::asked(const QString& box) const
{
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const QString& seen) { return seen.startsWith(box); });
}

std::optional<Failure> Walker::run(const std::vector<Step>& steps)
{
    prepareFolder();
    const bool trace = qEnvironmentVariableIntValue("WALK_TRACE") != 0;
    QStringList lines;
    for (int index = 0; index < int(steps.size()) && !failure_; ++index) {
        rng_.seed(steps[index].seed);
        boxes_.clear();
        line_.clear();
        if (!running() && steps[index].kind != StepKind::OtherPc &&
            steps[index].kind != StepKind::Symlink && steps[index].kind != StepKind::Crash) {
            lines.append(startLogged());
            if (!failure_)
                checkAfterStep();
            if (failure_) {
                failure_->step = index;
                break;
            }
        }
        const QByteArray before = dataText(defaultsLine, minePassword_, mine_);
        doStep(steps[index]);
        if (running() && dataText(defaultsLine, minePassword_, mine_) != before)
            changedSinceStart_ = true;
        if (!failure_)
            checkAfterStep();
        QString line = stepName(steps[index].kind);
        if (!line_.isEmpty())
            line += QLatin1Char(' ') + line_;
        if (!boxes_.isEmpty())
            line += QStringLiteral(" [") + boxes_.join(QStringLiteral("; ")) + QLatin1Char(']');
        lines.append(line);
        // WALK_TRACE=1 prints every step as it is made.
        if (trace)
            std::fprintf(stderr, "%d. %s\n", index + 1, qPrintable(line));
        if (failure_)
            failure_->step = index;
    }
    if (!failure_) {
        // Every walk ends with a start and a saving shutdown, so that the
        // data file is checked against the model.
        boxes_.clear();
        rng_.seed(0);
        if (!running()) {
            lines.append(startLogged());
        }
        if (!failure_) {
            run_->fakes.dialogs.watcher = [this](const QString& box) {
                boxes_.append(box);
                if (box.startsWith(shutdownQuestion)) {
                    run_->fakes.dialogs.queueAnswer(Answer::Yes);
                    boxes_.last() += QStringLiteral(" → はい");
                }
            };
            shutdown();
            lines.append(QStringLiteral("shutdown [") + boxes_.join(QStringLiteral("; ")) +
                         QLatin1Char(']'));
        }
        if (!failure_)
            checkAfterStep();
        if (failure_)
            failure_->step = int(steps.size());
    }
    if (failure_)
        failure_->steps = lines;
    return failure_;
}

void Walker::start()
{
    read_ = disk_;
    readPassword_ = diskPassword_;
    // An encrypted data file keeps the option on, whatever the option file says.
    if (diskEncrypted_)
        encryptionOn_ = true;
    changedSinceStart_ = false;
    run_ = std::make_unique<ProgramRun>(*folder_, nullptr, [this](platform::FakePlatform& fakes) {
        platform::FakeDialogs* dialogs = &fakes.dialogs;
        fakes.dialogs.watcher = [this, dialogs](const QString& box) { answer(*dialogs, box); };
    });
    TMainForm* form = main();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        fail(QStringLiteral("walk"), QStringLiteral("the main window did not become active"));
    Tkidoupass* login = run_->windows().kidoupass;
    if (login->isVisible()) {
        if (diskPassword_.isEmpty())
            fail(QStringLiteral("login"), QStringLiteral("asked though the file has none"));
        if (chance(20)) {
            typeLogin("wrong");
            boxes_.append(QStringLiteral("login 「wrong」"));
            if (!login->isVisible())
                fail(QStringLiteral("login"), QStringLiteral("a wrong password let the user in"));
        }
        typeLogin(diskPassword_);
        boxes_.append(QStringLiteral("login 「%1」").arg(shown(diskPassword_)));
        if (login->isVisible())
            fail(QStringLiteral("login"), QStringLiteral("the right password was refused"));
    } else if (!diskPassword_.isEmpty()) {
        fail(QStringLiteral("login"), QStringLiteral("no login window for a start-up password"));
    }

    const bool questionDue =
        journal_ && dataText(defaultsLine, journal_->minePassword, journal_->mine) !=
                        dataText(defaultsLine, diskPassword_, disk_);
    if (asked(restoreQuestion)) {
        if (!questionDue)
            fail(QStringLiteral("restore question"),
                 QStringLiteral("asked with no unsaved changes left (the model %1)")
                     .arg(journal_ ? QStringLiteral("holds a journal equal to the data file")
                                   : QStringLiteral("holds no journal")));
        else if (answered(restoreQuestion, Answer::Yes)) {
            // What the crashed run changed, merged with what arrived since.
            mine_ = merged(journal_->base, journal_->mine, disk_, today, nextId_);
            // Where the merge places what came from elsewhere is the program's.
            if (dataText(defaultsLine, journal_->basePassword, journal_->base) !=
                dataText(defaultsLine, diskPassword_, disk_))
                orderUnknown_ = UnseenOrder::OfMerge;
            minePassword_ =
                mergedPassword(journal_->basePassword, journal_->minePassword, diskPassword_);
            changedSinceStart_ = true;
            return;
        }
        journal_.reset();
    } else if (questionDue) {
        fail(QStringLiteral("restore question"),
             QStringLiteral("not asked, though the crashed run left changes"));
    }
    journal_.reset();
    mine_ = disk_;
    minePassword_ = diskPassword_;
}

QString Walker::startLogged()
{
    start();
    QString line = QStringLiteral("start");
    if (!boxes_.isEmpty())
        line += QStringLiteral(" [") + boxes_.join(QStringLiteral("; ")) + QLatin1Char(']');
    boxes_.clear();
    return line;
}

void Walker::end()
{
    const QString problems = run_->fakes.dialogs.problems();
    if (!problems.isEmpty())
        fail(QStringLiteral("every box answered"), problems);
    run_.reset();
    takeDialogProblems();
}

void Walker::doStep(const Step& step)
{
    switch (step.kind) {
    case StepKind::Add:
        return addEntry();
    case StepKind::Change:
        return changeEntry();
    case StepKind::Delete:
        return deleteEntry();
    case StepKind::Move:
        return moveEntry();
    case StepKind::Search:
        return search();
    case StepKind::Reload:
        return reload();
    case StepKind::DiscardAll:
        return discardAll();
    case StepKind::Shutdown:
        return shutdown();
    case StepKind::Crash:
        return crash();
    case StepKind::OtherPc:
        return otherPc();
    case StepKind::Symlink:
        return symlink();
    case StepKind::Password:
        return changePassword();
    case StepKind::Encrypt:
        return switchEncryption();
    case StepKind::Lock:
        return lockAndUnlock();
    case StepKind::Copy:
        return copyPassword();
    case StepKind::Batch:
        return editBatchList();
    case StepKind::Clock: {
        const int seconds = 1 + below(90);
        line_ = QString::number(seconds) + QStringLiteral(" s");
        run_->fakes.clock.advanceSeconds(seconds);
        return;
    }
    }
}

QByteArray Walker::freshTitle()
{
    for (;;) {
        const QString word = pick(titleWords);
        const QByteArray title = *sjisOf(word) + QByteArray::number(below(40));
        if (!titleTaken(title))
            return title;
    }
}

bool Walker::titleTaken(const QByteArray& title) const
{
    // The editor compares whole titles, blanks included, letter case folded.
    return std::any_of(mine_.begin(), mine_.end(), [&](const Entry& entry) {
        return entry.title().toLower() == title.toLower();
    });
}

bool Walker::clickRow(int row)
{
    // A click into the window makes it the active one, as a window manager does.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != main()) {
        main()->activateWindow();
        QCoreApplication::processEvents();
        if (!QTest::qWaitForWindowActive(main()))
            fail(QStringLiteral("walk"), QStringLiteral("the main window did not become active"));
    }
    QListView* list = main()->titleList();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    if (main()->selectedIndex() != row) {
        fail(QStringLiteral("walk"),
             QStringLiteral("a click on row %1 selected %2").arg(row).arg(main()->selectedIndex()));
        return false;
    }
    return true;
}

void Walker::clickTool(const char* name)
{
    auto* button = run_->windows().editing->findChild<QToolButton*>(QLatin1String(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void Walker::addEntry()
{
    QByteArray title = freshTitle();
    if (!mine_.empty() && chance(15))
        title = mine_[below(int(mine_.size()))].title(); // refused as taken
    const QList<QByteArray> fields{title,
                                   *sjisOf(pick(logins)),
                                   "p" + QByteArray::number(rng_() % 100000),
                                   chance(50) ? QByteArray("https://site.example/") : QByteArray(),
                                   *sjisOf(pick(mails)),
                                   *sjisOf(pick(genres))};
    main()->action(QStringLiteral("new1"))->trigger();
    TEditing* editor = run_->windows().editing;
    if (!editor->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the editor did not open"));
    typeInto(editor->titleEdit(), shown(fields[0]));
    typeInto(editor->loginCombo()->lineEdit(), shown(fields[1]));
    typeInto(editor->passwordEdit(), shown(fields[2]));
    typeInto(editor->urlEdit(), shown(fields[3]));
    typeInto(editor->mailCombo()->lineEdit(), shown(fields[4]));
    typeInto(editor->genreCombo()->lineEdit(), shown(fields[5]));
    const int ending = below(10);
    const char* button = ending < 6 ? "ToolButton1" : ending < 8 ? "ToolButton5" : "ToolButton2";
    line_ = QStringLiteral("『%1』 %2 %3 %4 %5 %6 %7")
                .arg(shown(fields[0]), shown(fields[1]), shown(fields[2]), shown(fields[3]),
                     shown(fields[4]), shown(fields[5]),
                     ending < 6   ? QStringLiteral("決定")
                     : ending < 8 ? QStringLiteral("連続登録")
                                  : QStringLiteral("キャンセル"));
    const bool taken = titleTaken(title);
    clickTool(button);
    if (ending < 8 && !taken) {
        Entry entry{nextId_++, fields};
        entry.fields << today << QByteArray();
        mine_.push_back(entry);
    }
    if (editor->isVisible())
        clickTool("ToolButton2");
    if (editor->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the editor stayed open after キャンセル"));
}

void Walker::changeEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    main()->action(QStringLiteral("change1"))->trigger();
    TEditing* editor = run_->windows().editing;
    if (!editor->isVisible() || editor->isNewMode())
        return fail(QStringLiteral("walk"), QStringLiteral("the editor did not open to change"));
    Entry changed = mine_[row];
    changed.fields[2] = "c" + QByteArray::number(rng_() % 100000);
    changed.fields[7] = today;
    typeInto(editor->passwordEdit(), shown(changed.fields[2]));
    const bool rename = chance(25);
    if (rename) {
        changed.fields[0] = freshTitle();
        changed.id = nextId_++;
        typeInto(editor->titleEdit(), shown(changed.fields[0]));
    }
    const bool confirm = chance(75);
    line_ = QStringLiteral("row %1 『%2』 password %3%4 %5")
                .arg(row)
                .arg(shown(mine_[row].title()), shown(changed.fields[2]),
                     rename ? QStringLiteral(" renamed 『%1』").arg(shown(changed.fields[0]))
                            : QString(),
                     confirm ? QStringLiteral("決定") : QStringLiteral("キャンセル"));
    clickTool(confirm ? "ToolButton1" : "ToolButton2");
    if (confirm)
        mine_[row] = changed;
    if (editor->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the editor stayed open"));
}

void Walker::deleteEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    line_ = QStringLiteral("row %1 『%2』").arg(row).arg(shown(mine_[row].title()));
    QTest::keyClick(main()->titleList(), Qt::Key_Delete);
    const QString question = QStringLiteral("confirm: 『%1』を削除してもよろしいですか？")
                                 .arg(shown(mine_[row].title()));
    if (!asked(question))
        return fail(QStringLiteral("walk"), QStringLiteral("Del asked nothing"));
    if (answered(question, Answer::Yes))
        mine_.erase(mine_.begin() + row);
}

void Walker::moveEntry()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    const bool up = chance(50);
    if (!clickRow(row))
        return;
    line_ = QStringLiteral("row %1 %2")
                .arg(row)
                .arg(up ? QStringLiteral("up") : QStringLiteral("down"));
    QTest::keyClick(main()->titleList(), up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
    const int other = up ? row - 1 : row + 1;
    if (other >= 0 && other < int(mine_.size()))
        std::swap(mine_[row], mine_[other]);
}

void Walker::search()
{
    typedSearch_ = pick(titleWords).left(1 + below(3));
    line_ = typedSearch_;
    main()->action(QStringLiteral("Search1"))->trigger();
}

void Walker::reload()
{
    main()->action(QStringLiteral("N4"))->trigger();
    if (std::any_of(boxes_.begin(), boxes_.end(), [](const QString& box) {
            return box.startsWith(QStringLiteral("confirm: ")) && box.endsWith(u"はい");
        })) {
        // The data file read again, as it is now: what arrived since comes in.
        mine_ = disk_;
        read_ = disk_;
        minePassword_ = diskPassword_;
        readPassword_ = diskPassword_;
        changedSinceStart_ = true; // the journal holds the list read again
    }
}

void Walker::discardAll()
{
    main()->action(QStringLiteral("alldelete1"))->trigger();
    if (boxes_.contains(QStringLiteral("message: データはすべて破棄されました。"))) {
        mine_.clear();
        changedSinceStart_ = true; // journalled even when the list was empty already
    }
}

void Walker::shutdown()
{
    const bool diskMoved = dataText(defaultsLine, diskPassword_, disk_) !=
                           dataText(defaultsLine, readPassword_, read_);
    main()->close();
    if (answered(shutdownQuestion, Answer::Cancel)) {
        if (!main()->isVisible())
            fail(QStringLiteral("shutdown"), QStringLiteral("キャンセル closed the window"));
        return;
    }
    if (run_->fakes.process.endCount != 1)
        return fail(QStringLiteral("shutdown"), QStringLiteral("the program did not end"));
    end();
    journal_.reset();
    if (answered(shutdownQuestion, Answer::No))
        return;
    if (diskMoved) {
        mine_ = merged(read_, mine_, disk_, today, nextId_);
        minePassword_ = mergedPassword(readPassword_, minePassword_, diskPassword_);
    }
    disk_ = mine_;
    diskPassword_ = minePassword_;
    if (!diskEncrypted_ && encryptionOn_ && !minePassword_.isEmpty()) {
        diskEncrypted_ = true;
        const QDir data(folder_->file(QStringLiteral("data")));
        for (const QString& name : data.entryList({QStringLiteral("*.bak")}, QDir::Files))
            backupsBeforeEncryption_.insert(name);
    }
    diskEncrypted_ = encryptionOn_ && !minePassword_.isEmpty();
    checkDataFile(diskMoved);
}

void Walker::crash()
{
    if (!running())
        return;
    // What the program had counted down reaches its journal, as it would
    // within a second; then it is gone without a word.
    run_->fakes.clock.advanceSeconds(1);
    run_->program->journal().waitUntilWritten();
    if (changedSinceStart_ || journal_)
        journal_ = Journal{read_, mine_, readPassword_, minePassword_};
    run_->fakes.dialogs.watcher = [this](const QString& box) { boxes_.append(box); };
    end();
}

void Walker::otherPc()
{
    if (diskEncrypted_ && leftOut_.contains(KnownOpen::ScrambledFileWhileEncrypted))
        return;
    List theirs = disk_;
    const int kind = below(5);
    const int row = below(int(theirs.size()));
    if (theirs.empty() || kind == 0) {
        Entry added{nextId_++,
                    {freshTitle(), "carol", "o" + QByteArray::number(rng_() % 100000), "", "c@z.jp",
                     "web", otherPcDay, ""}};
        line_ = QStringLiteral("adds 『%1』").arg(shown(added.title()));
        theirs.push_back(added);
    } else if (kind == 1) {
        theirs[row].fields[2] = "o" + QByteArray::number(rng_() % 100000);
        theirs[row].fields[7] = otherPcDay;
        line_ = QStringLiteral("changes 『%1』's password to %2")
                    .arg(shown(theirs[row].title()), shown(theirs[row].fields[2]));
    } else if (kind == 2) {
        line_ = QStringLiteral("deletes 『%1』").arg(shown(theirs[row].title()));
        theirs.erase(theirs.begin() + row);
    } else if (kind == 3 && !leftOut_.contains(KnownOpen::RepeatedTitlesFromOtherPc)) {
        Entry twin{nextId_++,
                   {theirs[row].title(), "mallory", "t" + QByteArray::number(rng_() % 100000), "",
                    "", "web", otherPcDay, ""}};
        line_ = QStringLiteral("adds a second 『%1』").arg(shown(twin.title()));
        theirs.insert(theirs.begin() + below(int(theirs.size()) + 1), twin);
    } else {
        const QByteArray before = theirs[row].title();
        theirs[row].fields[0] = freshTitle();
        theirs[row].id = nextId_++;
        line_ = QStringLiteral("renames 『%1』 to 『%2』")
                    .arg(shown(before), shown(theirs[row].title()));
    }
    disk_ = theirs;
    writeWorldFile(QStringLiteral("data/data.tvl"),
                   scrambled(dataText(defaultsLine, diskPassword_, disk_), keyText));
    diskEncrypted_ = false;
}

void Walker::symlink()
{
    if (symlinked_ || leftOut_.contains(KnownOpen::SymlinkedDataFile))
        return;
    const QString synced = folder_->file(QStringLiteral("synced"));
    QDir().mkpath(synced);
    const QString target = synced + QStringLiteral("/data.tvl");
    const QString link = folder_->file(QStringLiteral("data/data.tvl"));
    if (!QFile::rename(link, target) || !QFile::link(target, link))
        return fail(QStringLiteral("walk"), QStringLiteral("cannot make the link"));
    symlinked_ = true;
    line_ = QStringLiteral("data/data.tvl → synced/data.tvl");
}

void Walker::typeLogin(const QByteArray& password)
{
    auto* field = run_->windows().kidoupass->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    for (const QChar character : shown(password))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, {});
    QTest::keyClick(field, Qt::Key_Return);
}

void Walker::changePassword()
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
    QTest::mouseClick(options->findChild<QToolButton*>(QStringLiteral("ToolButton4")),
                      Qt::LeftButton);
    Tchkidoupass* window = run_->windows().chkidoupass;
    if (!window->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the password window did not open"));
    const QByteArray fresh = chance(20) ? QByteArray() : "k" + QByteArray::number(rng_() % 100000);
    const QByteArray previous = chance(85) ? minePassword_ : QByteArray("wrong");
    const QByteArray confirmation = chance(90) ? fresh : fresh + "x";
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit3")), shown(previous));
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit1")), shown(fresh));
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit2")), shown(confirmation));
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("Button1")),
                      Qt::LeftButton);
    if (boxes_.contains(
            QStringLiteral("message: パスワードを設定し直しました。次回起動時から有用です。")))
        minePassword_ = fresh;
    if (window->isVisible())
        QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("Button2")),
                          Qt::LeftButton);
    const bool confirm = chance(50) || mayNotCancelOptions();
    line_ = QStringLiteral("old 「%1」 new 「%2」 confirmed 「%3」, options %4")
                .arg(shown(previous), shown(fresh), shown(confirmation),
                     confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
    if (confirm)
        encryptionOn_ =
            options->findChild<QAbstractButton*>(QStringLiteral("EncryptDataFile"))->isChecked();
    QTest::mouseClick(options->findChild<QToolButton*>(confirm ? QStringLiteral("ToolButton1")
                                                               : QStringLiteral("ToolButton3")),
                      Qt::LeftButton);
    if (options->isVisible())
        QTest::mouseClick(options->findChild<QToolButton*>(QStringLiteral("ToolButton3")),
                          Qt::LeftButton);
}

void Walker::switchEncryption()
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
    auto* box = options->findChild<QAbstractButton*>(QStringLiteral("EncryptDataFile"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    const bool confirm = chance(70) || mayNotCancelOptions() ||
                         leftOut_.contains(KnownOpen::EncryptionSwitchCancelled);
    line_ = QStringLiteral("switch %1, %2")
                .arg(box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
                     confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
    if (confirm)
        encryptionOn_ = box->isChecked();
    QTest::mouseClick(options->findChild<QToolButton*>(confirm ? QStringLiteral("ToolButton1")
                                                               : QStringLiteral("ToolButton3")),
                      Qt::LeftButton);
    if (options->isVisible())
        QTest::mouseClick(options->findChild<QToolButton*>(QStringLiteral("ToolButton3")),
                          Qt::LeftButton);
}

void Walker::lockAndUnlock()
{
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    if (minePassword_.isEmpty()) {
        line_ = QStringLiteral("without a start-up password");
        if (run_->program->lock().isLocked())
            fail(QStringLiteral("lock"), QStringLiteral("locked without a start-up password"));
        return;
    }
    if (!run_->program->lock().isLocked())
        return fail(QStringLiteral("lock"), QStringLiteral("Ctrl+Shift+L did not lock"));
    checkLocked();
    const int seconds = below(90);
    run_->fakes.clock.advanceSeconds(seconds);
    checkLocked();
    const bool wrongFirst = chance(50);
    if (wrongFirst) {
        typeLogin("wrong");
        checkLocked();
    }
    line_ = QStringLiteral("%1 s locked%2, unlocked with 「%3」")
                .arg(seconds)
                .arg(wrongFirst ? QStringLiteral(", 「wrong」 typed") : QString(),
                     shown(minePassword_));
    typeLogin(minePassword_);
    if (run_->program->lock().isLocked())
        fail(QStringLiteral("unlock"), QStringLiteral("the right password did not unlock"));
}

void Walker::copyPassword()
{
    if (mine_.empty())
        return;
    const int row = below(int(mine_.size()));
    if (!clickRow(row))
        return;
    main()->action(QStringLiteral("PasswordCopy1"))->trigger();
    lastCopy_ = shown(mine_[row].fields[2]);
    line_ = QStringLiteral("row %1 『%2』").arg(row).arg(shown(mine_[row].title()));
    if (run_->fakes.clipboard.text() != lastCopy_)
        fail(QStringLiteral("copy"), QStringLiteral("the clipboard holds 「%1」, not 「%2」")
                                         .arg(run_->fakes.clipboard.text(), lastCopy_));
}

void Walker::editBatchList()
{
    if (mine_.empty())
        return;
    main()->action(QStringLiteral("alllist1"))->trigger();
    TAllEdit* list = run_->windows().allEdit;
    if (!list->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the batch list did not open"));
    // The user works in the window that opened: it is the active one.
    list->activateWindow();
    if (!QTest::qWaitForWindowActive(list))
        return fail(QStringLiteral("walk"), QStringLiteral("the batch list did not become active"));
    QTableView* view = list->gridView();
    const QAbstractItemModel* grid = view->model();
    if (grid->rowCount() != int(mine_.size()))
        return fail(QStringLiteral("nothing lost, nothing back"),
                    QStringLiteral("the batch list has %1 rows for %2 entries")
                        .arg(grid->rowCount())
                        .arg(mine_.size()));
    // The password column: the one that shows every entry's password.
    int column = -1;
    for (int c = 0; c < grid->columnCount() && column < 0; ++c) {
        bool all = true;
        for (int r = 0; r < grid->rowCount() && all; ++r)
            all = grid->index(r, c).data().toString() == shown(mine_[r].fields[2]);
        if (all)
            column = c;
    }
    if (column < 0)
        return fail(QStringLiteral("nothing lost, nothing back"),
                    QStringLiteral("no column of the batch list shows the passwords"));
    QTest::mouseClick(list->editModeButton(), Qt::LeftButton);
    List edited = mine_;
    QStringList typed;
    const int edits = 1 + below(2);
    for (int i = 0; i < edits; ++i) {
        const int row = below(int(edited.size()));
        const QByteArray password = "b" + QByteArray::number(rng_() % 100000);
        const QModelIndex cell = grid->index(row, column);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        if (!editor)
            return fail(QStringLiteral("walk"), QStringLiteral("F2 opened no cell editor"));
        typeInto(editor, shown(password));
        // The last edit is left open in its cell: the tool bar commits it.
        if (i + 1 < edits)
            QTest::keyClick(editor, Qt::Key_Return);
        edited[row].fields[2] = password;
        typed.append(QStringLiteral("row %1 「%2」").arg(row).arg(shown(password)));
    }
    const bool writeBack = chance(70);
    line_ = typed.join(QStringLiteral(", ")) +
            (writeBack ? QStringLiteral(", 反映") : QStringLiteral(", ｷｬﾝｾﾙ"));
    QTest::mouseClick(writeBack ? list->writeBackButton() : list->cancelButton(), Qt::LeftButton);
    if (writeBack && !list->isVisible())
        mine_ = edited;
    for (int tries = 0; tries < 3 && list->isVisible(); ++tries)
        QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    if (list->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the batch list stayed open"));
}

void Walker::checkLocked()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != run_->windows().kidoupass)
            fail(QStringLiteral("locked means locked"),
                 QStringLiteral("the window %1 (%2) is visible while locked")
                     .arg(window->objectName(), window->windowTitle()));
    }
    if (!run_->windows().kidoupass->isVisible())
        fail(QStringLiteral("locked means locked"), QStringLiteral("no login window"));
    if (!lastCopy_.isEmpty() && run_->fakes.clipboard.text() == lastCopy_)
        fail(QStringLiteral("locked means locked"),
             QStringLiteral("the clipboard still holds the copied 「%1」").arg(lastCopy_));
}

void Walker::checkNoSecretsIn(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    QList<QByteArray> secrets{minePassword_, diskPassword_};
    for (const List* list : {&mine_, &disk_})
        for (const Entry& entry : *list)
            secrets.append(entry.fields[2]);
    for (const QByteArray& secret : secrets) {
        if (secret.size() < 5)
            continue;
        if (bytes.contains(secret) || bytes.contains(scrambled(secret, keyText)))
            return fail(QStringLiteral("encrypted stays encrypted"),
                        QStringLiteral("%1 holds the password 「%2」 %3")
                            .arg(QFileInfo(path).fileName(), shown(secret),
                                 bytes.contains(secret) ? QStringLiteral("in clear")
                                                        : QStringLiteral("scrambled")));
    }
}

void Walker::checkAfterStep()
{
    if (running()) {
        const QString problems = run_->fakes.dialogs.problems();
        if (!problems.isEmpty())
            return fail(QStringLiteral("every box answered"), problems);
        checkList();
    }
    checkFiles();
}

void Walker::checkList()
{
    if (!main()->isVisible())
        return;
    QStringList seen;
    const QAbstractItemModel* model = main()->titleList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        seen.append(model->index(row, 0).data().toString());
    QStringList expected;
    for (const Entry& entry : mine_)
        expected.append(shown(entry.title()));
    if (orderUnknown_ != UnseenOrder::None) {
        const UnseenOrder unseen = orderUnknown_;
        orderUnknown_ = UnseenOrder::None;
        QStringList seenSorted = seen;
        QStringList expectedSorted = expected;
        seenSorted.sort();
        expectedSorted.sort();
        if (seenSorted == expectedSorted) {
            List ordered;
            List left = mine_;
            for (const QString& title : seen) {
                const auto found = std::find_if(left.begin(), left.end(), [&](const Entry& e) {
                    return shown(e.title()) == title;
                });
                ordered.push_back(*found);
                left.erase(found);
            }
            mine_ = ordered;
            if (unseen == UnseenOrder::OfDataFile) {
                disk_ = ordered;
                read_ = ordered;
            }
            return;
        }
    }
    if (seen != expected)
        fail(QStringLiteral("nothing lost, nothing back"),
             QStringLiteral("the list shows\n  %1\nthe model holds\n  %2")
                 .arg(seen.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | "))));
}

void Walker::checkFiles()
{
    const QString data = folder_->file(QStringLiteral("data"));
    if (QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                         QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther))
        fail(QStringLiteral("files private"), QStringLiteral("data/ is open to others"));
    QDirIterator files(data, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QFileInfo real(file.canonicalFilePath());
        if (real.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                  QFile::WriteOther | QFile::ExeOwner))
            fail(QStringLiteral("files private"),
                 QStringLiteral("%1 is not 0600").arg(file.fileName()));
        if (!running() && file.fileName().contains(QStringLiteral(".saving-")))
            fail(QStringLiteral("no temporary file after a clean end"), file.fileName());
    }
    if (diskEncrypted_) {
        // Backups kept before the data file was first encrypted stay as they were made.
        QDirIterator all(data, QDir::Files | QDir::Hidden | QDir::System);
        while (all.hasNext()) {
            const QString path = all.next();
            if (!backupsBeforeEncryption_.contains(QFileInfo(path).fileName()))
                checkNoSecretsIn(path);
        }
    }
    if (symlinked_ && !QFileInfo(folder_->file(QStringLiteral("data/data.tvl"))).isSymLink())
        fail(QStringLiteral("the data file's link kept"),
             QStringLiteral("data/data.tvl is no longer a link; synced/data.tvl stopped "
                            "getting the saves"));
}

void Walker::checkDataFile(bool merged)
{
    if (diskEncrypted_) {
        QFile in(folder_->file(QStringLiteral("data/data.tvl")));
        if (!in.open(QIODevice::ReadOnly) ||
            !in.read(8).startsWith(QByteArray::fromHex("F15456588220C00B")))
            fail(QStringLiteral("encrypted stays encrypted"),
                 QStringLiteral("the data file is not encrypted after a save with encryption on"));
        if (merged)
            orderUnknown_ = UnseenOrder::OfDataFile;
        return; // its secrets are checked with every file
    }
    QFile in(folder_->file(QStringLiteral("data/data.tvl")));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the data file is the model"), QStringLiteral("no data file"));
    const auto lines = entryLinesOf(scrambled(in.readAll(), keyText));
    if (!lines)
        return fail(QStringLiteral("the data file is the model"),
                    QStringLiteral("not a data text"));
    const QList<QByteArray> expected = linesOf(mine_);
    const bool same = merged ? sortedLines(*lines) == sortedLines(expected) : *lines == expected;
    if (same && merged) {
        // The merge placed what came from elsewhere: take the file's order.
        List ordered;
        List left = mine_;
        for (const QByteArray& line : *lines) {
            const auto found = std::find_if(
                left.begin(), left.end(), [&](const Entry& entry) { return entry.line() == line; });
            ordered.push_back(*found);
            left.erase(found);
        }
        mine_ = ordered;
        disk_ = ordered;
    }
    if (!same)
        fail(QStringLiteral("the data file is the model"),
             QStringLiteral("the file holds\n  %1\nthe model holds\n  %2")
                 .arg(sortedLines(*lines).join(QStringLiteral("\n  ")),
                      sortedLines(expected).join(QStringLiteral("\n  "))));
}

} // namespace

QSet<KnownOpen> knownOpenFaults()
{
    return {KnownOpen::RestoreOverChangedDataFile,
            KnownOpen::RepeatedTitlesFromOtherPc,
            KnownOpen::ScrambledFileWhileEncrypted,
            KnownOpen::EncryptionSwitchCancelled};
}

std::vector<Step> stepsOf(std::uint64_t seed, int count)
{
    // How often each step comes, as shares of the whole.
    static const std::vector<std::pair<StepKind, int>> mix{
        {StepKind::Add, 16},       {StepKind::Change, 11},   {StepKind::Delete, 9},
        {StepKind::Move, 6},       {StepKind::Search, 3},    {StepKind::Reload, 3},
        {StepKind::DiscardAll, 1}, {StepKind::Shutdown, 10}, {StepKind::Crash, 8},
        {StepKind::OtherPc, 14},   {StepKind::Symlink, 2},   {StepKind::Clock, 4},
        {StepKind::Password, 4},   {StepKind::Encrypt, 3},   {StepKind::Lock, 3},
        {StepKind::Copy, 3},       {StepKind::Batch, 4},
    };
    int total = 0;
    for (const auto& share : mix)
        total += share.second;
    std::mt19937_64 rng(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        int roll = int(rng() % std::uint64_t(total));
        StepKind kind = StepKind::Clock;
        for (const auto& [candidate, weight] : mix) {
            if (roll < weight) {
                kind = candidate;
                break;
            }
            roll -= weight;
        }
        steps.push_back(Step{kind, rng()});
    }
    return steps;
}

std::optional<Failure> runWalk(const std::vector<Step>& steps, const QSet<KnownOpen>& leftOut)
{
    Walker walker(leftOut);
    return walker.run(steps);
}

std::vector<Step> shrunk(const std::vector<Step>& steps, const Failure& failure,
                         const QSet<KnownOpen>& leftOut)
{
    std::vector<Step> current(steps.begin(),
                              steps.begin() + std::min<qsizetype>(failure.step + 1, steps.size()));
    const auto stillFails = [&](const std::vector<Step>& candidate) {
        const auto again = runWalk(candidate, leftOut);
        return again && again->check == failure.check;
    };
    for (qsizetype chunk = qsizetype(current.size()) / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype from = qsizetype(current.size()) - chunk; from >= 0; --from) {
            std::vector<Step> candidate = current;
            candidate.erase(candidate.begin() + from, candidate.begin() + from + chunk);
            if (stillFails(candidate)) {
                current = candidate;
                from = std::min(from, qsizetype(current.size()) - chunk + 1);
            }
        }
    }
    return current;
}

namespace {

const QHash<StepKind, QString>& codeNames()
{
    static const QHash<StepKind, QString> names{
        {StepKind::Add, "Add"},
        {StepKind::Change, "Change"},
        {StepKind::Delete, "Delete"},
        {StepKind::Move, "Move"},
        {StepKind::Search, "Search"},
        {StepKind::Reload, "Reload"},
        {StepKind::DiscardAll, "DiscardAll"},
        {StepKind::Shutdown, "Shutdown"},
        {StepKind::Crash, "Crash"},
        {StepKind::OtherPc, "OtherPc"},
        {StepKind::Symlink, "Symlink"},
        {StepKind::Clock, "Clock"},
        {StepKind::Password, "Password"},
        {StepKind::Encrypt, "Encrypt"},
        {StepKind::Lock, "Lock"},
        {StepKind::Batch, "Batch"},
        {StepKind::Copy, "Copy"},
    };
    return names;
}

} // namespace

std::optional<std::vector<Step>> stepsFromCode(const QString& code)
{
    static const QRegularExpression step(
        QStringLiteral("StepKind::(\\w+)\\s*,\\s*0x([0-9a-fA-F]+)u?"));
    std::vector<Step> steps;
    for (auto match = step.globalMatch(code); match.hasNext();) {
        const auto found = match.next();
        const StepKind kind = codeNames().key(found.captured(1), StepKind(-1));
        if (kind == StepKind(-1))
            return std::nullopt;
        steps.push_back(Step{kind, found.captured(2).toULongLong(nullptr, 16)});
    }
    if (steps.empty())
        return std::nullopt;
    return steps;
}

QString asCode(const std::vector<Step>& steps)
{
    QStringList parts;
    for (const Step& step : steps)
        parts.append(QStringLiteral("{StepKind::%1, 0x%2u}")
                         .arg(codeNames().value(step.kind))
                         .arg(step.seed, 16, 16, QLatin1Char('0')));
    return QStringLiteral("{") + parts.join(QStringLiteral(",\n ")) + QStringLiteral("}");
}

QString describe(std::uint64_t seed, const Failure& failure)
{
    const QString walk =
        seed ? QStringLiteral("walk seed %1").arg(seed) : QStringLiteral("the replayed walk");
    QString text = QStringLiteral("%1 fails \"%2\" after step %3:\n%4\nsteps:\n")
                       .arg(walk)
                       .arg(failure.check)
                       .arg(failure.step)
                       .arg(failure.detail);
    for (qsizetype i = 0; i < failure.steps.size(); ++i)
        text += QStringLiteral("  %1. %2\n").arg(i + 1).arg(failure.steps[i]);
    return text;
}

} // namespace walk
