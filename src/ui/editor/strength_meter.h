#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QProgressBar;

// The strength meter beside the editor's password: a short bar filled by
// zxcvbn's score and its word ("弱い", "普通", "強い"). It only informs; it
// never stands in the way of storing an entry.
class StrengthMeter : public QWidget {
    Q_OBJECT
public:
    explicit StrengthMeter(QWidget* parent);

    // Rates `password` (Shift-JIS bytes); an empty password shows an empty bar
    // and no word.
    void showStrengthOf(const QByteArray& password);
    // Shows neither bar nor word: the text has no Shift-JIS form to rate.
    void clearStrength();

    // The word shown now; empty when there is none.
    QString word() const;
    // The bar's fill: 0 when empty, else zxcvbn's score + 1 (1 to 5).
    int filled() const;

private:
    QProgressBar* bar_; // object name "StrengthBar"
    QLabel* word_;      // object name "StrengthWord"
};
