/*
 * Holds one tank's table as texts and converts its step times between text and seconds. The header
 * list sets the column count, so headers have to be in place before rows are inserted. Cells
 * outside the table read as empty and writes there are ignored, which lets callers ask for the
 * last row of an empty table.
 */
#include "calibrationtable.h"

#include <QCoreApplication>

QStringList CalibrationTable::tank1Headers()
{
    return {QCoreApplication::translate("CalibrationTable", "Пролито"),
            QCoreApplication::translate("CalibrationTable", "Объём\nпролива\nДУТа1"),
            QCoreApplication::translate("CalibrationTable", "Значение\nДУТа1"),
            QCoreApplication::translate("CalibrationTable", "Объём\nпролива\nДУТа2"),
            QCoreApplication::translate("CalibrationTable", "Значение\nДУТа2"),
            QCoreApplication::translate("CalibrationTable", "Время\nпролива"),
            QCoreApplication::translate("CalibrationTable", "Время\nстабилизации")};
}

QStringList CalibrationTable::tank2Headers()
{
    return {QCoreApplication::translate("CalibrationTable", "Пролито"),
            QCoreApplication::translate("CalibrationTable", "Объём\nпролива"),
            QCoreApplication::translate("CalibrationTable", "Значение\nДУТа1"),
            QCoreApplication::translate("CalibrationTable", "Значение\nДУТа2"),
            QCoreApplication::translate("CalibrationTable", "Время\nпролива"),
            QCoreApplication::translate("CalibrationTable", "Время\nстабилизации")};
}

void CalibrationTable::clear()
{
    m_rows.clear();
    m_headers.clear();
}

QString CalibrationTable::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    // value() gives an empty text for a column the row does not have, negative ones included.
    return m_rows.at(row).value(column);
}

void CalibrationTable::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return;
    m_rows[row][column] = text;
}

void CalibrationTable::insertRow(int row, QStringList cells)
{
    // The width comes from the headers; with none set, each cell is cut away and an empty row goes
    // in.
    while (cells.size() < columnCount())
        cells.append(QString());
    while (cells.size() > columnCount())
        cells.removeLast();
    // A negative row inserts at the top.
    m_rows.insert(qBound(0, row, m_rows.size()), cells);
}

int CalibrationTable::totalSeconds(int column) const
{
    int seconds = 0;
    // A cell such as "-" adds nothing to the sum.
    for (const QStringList &r : m_rows)
        seconds += stepTimeSeconds(r.value(column));
    return seconds;
}

QString formatStepTime(int seconds)
{
    seconds = qMax(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int stepTimeSeconds(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Bounded so that no text can overflow the sum.
    const int minutes = qMin(parts.value(0).toInt(), 1000000);
    // toInt gives 0 for a part that is no number. With both bounds reached one text yields
    // 61,000,000 seconds, which fits an int.
    const int seconds = qMin(parts.value(1).toInt(), 1000000);
    int total = 0;
    if (minutes > 0)
        total += minutes * 60;
    if (seconds > 0)
        total += seconds;
    return total;
}

QString formatTotalTime(int seconds)
{
    seconds = qMax(0, seconds);
    // 3725 seconds give 1 hour, 2 minutes (62 % 60) and 5 seconds: "01:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
