#pragma once

#include <QString>

enum TFloatToWordsLng {
    lngPL = 0,
    lngEN = 1
};

// An amount in words: the whole units spelled out with the currency text after them, the
// fraction in figures over a power of ten ("sto piętnaście PLN 50/100"). Integer parts of
// up to thirteen digits, every amount the program keeps, are spelled (milliards and trillions
// included); a longer one, or a value that is not a number, raises Exception.
QString MakeFloatToWords(double AValue, const QString &ACurrency, int ADecimals, TFloatToWordsLng ALanguage);
