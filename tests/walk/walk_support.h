#pragma once

// What every part of the walk shares: the texts it types and waits for, and
// the small helpers that show bytes and type into real editors.

#include "walk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
namespace platform {
enum class Answer;
} // namespace platform

#ifndef TOVALUNE_DATA_KEY_TEXT
#error "the data file's key text is given by the build"
#endif

namespace walk {

inline const QByteArray keyText = TOVALUNE_DATA_KEY_TEXT;
// The input defaults of the data file every walk starts from.
inline const QByteArray defaultsLine = "wL,wP,wM,wG";
// The fake clock's day, as the program dates what it stores.
inline const QByteArray today = "2024/03/05";
inline const QByteArray otherPcDay = "2024/03/04";

// No value is the start of another, so that the combo boxes' completion never
// turns what the walk types into something else.
inline const QStringList logins{"alice", "bob", "carol", "mallory"};
inline const QStringList mails{"a@x.jp", "bob@y.jp", "c@z.jp"};
inline const QStringList genres{"web", "bank", QStringLiteral("買い物")};
inline const QStringList titleWords{
    "Google", "Amazon", "GitHub", QStringLiteral("銀行"), QStringLiteral("メール"),
    "Yahoo",  "Slack",  "Zoom"};

inline const QString restoreQuestion =
    QStringLiteral("confirm: 前回、保存されずに終了した変更があります。復元しますか？");
// What the restore question adds for a journal that is not encrypted.
inline const QString unsealedJournalNote =
    QStringLiteral("\n\nこの変更の記録は暗号化されていません。復元しても、起動時のパスワードは"
                   "取り込まず、データファイルは暗号化したままです。");
// The journal's own password asked for, when it differs from the data file's.
inline const QString journalPasswordBox =
    QStringLiteral("password: 前回、保存されずに終了した変更の記録は、データファイルとは違う");
inline const QString shutdownQuestion =
    QStringLiteral("confirmWithCancel: 現在のデータを保存してから終了しますか？");
inline const QString unencryptedArrivalQuestion = QStringLiteral(
    "confirm: データファイルが、この起動の後にほかの場所で、暗号化されずに書き換えられて"
    "いました");
// Asked after a failed save of the data file or of the task file.
inline const QString dataFileNotSaved =
    QStringLiteral("confirmDefaultNo: データを保存できなかったため");
// A save with encryption on and no start-up password is refused.
inline const QString encryptedSaveWithoutPassword =
    QStringLiteral("error: データファイルは暗号化して保存する設定ですが、起動時のパスワードがない");

QString answerName(platform::Answer answer);
QString stepName(StepKind kind);
// The walk's own texts as text; anything else as hex.
QString shown(const QByteArray& bytes);
QStringList sortedLines(QList<QByteArray> lines);
// The lines shown in their order.
QStringList shownLines(const QList<QByteArray>& lines);
QList<QByteArray> linesOf(const List& list);
// The bytes of the file at `path`; none when it cannot be read.
QByteArray fileBytes(const QString& path);
// Types `text` into a line edit as a user does: the old text selected and
// typed over, ASCII as key presses, Japanese as the input method commits it.
void typeInto(QLineEdit* edit, const QString& text);

} // namespace walk
