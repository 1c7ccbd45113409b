#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QCustomPlot;
class QTableWidget;

// How a run's tables and plots appear in the window's widgets.
namespace CalibrationView {

// No rows, no columns, no header texts.
void emptyTable(QTableWidget *table);
void showColumns(QTableWidget *table, const QStringList &headers);
// Inserts a row of read-only cells; a column too narrow for its new cell widens.
void showRow(QTableWidget *table, int row, const QStringList &cells);
void setCellsEditable(QTableWidget *table, int row, const QList<int> &columns, bool editable);

// Axes for a run: steps 0 ... stepMax across, readings 0 ... valueMax up;
// graph 0 with the default pen and, when asked, graph 1 in red.
void preparePlot(QCustomPlot *plot, bool secondGraph, double stepMax, int valueMax);
// The axis titles in the language now loaded.
void labelAxes(QCustomPlot *plot);
void clearPlot(QCustomPlot *plot);
void showPoints(QCustomPlot *plot, int graph, const QVector<double> &keys, const QVector<double> &values);
// The plot as it stands, as a PNG of 96 dots per inch; the file is replaced
// whole or not at all.
bool savePlotPng(QCustomPlot *plot, const QString &path, QString *error = nullptr);

} // namespace CalibrationView
