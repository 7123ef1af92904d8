#include "qt_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

void QtClipboard::setText(const QString& text, Content content)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (content == Content::Secret) {
        // KDE Klipper and other X11/Wayland managers honour this hint.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#ifdef Q_OS_WIN
        // Windows clipboard history and cloud clipboard skip content with these formats.
        data->setData(QStringLiteral("application/x-qt-windows-mime;value="
                                     "\"ExcludeClipboardContentFromMonitorProcessing\""),
                      QByteArray(4, '\0'));
        data->setData(
            QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""),
            QByteArray(4, '\0'));
#endif
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace platform
