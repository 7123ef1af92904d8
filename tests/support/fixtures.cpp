/*
 * Test fixtures for the store and program tests. WorkFolder owns a temporary directory and writes
 * and reads files under it, including the data file in scrambled or sealed form. ProgramRun builds
 * a Program over fake platform services and registers its fake dialogs in a shared list, so
 * takeDialogProblems can gather problems from runs still alive and from runs already destroyed.
 * ProgramOnFolder seeds a folder with a task file and data text before it starts a run. The
 * remaining helpers collect the accessible texts, names and captions of widgets for checks on what
 * a window shows.
 */
#include "fixtures.h"

#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/text/cp932.h"
#include "ui/main/main_form.h"
#include "ui/password/setpass_form.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The dialogs of the runs alive now, and the problems of those that ended.
QList<const platform::FakeDialogs*>& liveDialogs()
{
    // Function-local statics are built on first use and shared by every run in the test process.
    static QList<const platform::FakeDialogs*> dialogs;
    return dialogs;
}

QStringList& endedRunProblems()
{
    static QStringList problems;
    return problems;
}

} // namespace

WorkFolder::WorkFolder()
{
    // Without a temporary directory no test here can run, so this stops the process.
    if (!dir_.isValid())
        qFatal("cannot make a temporary working folder");
}

QString WorkFolder::path() const
{
    // file() joins by plain concatenation, so this path from workFolderFrom must already end in a
    // separator.
    return workFolderFrom(dir_.path());
}

QString WorkFolder::file(const QString& relative) const
{
    return path() + QDir::toNativeSeparators(relative);
}

void WorkFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = file(relative);
    // Parent folders such as data/ are made first, so nested files can be written into a fresh
    // folder.
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write test file");
    out.write(bytes);
}

QByteArray WorkFolder::read(const QString& relative) const
{
    QFile in(file(relative));
    // A missing or unreadable file gives an empty array, which tests compare against instead of
    // stopping here.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

bool WorkFolder::exists(const QString& relative) const
{
    return QFileInfo::exists(file(relative));
}

void WorkFolder::writeDataText(const QByteArray& text) const
{
    // The same scrambledCopy call with the data key undoes the scrambling in readDataText.
    write(QStringLiteral("data/data.tvl"), scrambledCopy(text, dataKeyText()));
}

QByteArray WorkFolder::readDataText() const
{
    return scrambledCopy(read(QStringLiteral("data/data.tvl")), dataKeyText());
}

void WorkFolder::writeEncryptedDataText(const QByteArray& text, const QByteArray& password) const
{
    encrypted_file::Header header;
    header.params = testKdfParams;
    // A fresh random salt and nonce on each call, so each sealed file gets its own.
    for (unsigned char& byte : header.salt)
        byte = static_cast<unsigned char>(QRandomGenerator::global()->bounded(256));
    for (unsigned char& byte : header.nonce)
        byte = static_cast<unsigned char>(QRandomGenerator::global()->bounded(256));
    write(QStringLiteral("data/data.tvl"),
          encrypted_file::sealForTest(text, SecretBytes::copyOf(password), header));
}

QByteArray WorkFolder::readEncryptedDataText(const QByteArray& password) const
{
    const QByteArray bytes = read(QStringLiteral("data/data.tvl"));
    encrypted_file::Header header;
    // Bytes without a valid header give an empty result, not an error.
    if (encrypted_file::readHeader(bytes, header) != encrypted_file::HeaderError::None)
        return {};
    const encrypted_file::KeyResult made =
        encrypted_file::deriveOpeningKey(SecretBytes::copyOf(password), header);
    const encrypted_file::OpenResult opened = encrypted_file::open(bytes, made.key);
    // A wrong password or damaged bytes also give an empty array, so a test sees that as a
    // mismatch.
    return opened.error == encrypted_file::OpenError::None ? opened.text : QByteArray();
}

ProgramRun::ProgramRun(const WorkFolder& folder, platform::Clipboard* clipboard,
                       const std::function<void(platform::FakePlatform&)>& beforeStart)
    : services{fakes.dialogs,    clipboard ? *clipboard : fakes.clipboard,
               fakes.shell,      fakes.sound,
               fakes.help,       fakes.clock,
               fakes.process,    fakes.printDialog,
               fakes.screenLock, fakes.windowGate}
{
    // Lets a test set up the fakes before the Program is built and starts using them.
    if (beforeStart)
        beforeStart(fakes);
    program = std::make_unique<Program>(services, folder.path(), testKdfParams);
    liveDialogs().append(&fakes.dialogs);
}

bool ProgramRun::passFirstRun()
{
    // Returns false when the password dialog is not showing. Otherwise it sets the password and
    // returns true only if the dialog closed and the main form became enabled.
    Tsetpass* setpass = windows().setpass;
    if (!setpass->isVisible())
        return false;
    setpass->setPassword();
    return !setpass->isVisible() && windows().mainForm->isEnabled();
}

ProgramRun::~ProgramRun()
{
    // The windows go first: a window may still ask something as it goes.
    program.reset();
    // Moved from the live list to the ended list, so takeDialogProblems still reports what this
    // run's dialogs found.
    liveDialogs().removeOne(&fakes.dialogs);
    const QString problems = fakes.dialogs.problems();
    if (!problems.isEmpty())
        endedRunProblems().append(problems);
}

ProgramOnFolder::ProgramOnFolder(const QByteArray& defaultsLine,
                                 const QList<QByteArray>& entryLines,
                                 platform::Clipboard* clipboard)
{
    // A null defaults line leaves the folder empty. Otherwise a task file and data text are
    // written with an empty password line; for example "a,b,c,d" with one entry "t" gives
    // "a,b,c,d\r\n\r\nt\r\n".
    if (!defaultsLine.isNull()) {
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        QByteArray text = defaultsLine + "\r\n\r\n";
        for (const QByteArray& line : entryLines)
            text += line + "\r\n";
        folder.writeDataText(text);
    }
    run = std::make_unique<ProgramRun>(folder, clipboard);
}

QString takeDialogProblems()
{
    // Problems of ended runs are handed over once and cleared; those of live runs are read and
    // left in place.
    QStringList problems = endedRunProblems();
    endedRunProblems().clear();
    for (const platform::FakeDialogs* dialogs : liveDialogs()) {
        if (!dialogs->problems().isEmpty())
            problems.append(dialogs->problems());
    }
    return problems.join(QLatin1Char('\n'));
}

namespace {

// Depth-first walk: each node's name, value, description and help, then its whole text if it has a
// text interface, then its children. A null node adds nothing.
QStringList accessibleTextsBelow(QAccessibleInterface* node)
{
    QStringList texts;
    if (!node)
        return texts;
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
        texts.append(node->text(kind));
    if (QAccessibleTextInterface* text = node->textInterface())
        texts.append(text->text(0, text->characterCount()));
    for (int child = 0; child < node->childCount(); ++child)
        texts.append(accessibleTextsBelow(node->child(child)));
    return texts;
}

} // namespace

QStringList accessibleTexts(QWidget* window)
{
    return accessibleTextsBelow(QAccessible::queryAccessibleInterface(window));
}

QStringList namesAndCaptions(const QList<const QWidget*>& controls)
{
    QStringList shown;
    for (const QWidget* control : controls) {
        QString caption;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            caption = label->text();
        else if (control->isWindow())
            caption = control->windowTitle();
        // Object name, then caption, trimmed, so a control without a caption appears as its name
        // alone.
        shown.append((control->objectName() + QLatin1Char(' ') + caption).trimmed());
    }
    return shown;
}

QByteArray laterRunTaskFile()
{
    // Fixed task file text that ProgramOnFolder writes beside the data text it seeds.
    return "[MainForm]\r\nLeft=264\r\nTop=121\r\nFormStyle=0\r\n\r\n"
           "[Kidou1]\r\nCaption=1\r\n\r\n[mnuWindows]\r\nChecked=0\r\n\r\n";
}

QByteArray sjis(const char* utf8)
{
    // Text with a character that has no CP932 form stops the test instead of giving a lossy byte
    // string.
    const auto bytes = cp932::encode(QString::fromUtf8(utf8));
    if (!bytes)
        qFatal("test text has no Shift-JIS form");
    return *bytes;
}
