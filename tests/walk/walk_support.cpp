/*
 * Helpers shared by the walk's steps: readable names for answers and step kinds in log lines,
 * bytes shown as text or hex, file and list contents as byte lines, and typing into line edits the
 * way a user does. typeInto sends ASCII runs as key presses and words from japaneseWords as input
 * method commits, so both input paths are exercised.
 */
#include "walk_support.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace walk {

using platform::Answer;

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
    // A value outside the listed cases gives an empty name.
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
    case StepKind::CsvImport:
        return QStringLiteral("csv import");
    case StepKind::CsvExport:
        return QStringLiteral("csv export");
    case StepKind::ImportOther:
        return QStringLiteral("import from other program");
    case StepKind::Defaults:
        return QStringLiteral("input defaults");
    case StepKind::ConflictCopy:
        return QStringLiteral("conflict copy");
    case StepKind::SaveFails:
        return QStringLiteral("save fails");
    case StepKind::SecondStart:
        return QStringLiteral("second start");
    case StepKind::BatchLeftOpen:
        return QStringLiteral("batch list left open");
    case StepKind::LockOverBox:
        return QStringLiteral("lock over a box");
    case StepKind::ClearTimer:
        return QStringLiteral("clipboard clearing");
    }
    return {};
}

QString shown(const QByteArray& bytes)
{
    // Bytes that textOf cannot turn into walk text are shown as hex, so 0x01 0xFF shows as "01ff".
    return textOf(bytes).value_or(QString::fromLatin1(bytes.toHex()));
}

QStringList shownLines(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out.append(shown(line));
    return out;
}

QStringList sortedLines(QList<QByteArray> lines)
{
    // Sorted as bytes before showing, so two lists with the same lines compare equal whatever
    // their order.
    std::sort(lines.begin(), lines.end());
    return shownLines(lines);
}

QByteArray fileBytes(const QString& path)
{
    QFile in(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QList<QByteArray> linesOf(const List& list)
{
    QList<QByteArray> lines;
    for (const Entry& entry : list)
        lines.append(entry.line());
    return lines;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    // End then Shift+Home selects all the old text, and Backspace removes it, so the new text
    // replaces rather than appends.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QString ascii;
    // Pending ASCII is sent as one run of key clicks before any Japanese word, which keeps the
    // characters in their order.
    const auto flushAscii = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(edit, ascii);
        ascii.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        bool word = false;
        // The first word in japaneseWords that starts at position i wins; for "a銀行b", if 銀行 is
        // listed, "a" is a key, 銀行 one commit, then "b" a key.
        for (const Word& japanese : japaneseWords()) {
            if (QStringView(text).mid(i).startsWith(japanese.text)) {
                flushAscii();
                // A composing event is sent before the commit, as an input method sends its
                // preedit text first.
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
        // Characters that start no listed word, including other non-ASCII ones, go out as key
        // clicks.
        if (!word)
            ascii += text[i++];
    }
    flushAscii();
}

} // namespace walk
