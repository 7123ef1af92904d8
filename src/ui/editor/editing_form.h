#pragma once

#include "entry_fields.h"
#include "store/entries/password_generator.h"
#include "store/entries/title_set.h"
#include "suggestion_lists.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StrengthMeter;
struct WindowContext;

// The entry editor: adds a new entry (new mode) or changes the selected one
// (change mode); the caption tells the mode. It fills new entries from the
// defaults window, and runs the password generator into its Password field,
// once or continuously behind "Auto". It reports back to the window that
// opened it through entryStored() and closed().
class TEditing : public QWidget {
    Q_OBJECT
public:
    // The six fields in tab order; the numbers are the entry's field positions.
    enum Field { Title, Login, Password, URL, Mail, Genre, fieldCount };

    enum class Mode { New, Change };

    // The switch of the generator button: Off shows "Auto" (a click starts a
    // continuous run), On shows "Stop" (a click ends the run). A commit or
    // closing the window ends the run but leaves the switch as it is.
    enum class AutoRun { Off, On };

    // Builds the Login, Mail and Genre lists from the vault's defaults line
    // and entries, so the program creates the editor after reading the data
    // file.
    explicit TEditing(WindowContext& windows);

    // Prepares the window for a new entry, filled with the input defaults
    // (the opener then shows it).
    void openNew();
    // Prepares the window for changing the entry at `index` of the store.
    void openChange(int index);
    // Puts the focus into the Title field.
    void focusTitle();

    Mode mode() const { return mode_; }
    bool isNewMode() const { return mode_ == Mode::New; }
    // The store position of the entry being changed; -1 in new mode.
    int editIndex() const { return editIndex_; }
    AutoRun autoRun() const { return autoRun_; }
    bool generating() const { return runTimer_.isActive(); }

    // Shows `text` in a field; `bytes` are what the text stands for while it is
    // left as it is (they may be invalid Shift-JIS, see field_bytes.h).
    void setField(Field field, const QString& text, const QByteArray& bytes);
    void setField(Field field, const QByteArray& bytes);
    QString fieldText(Field field) const;

    void confirm();            // 決定
    void confirmAndContinue(); // 連続登録: stores and stays open for the next entry
    void fillWithDefaults();   // 初期値
    void cancel();             // キャンセル
    void toggleAutoRun();      // the generator button, Auto / Stop

    QLineEdit* titleEdit() const { return fields_.lineEdit(Title); }
    QComboBox* loginCombo() const { return fields_.combo(Login); }
    QLineEdit* passwordEdit() const { return fields_.lineEdit(Password); }
    QLineEdit* urlEdit() const { return fields_.lineEdit(URL); }
    QComboBox* mailCombo() const { return fields_.combo(Mail); }
    QComboBox* genreCombo() const { return fields_.combo(Genre); }
    QLabel* regDayLabel() const { return regDayLabel_; }
    QPushButton* generatorButton() const { return generatorButton_; }
    QWidget* toolBar() const { return toolBar_; }
    // Hidden when the options turn it off.
    StrengthMeter* strengthMeter() const { return strengthMeter_; }

    // The suggestion lists this window started with, while the vault has not
    // changed since; null after a change. The defaults window shares them
    // rather than building the same lists again.
    const SuggestionLists* startingSuggestions() const
    {
        return startingSuggestions_ ? &*startingSuggestions_ : nullptr;
    }

Q_SIGNALS:
    // An entry was added or changed (continuous registration keeps the window
    // open afterwards).
    void entryStored();
    // The window was closed, by the user or by "キャンセル".
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFields();
    void buildToolBar();
    void buildComboLists();
    void setMode(Mode mode);
    void setAutoRun(AutoRun state);
    // The input defaults as the defaults window shows them now; Title and URL
    // empty.
    void putDefaults();
    // Key handling ahead of the controls; true when the key was used. Insert
    // is the editor's only without modifiers: Shift+Insert and Ctrl+Insert
    // are the fields' paste and copy.
    bool previewKey(const QKeyEvent& key, QWidget* target);
    // One password into the Password field.
    void generateOnce();
    // Starts the continuous generation: a password per pass until stopRun().
    void startRun();
    void stopRun();
    void generationPass();
    // Rates the password as the field shows it now.
    void updateStrengthMeter();
    // Stops a running generation, then checks and stores; false when a check
    // failed.
    bool commit();
    // Whether a stored entry has `title`, ignoring letter case.
    bool titleTaken(const QByteArray& title);
    void storeLine(const QByteArray& title, const QByteArray& line);
    void learnComboValue(QComboBox& combo, const QByteArray& value);

    WindowContext& windows_;
    // "RegName1", "Login1", "Password1", "URL1", "Mail1", "Genre1", by Field.
    EntryFields fields_;
    QLabel* regDayLabel_;          // object name "RegDay1"
    QPushButton* generatorButton_; // object name "Panel2"
    QWidget* toolBar_;             // object name "ToolBar1"
    QToolButton* confirmButton_;   // object name "ToolButton1"
    QToolButton* continueButton_;  // object name "ToolButton5"
    QToolButton* defaultsButton_;  // object name "ToolButton3"
    QToolButton* cancelButton_;    // object name "ToolButton2"
    StrengthMeter* strengthMeter_; // object name "StrengthMeter"

    Mode mode_ = Mode::New;
    QByteArray regDay_;
    int editIndex_ = -1;
    // The entry under change as it was at the opening, to notice a store
    // rewritten meanwhile (the batch list can do that while this window is open).
    QByteArray openedTitle_;
    QByteArray openedLine_;

    // The stored titles, for the duplicate check of new entries; rebuilt at
    // the first check after the vault changed.
    TitleSet takenTitles_{TitleSet::Rule::CaseFolded};
    bool takenTitlesStale_ = true;
    std::optional<SuggestionLists> startingSuggestions_;

    AutoRun autoRun_ = AutoRun::Off;
    // The continuous generation: one password per pass, a pass whenever the
    // event loop is idle, so the window stays usable and quitting the program
    // during a run simply ends it.
    QTimer runTimer_;
    PasswordPool runPool_;
    int runLength_ = 0;
};
