#include "defaults_form.h"

#include "store/cp932.h"
#include "ui/main/main_form.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QLineEdit>

Tdefault::Tdefault(Windows& windows)
    : QWidget(nullptr, Qt::Window), windows_(windows), login1_(new QComboBox(this)),
      password1_(new QLineEdit(this)), mail1_(new QComboBox(this)), genre1_(new QComboBox(this))
{
    setObjectName(QStringLiteral("default"));
    setWindowTitle(QStringLiteral("新規作成時初期値設定"));
    for (QComboBox* combo : {login1_, mail1_, genre1_}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    login1_->setObjectName(QStringLiteral("Login1"));
    password1_->setObjectName(QStringLiteral("Password1"));
    mail1_->setObjectName(QStringLiteral("Mail1"));
    genre1_->setObjectName(QStringLiteral("Genre1"));
}

QString Tdefault::fieldText(int field) const
{
    switch (field) {
    case 0: return login1_->currentText();
    case 1: return password1_->text();
    case 2: return mail1_->currentText();
    default: return genre1_->currentText();
    }
}

void Tdefault::setField(int field, const QByteArray& bytes)
{
    loadedBytes_[static_cast<size_t>(field)] = bytes;
    const QString text = cp932::decode(bytes);
    switch (field) {
    case 0: login1_->setEditText(text); break;
    case 1: password1_->setText(text); break;
    case 2: mail1_->setEditText(text); break;
    default: genre1_->setEditText(text); break;
    }
}

QByteArray Tdefault::fieldBytes(int field) const
{
    const QByteArray& loaded = loadedBytes_[static_cast<size_t>(field)];
    const QString text = fieldText(field);
    if (text == cp932::decode(loaded))
        return loaded;
    // The window refuses texts Shift-JIS cannot hold before it closes.
    return cp932::encode(text).value_or(QByteArray());
}

void Tdefault::FormCreate()
{
    QList<QByteArray>& buffer = windows_.mainForm->textBuffer();
    const QByteArray line = buffer.isEmpty() ? QByteArray() : buffer.first();
    const QList<QByteArray> parts = cp932::split(line, ',');
    for (int field = 0; field < 4; ++field)
        setField(field, field < parts.size() ? parts[field] : QByteArray());
    buffer.clear();
}

QByteArray Tdefault::defaultsLine() const
{
    return fieldBytes(0) + ',' + fieldBytes(1) + ',' + fieldBytes(2) + ',' + fieldBytes(3);
}
