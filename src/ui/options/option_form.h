#pragma once

#include "store/settings/options.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QSpinBox;
struct WindowContext;

// The options window. Its controls are the Options in force: every change is
// taken into the program's Options at once, so every other window sees it. "決定" stores them in
// the option file; any other way of closing reloads the file, which undoes the unsaved changes
// (FlashMillis, never stored, stays).
class TOption : public QWidget {
    Q_OBJECT
public:
    explicit TOption(WindowContext& windows);

    // Creation handler: loads the option file.
    void FormCreate();

    // The Options in force (the ones every window reads).
    const Options& options() const;
    // Puts `options` into the controls (and so into force).
    void setOptions(const Options& options);

    // The window's buttons (object names "ToolButton1" to "ToolButton5").
    // "決定" (ToolButton1): checks the symbol set, applies the password display
    // to the main window, saves the option file and hides the window.
    void acceptOptions();
    // "　ﾃﾞﾌｫﾙﾄ　" (ToolButton2): the defaults into the controls; nothing is
    // stored, and the data file's encryption stays as it is.
    void resetToDefaults();
    // "ｷｬﾝｾﾙ" (ToolButton3): closes the window.
    void cancel();
    // "起動時のﾊﾟｽﾜｰﾄﾞの設定／変更" (ToolButton4): the start-up password change window.
    void changeStartupPassword();
    // "ﾍﾙﾌﾟ" (ToolButton5): help topic 6.
    void showOptionsHelp();

Q_SIGNALS:
    // "決定" took the options in the window (before they are stored); the
    // main window then applies its password display.
    void optionsConfirmed();

protected:
    // Every closing but "決定" reloads the option file.
    void closeEvent(QCloseEvent* event) override;

private:
    struct SwitchControl {
        QAbstractButton* button;
        bool Options::*member;
    };

    void buildSecurityArea();
    void buildGeneralArea();
    void buildMouseArea();
    void buildBatchArea();
    void buildGeneratorArea();
    void buildClipboardArea();
    void buildHealthArea();
    void buildLockArea();
    void buildToolBar();
    QAbstractButton* addSwitch(QAbstractButton* button, const char* name, bool Options::*member);
    void showOptions();
    void takeControls();
    void takeSymbolSet();
    // The symbol set's bytes when it may be stored, else nothing after telling why.
    std::optional<QByteArray> checkedSymbolSet();
    // `symbols` when it holds single-byte characters only.
    std::optional<QByteArray> checkedBytes(const QByteArray& symbols);
    // The option file's values into force and the controls; an encrypted data
    // file on disk keeps the encryption on.
    void loadOptionFile();
    // The vault's next save follows the encryption switch in force.
    void applyProtection();
    // The user switched the encryption: on needs a start-up password and is
    // told that a forgotten one cannot be recovered; off is asked first.
    void encryptionClicked(bool checked);

    WindowContext& windows_;
    std::vector<SwitchControl> switches_;
    // The double-click action's radio buttons, in the box "RadioGroup1"; a
    // button's id is the action's value.
    QButtonGroup* doubleClickChoice_ = nullptr;
    QLineEdit* symbolSetEdit_ = nullptr;     // object name "Edit2"
    QSpinBox* genLengthSpin_ = nullptr;      // object name "UpDown1"
    QSpinBox* flashMillisSpin_ = nullptr;    // object name "UpDown2"
    QSpinBox* clipboardClearSpin_ = nullptr; // object name "ClipboardClearSeconds"
    QSpinBox* healthMaxAgeSpin_ = nullptr;   // object name "HealthMaxAgeDays"
    QSpinBox* lockIdleSpin_ = nullptr;       // object name "LockIdleMinutes"
    QAbstractButton* encryptBox_ = nullptr;  // object name "EncryptDataFile"
    // Set while the controls are being filled from the record.
    bool showing_ = false;
    // Whether the user changed the symbol set since the controls were filled.
    bool symbolSetEdited_ = false;
};
