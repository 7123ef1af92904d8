#include "fixtures.h"

#include "store/cp932.h"
#include "store/data_file.h"
#include "store/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

WorkFolder::WorkFolder()
{
    QVERIFY(dir_.isValid());
}

QString WorkFolder::path() const
{
    return workFolderFrom(dir_.path());
}

QString WorkFolder::file(const QString& relative) const
{
    return path() + QDir::toNativeSeparators(relative);
}

void WorkFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write test file");
    out.write(bytes);
}

QByteArray WorkFolder::read(const QString& relative) const
{
    QFile in(file(relative));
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
    write(QStringLiteral("data/data.tvl"), MyXorPass(text, dataKeyText()));
}

QByteArray WorkFolder::readDataText() const
{
    return MyXorPass(read(QStringLiteral("data/data.tvl")), dataKeyText());
}

ProgramRun::ProgramRun(const WorkFolder& folder)
    : program(std::make_unique<Program>(fakes.services(), folder.path()))
{
}

ProgramRun::~ProgramRun() = default;

QByteArray laterRunTaskFile()
{
    return "[MainForm]\r\nLeft=264\r\nTop=121\r\nFormStyle=0\r\n\r\n"
           "[Kidou1]\r\nCaption=1\r\n\r\n[mnuWindows]\r\nChecked=0\r\n\r\n";
}

QByteArray sjis(const char* utf8)
{
    const auto bytes = cp932::encode(QString::fromUtf8(utf8));
    if (!bytes)
        qFatal("test text has no Shift-JIS form");
    return *bytes;
}
