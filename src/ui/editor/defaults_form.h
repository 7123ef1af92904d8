#pragma once

#include "entry_fields.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
struct WindowContext;

// The input-defaults window: the Login, Password, Mail and Genre that new
// entries start from. Its four fields are the defaults in effect, confirmed or
// not; the editor reads them whenever it fills a new entry.
class Tdefault : public QWidget {
    Q_OBJECT
public:
    enum Field { Login, Password, Mail, Genre, fieldCount };

    explicit Tdefault(WindowContext& windows);

    // Creation handler: takes the defaults line the vault read, and builds the
    // combo lists from the defaults and the stored entries. From then on the
    // vault's defaults line follows the fields, and the fields follow every
    // change of the vault's line they did not make.
    void FormCreate();

    // The defaults line of the data file: Login,Password,Mail,Genre.
    QByteArray defaultsLine() const;

    // The text of a field as it stands, storable or not.
    QString fieldText(Field field) const;
    // The bytes of a default in effect. A text that cannot be stored as it
    // stands (a comma, a line break, or a character Shift-JIS cannot hold; the
    // window does not close with any of them) gives the value the field had
    // when the window last closed, or at start-up.
    QByteArray fieldBytes(Field field) const;

    // Takes the four field texts as the remembered defaults, which " ｷｬﾝｾﾙ"
    // puts back (done at every opening and by "決定").
    void rememberDefaults();

    void confirm();  // 決定
    void cancel();   // ｷｬﾝｾﾙ
    void showHelp(); // ﾍﾙﾌﾟ

    QComboBox* loginCombo() const { return fields_.combo(Login); }
    QLineEdit* passwordEdit() const { return fields_.lineEdit(Password); }
    QComboBox* mailCombo() const { return fields_.combo(Mail); }
    QComboBox* genreCombo() const { return fields_.combo(Genre); }

protected:
    void closeEvent(QCloseEvent* event) override; // the close check

private:
    struct FieldState {
        QString text;
        QByteArray bytes;
    };

    void buildWindow();
    void buildComboLists();
    // Gives the vault the defaults in effect.
    void publishDefaults();
    // The fields and suggestion lists from the vault's defaults line.
    void takeDefaultsFromVault();
    // Keys ahead of the controls; true when the key was used.
    bool previewKey(int key, QWidget* target);

    WindowContext& windows_;
    // "Login1", "Password1", "Mail1", "Genre1", by Field.
    EntryFields fields_;
    // The value of each field when the window last closed, or at start-up:
    // the default in effect while the field holds a text that cannot be stored.
    std::array<QByteArray, fieldCount> confirmed_;
    // Set while the fields are filled from the vault: no partial line is published.
    bool taking_ = false;
    // The line last given to the vault: a different one there came from elsewhere.
    QByteArray publishedLine_;
    std::array<FieldState, fieldCount> remembered_;
};
