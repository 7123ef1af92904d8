/*
 * Builds every Qt service once, owns them, and hands them out as one Platform of references; it
 * also installs Qt's Japanese button texts.
 */
#include "platform.h"

#include "qt_services.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

// Members are built in declaration order: the gate first, since the dialogs, the help viewer and
// the print dialog keep a reference to it, and services_ last, after every object it refers to.
QtPlatform::QtPlatform()
    : windowGate_(std::make_unique<WindowGate>()),
      dialogs_(std::make_unique<QtDialogs>(*windowGate_)),
      clipboard_(std::make_unique<QtClipboard>()), shell_(std::make_unique<QtShell>()),
      sound_(std::make_unique<QtSound>()),
      help_(std::make_unique<QtHelpViewer>(*windowGate_, *shell_)),
      clock_(std::make_unique<QtClock>()), process_(std::make_unique<QtProcess>()),
      printDialog_(std::make_unique<QtPrintDialog>(*windowGate_)),
      screenLock_(std::make_unique<QtScreenLockWatcher>()),
      services_(std::make_unique<Platform>(Platform{*dialogs_, *clipboard_, *shell_, *sound_,
                                                    *help_, *clock_, *process_, *printDialog_,
                                                    *screenLock_, *windowGate_}))
{
}

QtPlatform::~QtPlatform() = default;

bool installJapaneseTranslations()
{
    // QLocale::system() is of no use under LANG=C, so the locale is named.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const bool loaded =
        translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // An unloaded translator is deleted here instead of staying a child of the application until
    // it ends.
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform
