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
inline const QString shutdownQuestion =
    QStringLiteral("confirmWithCancel: 現在のデータを保存してから終了しますか？");

QString answerName(platform::Answer answer);
QString stepName(StepKind kind);
// The walk's own texts as text; anything else as hex.
QString shown(const QByteArray& bytes);
QStringList sortedLines(QList<QByteArray> lines);
QList<QByteArray> linesOf(const List& list);
// Types `text` into a line edit as a user does: the old text selected and
// typed over, ASCII as key presses, Japanese as the input method commits it.
void typeInto(QLineEdit* edit, const QString& text);

} // namespace walk
