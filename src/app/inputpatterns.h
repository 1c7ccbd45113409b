#pragma once
#include <QString>
#include <QVector>

// What the user can type into the main window's line edits (a configuration
// value by its row's rule), and the texts of the voice slider hints. Plain data and functions so
// they can be checked without a window.
namespace InputPatterns {

extern const char *const name;      // Latin letters, digits, underscore
extern const char *const digits;    // decimal digits only
extern const char *const decimal;   // a non-empty decimal number without leading zeros

struct Field
{
    QString lineEdit;   // object name in the main form (widgets of other classes take no validator)
    QString pattern;
};

// Every validated field: the configuration values with the rule of their
// parameter table row, then the other numeric fields of the window.
QVector<Field> validatedFields();

QString volumeHint(int position);     // speaker and ring volume: the position
QString micGainHint(int position);    // microphone gain: 1.5 dB per step

} // namespace InputPatterns
