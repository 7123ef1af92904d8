#pragma once

#include <QFrame>
#include <QLineEdit>

class ShadowLabel;
struct Entry;

// The detail panel (object name "Panel1"): the shown entry's fields in
// read-only boxes, a Copy button beside Login, Password, URL and Mail, and the
// two dates at the foot. The password box is masked with "*"; the panel keeps
// the shown password in clear for the copies, in no widget, so that no
// accessibility client can read it.
class DetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit DetailPanel(QWidget* parent = nullptr);

    // Fills every field; the RegDay row is shown, the RefDay row only when
    // the entry has a RefDay.
    void showEntry(const Entry& entry);
    // Empties every field and hides both date rows.
    void clear();

    void setPasswordShown(bool shown);

    QLineEdit* titleBox() const { return titleBox_; }
    QLineEdit* loginBox() const { return loginBox_; }
    QLineEdit* passwordBox() const { return passwordBox_; }
    QLineEdit* urlBox() const { return urlBox_; }
    QLineEdit* mailBox() const { return mailBox_; }
    QLineEdit* genreBox() const { return genreBox_; }
    // The shown password in clear.
    const QString& shownPassword() const { return shownPassword_; }

Q_SIGNALS:
    // A Copy button was clicked; `source` is the box it copies from.
    void copyClicked(QLineEdit* source);

private:
    QLineEdit* addRow(const QString& objectName, const QString& caption,
                      const QString& copyButtonName = {});
    void fitDateLine();
    QWidget* dateRow(const QString& caption, const QString& dateName, ShadowLabel*& date);

    // The boxes' object names are "RegName1", "login1", "Password1", "URL1",
    // "Mail1" and "genre1"; their Copy buttons' "Panel2" to "Panel5".
    QLineEdit* titleBox_ = nullptr;
    QLineEdit* loginBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QLineEdit* urlBox_ = nullptr;
    QLineEdit* mailBox_ = nullptr;
    QLineEdit* genreBox_ = nullptr;
    QString shownPassword_;
    ShadowLabel* regDayLabel_ = nullptr; // object name "Regday1"
    ShadowLabel* refDayLabel_ = nullptr; // object name "RefDay1"
    QWidget* regDayRow_ = nullptr;
    QWidget* refDayRow_ = nullptr;
};
