#pragma once

#include <QByteArray>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
struct Windows;

// The input-defaults window: the Login, Password, Mail and Genre that new
// entries start from. Its four fields are the defaults in effect.
class Tdefault : public QWidget {
    Q_OBJECT
public:
    explicit Tdefault(Windows& windows);

    // Creation handler: takes the defaults line from the text buffer the main
    // window filled, then empties the buffer.
    void FormCreate();

    // The defaults line of the data file: Login,Password,Mail,Genre.
    QByteArray defaultsLine() const;

    QComboBox* Login1() const { return login1_; }
    QLineEdit* Password1() const { return password1_; }
    QComboBox* Mail1() const { return mail1_; }
    QComboBox* Genre1() const { return genre1_; }

private:
    // The field texts as CP932 bytes; a field still showing the bytes it was
    // given keeps them exactly, even when they are not valid Shift-JIS.
    QByteArray fieldBytes(int field) const;
    QString fieldText(int field) const;
    void setField(int field, const QByteArray& bytes);

    Windows& windows_;
    QComboBox* login1_;
    QLineEdit* password1_;
    QComboBox* mail1_;
    QComboBox* genre1_;
    std::array<QByteArray, 4> loadedBytes_;
};
