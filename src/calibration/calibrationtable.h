#pragma once
#include <QStringList>
#include <QVector>

// One tank's calibration table as data: the texts of its header and cells.
// The window shows it in a QTableWidget; the passport and the CSV files read it.
//
// Tank-1 table (7 columns): 0 litres so far, 1 spill volume (two sensors:
// sensor 1's litres so far), 2 sensor 1 reading, 3 sensor 2's litres so far,
// 4 sensor 2 reading, 5 spill time, 6 stabilisation time.
// Tank-2 table (6 columns): 0 litres so far, 1 spill volume, 2 always "-",
// 3 sensor 2 reading, 4 spill time, 5 stabilisation time.
class CalibrationTable
{
public:
    enum Tank1Column { Total = 0, Spill1, Value1, Spill2, Value2, SpillTime1, StabTime1 };
    enum Tank2Column { Tank2Spill = 1, Tank2Unused, Tank2Value, SpillTime2, StabTime2 };

    static QStringList tank1Headers();
    static QStringList tank2Headers();

    void setHeaders(const QStringList &headers) { m_headers = headers; }
    QStringList headers() const { return m_headers; }
    int columnCount() const { return m_headers.size(); }
    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // No rows, no columns, no header texts.
    void clear();

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QStringList row(int row) const { return m_rows.value(row); }
    // Inserts at row (at the end when row is past it); the cells are padded
    // or cut to the column count.
    void insertRow(int row, QStringList cells);
    // The text of a column in the last row; empty for a table without rows.
    QString lastCell(int column) const { return cell(m_rows.size() - 1, column); }

    // The sum of a "mm:ss" column, in seconds.
    int totalSeconds(int column) const;

private:
    QStringList m_headers;
    QVector<QStringList> m_rows;
};

// A step's time as "mm:ss"; minutes go on past 59 ("75:03"), so the readers,
// which split at ":", still get the whole time back.
QString formatStepTime(int seconds);
// A "mm:ss" text in seconds; a missing or non-numeric part counts 0.
int stepTimeSeconds(const QString &text);
// A whole duration as "hh:mm:ss"; hours go on past 23.
QString formatTotalTime(int seconds);
