#pragma once

#include <QByteArray>
#include <QDate>

// A date as the entries' RegDay and RefDay hold it, "yyyy/MM/dd" with
// four-digit years (1 to 9999), whatever the locale.
QByteArray dayText(const QDate& date);
