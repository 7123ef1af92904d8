/*
 * Shows a password's rating as a small coloured bar with a word beside it. showStrengthOf scores
 * the bytes and turns the score into a level, then colours bar and word by that level.
 * clearStrength empties both, and the constructor starts the meter cleared. word() and filled()
 * read back what is shown.
 */
#include "strength_meter.h"

#include "store/security/password_strength.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

QColor colourOf(StrengthLevel level)
{
    switch (level) {
    case StrengthLevel::Weak:
        return QColor(200, 30, 30);
    case StrengthLevel::Fair:
        return QColor(220, 140, 0);
    case StrengthLevel::Strong:
        break;
    }
    // Strong breaks out of the switch to green, which is also the colour for any level the switch
    // does not name.
    return QColor(30, 140, 50);
}

} // namespace

StrengthMeter::StrengthMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StrengthMeter"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("StrengthBar"));
    // Score 0 still fills one step, so a weak password shows a red stub.
    bar_->setRange(0, 5);
    bar_->setTextVisible(false);
    bar_->setFixedSize(48, 8);
    word_ = new QLabel(this);
    word_->setObjectName(QStringLiteral("StrengthWord"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(bar_);
    row->addWidget(word_);
    row->addStretch();
    clearStrength();
}

void StrengthMeter::showStrengthOf(const QByteArray& password)
{
    if (password.isEmpty()) {
        clearStrength();
        return;
    }
    const int score = estimatePasswordStrength(password).score;
    const StrengthLevel level = strengthLevel(score);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Highlight, colourOf(level));
    bar_->setPalette(palette);
    // The fill is the score plus one, so 0 stays free for no rating. Example: a score of 2 fills 3
    // of the bar's 5 steps.
    bar_->setValue(score + 1);
    word_->setText(strengthWord(level));
    QPalette wordPalette = word_->palette();
    wordPalette.setColor(QPalette::WindowText, colourOf(level));
    word_->setPalette(wordPalette);
}

void StrengthMeter::clearStrength()
{
    bar_->setValue(0);
    word_->clear();
}

QString StrengthMeter::word() const
{
    return word_->text();
}

int StrengthMeter::filled() const
{
    return bar_->value();
}
