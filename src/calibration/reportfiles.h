#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct CustomerData;

namespace ReportFiles {

// The folder beside the program where a finished run leaves its plot
// pictures, passport and CSV files ("<application folder>/calibration_reports/").
QString reportsFolder();
// Makes the folder when it is missing; false when it cannot be made.
bool ensureReportsFolder(QString *error = nullptr);

// The name of a report file: vehicle number, customer, installers, an
// optional word (the sensor of a CSV file) and the date and time, joined by
// "_", with the characters ~ " # % & * : < > ? / { | } removed so that no
// customer text can leave the folder or break the name.
QString fileName(const CustomerData &customer, const QString &word, const QDateTime &when, const QString &extension);

// Writes the whole file or nothing: the bytes go to a temporary file beside
// the target, which takes the final name only once it is complete. The error
// says why in the user's language (no folder, no permission, no room).
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace ReportFiles
