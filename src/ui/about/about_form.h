#pragma once

#include <QList>
#include <QWidget>

class QPushButton;
class ShadowLabel;

// The About box.
class TAbout : public QWidget {
    Q_OBJECT
public:
    TAbout();

    // "OK" ("Button1"): hides the box.
    void dismiss();

    QPushButton* okButton() const { return okButton_; }
    // The coloured texts, in their order down the box.
    const QList<const ShadowLabel*>& texts() const { return texts_; }

protected:
    // Enter presses "OK" wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* okButton_ = nullptr;
    QList<const ShadowLabel*> texts_;
};
