#include "qt_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace platform {

namespace {

QWidget* owner()
{
    return QApplication::activeWindow();
}

QString title()
{
    return QString::fromUtf16(programTitle);
}

Answer yesOrNo(QMessageBox::StandardButton button)
{
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

} // namespace

int runThroughLocks(QDialog& dialog, WindowGate& gate)
{
    for (;;) {
        if (!gate.waitUntilOpen())
            return QDialog::Rejected;
        const int shutBefore = gate.timesShut();
        const int result = dialog.exec();
        // Hidden by the lock, the dialog ended its loop unanswered: it is
        // asked again as it stands once the lock ends.
        if (gate.timesShut() == shutBefore)
            return result;
    }
}

QMessageBox::StandardButton QtDialogs::ask(QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           QMessageBox::StandardButton closing)
{
    // A box due while the program is locked is made once it is not, over the
    // window then in front.
    if (!gate_.waitUntilOpen())
        return closing;
    QMessageBox box(icon, title(), text, buttons, owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(closing);
    runThroughLocks(box, gate_);
    // No button when the program ended before the user answered.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    return pressed == QMessageBox::NoButton ? closing : pressed;
}

void QtDialogs::message(const QString& text)
{
    ask(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(const QString& text)
{
    ask(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

Answer QtDialogs::confirm(const QString& text)
{
    return yesOrNo(ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes, QMessageBox::No));
}

Answer QtDialogs::confirmDefaultNo(const QString& text)
{
    return yesOrNo(ask(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, QMessageBox::No));
}

Answer QtDialogs::confirmWithCancel(const QString& text)
{
    const auto button =
        ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes, QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

QString QtDialogs::askText(const QString& caption, const QString& prompt, QLineEdit::EchoMode echo,
                           const QString& initial, const QString& cancelled)
{
    if (!gate_.waitUntilOpen())
        return cancelled;
    QInputDialog box(owner());
    box.setWindowTitle(caption);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(echo);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    // The prompt is a label, which would take a text that looks like markup
    // as rich text.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return runThroughLocks(box, gate_) == QDialog::Accepted ? box.textValue() : cancelled;
}

QString QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    return askText(caption, prompt, QLineEdit::Normal, initial, initial);
}

QString QtDialogs::passwordBox(const QString& prompt)
{
    return askText(title(), prompt, QLineEdit::Password, QString(), QString());
}

void setFileFilters(QFileDialog& dialog, const QList<FileFilter>& filters)
{
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters.append(filter.name + QStringLiteral(" (") +
                           filter.patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    // Qt would show the patterns after each name; the names already say them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters);
}

QString QtDialogs::chooseFile(QFileDialog::AcceptMode mode, const QString& caption,
                              const QList<FileFilter>& filters, const QString& folder)
{
    if (!gate_.waitUntilOpen())
        return QString();
    QFileDialog dialog(owner(), caption, folder);
    dialog.setAcceptMode(mode);
    // An open chooser takes only a file that exists; the save chooser itself
    // asks before an existing file is replaced.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    setFileFilters(dialog, filters);
    if (runThroughLocks(dialog, gate_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::openFileName(const QString& caption, const QList<FileFilter>& filters,
                                const QString& folder)
{
    return chooseFile(QFileDialog::AcceptOpen, caption, filters, folder);
}

QString QtDialogs::saveFileName(const QString& caption, const QList<FileFilter>& filters,
                                const QString& folder)
{
    return chooseFile(QFileDialog::AcceptSave, caption, filters, folder);
}

} // namespace platform
