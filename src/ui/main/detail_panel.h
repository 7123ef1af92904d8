#pragma once

#include <QFrame>
#include <QLineEdit>

class QBoxLayout;
class ShadowLabel;
struct Entry;

// The detail panel (Panel1): the shown entry's fields in read-only boxes, a
// Copy button beside Login, Password, URL and Mail, and the two dates at the
// foot. The password box is masked with "*"; the panel keeps the shown
// password in clear (password0) for the copies, in no widget, so that no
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
    bool passwordShown() const;

    QLineEdit* RegName1() const { return regName1_; }
    QLineEdit* login1() const { return login1_; }
    QLineEdit* Password1() const { return password1_; }
    QLineEdit* URL1() const { return url1_; }
    QLineEdit* Mail1() const { return mail1_; }
    QLineEdit* genre1() const { return genre1_; }
    // The shown password in clear.
    const QString& password0() const { return password0_; }

Q_SIGNALS:
    // A Copy button was clicked; `source` is the box it copies from.
    void copyClicked(QLineEdit* source);

private:
    QLineEdit* addRow(const QString& objectName, const QString& caption,
                      const QString& copyButtonName = {});
    void fitDateLine();
    QWidget* dateRow(const QString& caption, const QString& dateName, ShadowLabel*& date);

    QLineEdit* regName1_ = nullptr;
    QLineEdit* login1_ = nullptr;
    QLineEdit* password1_ = nullptr;
    QLineEdit* url1_ = nullptr;
    QLineEdit* mail1_ = nullptr;
    QLineEdit* genre1_ = nullptr;
    QString password0_;
    ShadowLabel* regDay1_ = nullptr;
    ShadowLabel* refDay1_ = nullptr;
    QWidget* regDayRow_ = nullptr;
    QWidget* refDayRow_ = nullptr;
    QBoxLayout* dates_ = nullptr;
};
