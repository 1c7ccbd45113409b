#pragma once
#include <QString>
#include <QVector>

// The patterns that limit what the user can type into the main window's line
// edits, and the texts of the voice slider hints. Plain data and functions so
// they can be checked without a window.
namespace InputPatterns {

extern const char *const name;      // Latin letters, digits, underscore
extern const char *const digits;    // decimal digits only
extern const char *const decimal;   // a non-empty decimal number without leading zeros

struct Field
{
    const char *lineEdit;   // object name in the main form
    const char *pattern;
};

// Every validated line edit, in the order the validators are set.
const QVector<Field> &validatedFields();

QString volumeHint(int position);     // speaker and ring volume: the position
QString micGainHint(int position);    // microphone gain: 1.5 dB per step

} // namespace InputPatterns
