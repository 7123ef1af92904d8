#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

enum class Answer { Yes, No, Cancel };

// One choice of a file chooser's list of file types: the name it shows, and
// the patterns of the file names it lists ("*.csv", "data.dat").
struct FileFilter {
    QString name;
    QStringList patterns;
};

// The program's message, question, input and file boxes. Every box is
// captioned with the program's title "Tovalune EX".
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message with an OK button.
    virtual void message(const QString& text) = 0;
    // An error message (the general error handler's box).
    virtual void error(const QString& text) = 0;
    // A question with Yes and No; closing the box answers No.
    virtual Answer confirm(const QString& text) = 0;
    // A warning question with Yes and No where No is the default button, for a
    // step that cannot be undone; closing the box answers No.
    virtual Answer confirmDefaultNo(const QString& text) = 0;
    // A question with Yes, No and Cancel; closing the box answers Cancel.
    virtual Answer confirmWithCancel(const QString& text) = 0;
    // A one-line input box: the entered text on OK, `initial` on Cancel.
    virtual QString inputBox(const QString& caption, const QString& prompt,
                             const QString& initial) = 0;
    // A one-line input box whose text is masked: the entered text on OK, an
    // empty one on Cancel.
    virtual QString passwordBox(const QString& prompt) = 0;
    // A file chooser for an existing file; empty when cancelled.
    virtual QString openFileName(const QString& caption, const QList<FileFilter>& filters,
                                 const QString& folder) = 0;
    // A file chooser for a file to write (new or existing); empty when cancelled.
    virtual QString saveFileName(const QString& caption, const QList<FileFilter>& filters,
                                 const QString& folder) = 0;
};

} // namespace platform
