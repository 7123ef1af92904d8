#include "qt_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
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

} // namespace

void QtDialogs::message(const QString& text)
{
    QMessageBox::information(owner(), title(), text, QMessageBox::Ok);
}

void QtDialogs::error(const QString& text)
{
    QMessageBox::critical(owner(), title(), text, QMessageBox::Ok);
}

Answer QtDialogs::confirm(const QString& text)
{
    const auto button = QMessageBox::question(owner(), title(), text,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtDialogs::confirmDefaultNo(const QString& text)
{
    const auto button = QMessageBox::warning(owner(), title(), text,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtDialogs::confirmWithCancel(const QString& text)
{
    const auto button = QMessageBox::question(
        owner(), title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

QString QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? text : initial;
}

QString QtDialogs::passwordBox(const QString& prompt)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner(), title(), prompt, QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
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

namespace {

QString chooseFile(QFileDialog::AcceptMode mode, const QString& caption,
                   const QList<FileFilter>& filters, const QString& folder)
{
    QFileDialog dialog(owner(), caption, folder);
    dialog.setAcceptMode(mode);
    // An open chooser takes only a file that exists; the save chooser itself
    // asks before an existing file is replaced.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    setFileFilters(dialog, filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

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
