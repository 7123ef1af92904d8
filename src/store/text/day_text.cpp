#include "store/text/day_text.h"

QByteArray dayText(const QDate& date)
{
    // By hand: QDate::toString goes through the locale and costs as much as
    // the rest of an imported row.
    char text[10];
    int year = date.year();
    for (int digit = 3; digit >= 0; --digit, year /= 10)
        text[digit] = static_cast<char>('0' + year % 10);
    text[4] = text[7] = '/';
    text[5] = static_cast<char>('0' + date.month() / 10);
    text[6] = static_cast<char>('0' + date.month() % 10);
    text[8] = static_cast<char>('0' + date.day() / 10);
    text[9] = static_cast<char>('0' + date.day() % 10);
    return QByteArray(text, 10);
}
