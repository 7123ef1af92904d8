#include "option_form.h"

#include "ui/windows.h"

TOption::TOption(Windows& windows) : QWidget(nullptr, Qt::Window), windows_(windows)
{
    setObjectName(QStringLiteral("Option"));
    setWindowTitle(QStringLiteral("オプション"));
}

void TOption::FormCreate()
{
    loadOptions(windows_.optionFilePath(), options_);
}
