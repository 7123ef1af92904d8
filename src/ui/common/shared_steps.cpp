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

namespace {

// Says once a run, while the data file is encrypted, that a file of the kind
// `kind` names ("CSV", "PDF") is written in clear.
void tellOnceIsClearText(WindowContext& windows, bool& told, const QString& kind)
{
    if (!windows.options.encryptDataFile || told)
        return;
    told = true;
    windows.platform.dialogs.message(
        QStringLiteral("データファイルは暗号化していますが、%1ファイルは暗号化されずに、"
                       "パスワードも含めて誰でも読める形で保存されます。保存したファイルの"
                       "扱いに注意して下さい。")
            .arg(kind));
}

} // namespace

void tellCsvIsClearText(WindowContext& windows)
{
    tellOnceIsClearText(windows, windows.clearTextCsvTold, QStringLiteral("CSV"));
}

void tellPdfIsClearText(WindowContext& windows)
{
    tellOnceIsClearText(windows, windows.clearTextPdfTold, QStringLiteral("PDF"));
}

QString chooseCsvToOpen(const WindowContext& windows)
{
    return windows.platform.dialogs.openFileName(
        QStringLiteral("開く"),
        {{QStringLiteral("CSVファイル（*.csv）"), {QStringLiteral("*.csv")}}}, windows.workFolder);
}
