#include "shared_steps.h"

#include "store/settings/options.h"
#include "ui/window_context.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void showCentred(QWidget* form)
{
    const QRect screen =
        (form->screen() ? form->screen() : QGuiApplication::primaryScreen())->geometry();
    form->move(screen.left() + (screen.width() - form->width()) / 2,
               screen.top() + (screen.height() - form->height()) / 2);
    form->show();
    // Every time: a window that was already open comes to the front as well.
    form->raise();
    form->activateWindow();
}

void showHelpTopic(const WindowContext& windows, int topic)
{
    const QString helpFile = windows.helpFilePath();
    if (!QFileInfo::exists(helpFile)) {
        windows.platform.dialogs.message(
            QStringLiteral("ヘルプファイル『tvlx.hlp』が見つかりません。"));
        return;
    }
    if (topic == 0)
        windows.platform.help.showContents(helpFile);
    else
        windows.platform.help.showTopic(helpFile, topic);
}

QString chooseCsvToSave(const WindowContext& windows)
{
    // The chooser takes new names too and asks before replacing a file.
    return windows.platform.dialogs.saveFileName(
        QStringLiteral("名前を付けて保存"),
        {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}},
         {QStringLiteral("テキストファイル（*.txt）"), {QStringLiteral("*.txt")}}},
        windows.workFolder);
}

void tellCsvIsClearText(WindowContext& windows)
{
    if (!windows.options.encryptDataFile || windows.clearTextCsvTold)
        return;
    windows.clearTextCsvTold = true;
    windows.platform.dialogs.message(
        QStringLiteral("データファイルは暗号化していますが、CSVファイルは暗号化されずに、"
                       "パスワードも含めて誰でも読める形で保存されます。保存したファイルの"
                       "扱いに注意して下さい。"));
}

void tellPdfIsClearText(WindowContext& windows)
{
    if (!windows.options.encryptDataFile || windows.clearTextPdfTold)
        return;
    windows.clearTextPdfTold = true;
    windows.platform.dialogs.message(
        QStringLiteral("データファイルは暗号化していますが、PDFファイルは暗号化されずに、"
                       "パスワードも含めて誰でも読める形で保存されます。保存したファイルの"
                       "扱いに注意して下さい。"));
}

QString chooseCsvToOpen(const WindowContext& windows)
{
    return windows.platform.dialogs.openFileName(
        QStringLiteral("開く"),
        {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}}}, windows.workFolder);
}
