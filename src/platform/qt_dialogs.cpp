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

QString QtDialogs::openFileName(const QString& caption, const QString& filter,
                                const QString& folder)
{
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& filter,
                                const QString& folder)
{
    // The chooser itself asks before an existing file is replaced.
    return QFileDialog::getSaveFileName(owner(), caption, folder, filter);
}

} // namespace platform
