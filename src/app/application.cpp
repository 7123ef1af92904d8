#include "application.h"

#include "platform/platform.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

void setUpApplication()
{
    Q_INIT_RESOURCE(app);
    QApplication::setApplicationName(QString::fromUtf16(platform::programTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tovalune.svg")));
    // Matches the installed desktop file, so a desktop shell groups the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tovalune.TovaluneEX"));
    // The main window's shutdown ends the program; other open windows do not keep it alive.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installJapaneseTranslations();
    // The windows are laid out for a proportional Japanese UI font of 12 pixels:
    // MS UI Gothic on Windows, IPA P Gothic on Linux. The style's default font
    // stays as the last fallback.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"), font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);
}
