#pragma once

#include "store/password_generator.h"

#include <QByteArray>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
struct Windows;

// The entry editor: adds a new entry (new mode) or changes the selected one
// (change mode). The caption is the mode. It also runs the password
// generator into its Password field, once or continuously behind "Auto".
class TEditing : public QWidget {
    Q_OBJECT
public:
    // The six fields in tab order; the numbers are the entry's field positions.
    enum Field { Title, Login, Password, URL, Mail, Genre, fieldCount };

    explicit TEditing(Windows& windows);

    // Prepares the window for a new entry (the main window then shows it).
    void openNew();
    // Prepares the window for changing the entry at `index` of the store.
    void openChange(int index);
    // Puts the focus into the Title field.
    void focusTitle();

    // Compares the caption with the new-mode caption; any other caption is
    // change mode.
    bool isNewMode() const;
    // The store position of the entry being changed; -1 in new mode.
    int editIndex() const { return editIndex_; }
    // 1 when a running continuous generation must stop.
    int stopFlag() const { return stopFlag_; }
    bool generating() const { return runTimer_.isActive(); }

    // Shows `text` in a field; `bytes` are what the text stands for while it is
    // left as it is (they may be invalid Shift-JIS, see field_bytes.h).
    void setField(Field field, const QString& text, const QByteArray& bytes);
    void setField(Field field, const QByteArray& bytes);
    QString fieldText(Field field) const;
    // Replaces the item list of the Login, Mail or Genre combo box.
    void setComboItems(Field field, const QList<QByteArray>& items);

    void ToolButton1Click(); // 決定
    void ToolButton5Click(); // 連続登録
    void ToolButton3Click(); // 初期値
    void ToolButton2Click(); // キャンセル
    void Panel2Click();      // Auto / Stop
    // One password into the Password field.
    void RandOut2();
    // Starts the continuous generation; it runs until the stop flag is 1.
    void RandOut();

    QLineEdit* RegName1() const { return regName1_; }
    QComboBox* Login1() const { return login1_; }
    QLineEdit* Password1() const { return password1_; }
    QLineEdit* URL1() const { return url1_; }
    QComboBox* Mail1() const { return mail1_; }
    QComboBox* Genre1() const { return genre1_; }
    QLabel* RegDay1() const { return regDay1_; }
    QPushButton* Panel2() const { return panel2_; }
    QWidget* ToolBar1() const { return toolBar1_; }

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void buildFields();
    void buildToolBar();
    // Key handling ahead of the controls; true when the key was used. Insert
    // is the editor's only without modifiers: Shift+Insert and Ctrl+Insert
    // are the fields' paste and copy.
    bool FormKeyDown(const QKeyEvent& key, QWidget* target);
    // Sets the stop flag; a running generation makes no further password.
    void stopGeneration();
    void generationPass();
    // Stops a running generation, then checks, stores and updates the main
    // window; false when a check failed.
    bool commit();
    void storeLine(const QByteArray& title, const QByteArray& line);
    void learnComboValue(QComboBox& combo, const QByteArray& value);
    QWidget* fieldWidget(Field field) const;
    int fieldOf(QWidget* widget) const;

    Windows& windows_;
    QLineEdit* regName1_;
    QComboBox* login1_;
    QLineEdit* password1_;
    QLineEdit* url1_;
    QComboBox* mail1_;
    QComboBox* genre1_;
    QLabel* regDay1_;
    QPushButton* panel2_;
    QWidget* toolBar1_;
    QToolButton* toolButton1_;
    QToolButton* toolButton5_;
    QToolButton* toolButton3_;
    QToolButton* toolButton2_;

    std::array<QByteArray, fieldCount> loaded_;
    QByteArray regDay_;
    int editIndex_ = -1;
    // The entry under change as it was at the opening, to notice a store
    // rewritten meanwhile (the batch list can do that while this window is open).
    QByteArray openedTitle_;
    QByteArray openedLine_;

    int stopFlag_ = 0;
    // The continuous generation: one password per pass, a pass whenever the
    // event loop is idle, so the window stays usable and quitting the program
    // during a run simply ends it.
    QTimer runTimer_;
    PasswordPool runPool_;
    int runLength_ = 0;
};
