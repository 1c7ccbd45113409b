/*
 * Puts a run's rows and points into the table and plot widgets and saves the plot as a picture. A
 * table gets its columns first and its rows after, because a row is filled only as far as the
 * columns reach. A plot gets its graphs in preparePlot before showPoints can fill them, and
 * clearPlot takes them away again.
 */
#include "calibrationview.h"
#include "reportfiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTableWidget>
#include <qcustomplot.h>

namespace CalibrationView {

void emptyTable(QTableWidget *table)
{
    table->clearContents();
    // Removing from the end keeps the indexes still to be visited unchanged.
    for (int row = table->rowCount() - 1; row >= 0; --row)
        table->removeRow(row);
    for (int column = table->columnCount() - 1; column >= 0; --column)
        table->removeColumn(column);
    table->clear();
}

void showColumns(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->resizeColumnsToContents();
}

void showRow(QTableWidget *table, int row, const QStringList &cells)
{
    table->insertRow(row);
    for (int column = 0; column < cells.size() && column < table->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, column, item);
    }
    // Columns only ever widen for a new row; measuring that row alone keeps
    // a long run as quick as a short one (a full resize reads every row).
    for (int column = 0; column < table->columnCount(); ++column) {
        // The size hint leaves out the grid line, which takes one pixel of the column.
        const int needed = table->sizeHintForIndex(table->model()->index(row, column)).width()
                           + (table->showGrid() ? 1 : 0);
        if (needed > table->columnWidth(column))
            table->setColumnWidth(column, needed);
    }
}

void setCellsEditable(QTableWidget *table, int row, const QList<int> &columns, bool editable)
{
    for (int column : columns) {
        // A cell without an item is skipped.
        if (QTableWidgetItem *item = table->item(row, column))
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
}

void preparePlot(QCustomPlot *plot, bool secondGraph, double stepMax, int valueMax)
{
    // addGraph appends, so these become graphs 0 and 1 only on a plot that has no graphs yet.
    plot->addGraph();
    if (secondGraph) {
        QCPGraph *second = plot->addGraph();
        // The pen is copied and only its colour changed, so width and style stay as the graph had
        // them.
        QPen pen = second->pen();
        pen.setColor(Qt::red);
        second->setPen(pen);
    }
    labelAxes(plot);
    plot->xAxis->setRange(0, stepMax);
    plot->yAxis->setRange(0, valueMax);
    plot->replot();
}

void labelAxes(QCustomPlot *plot)
{
    plot->xAxis->setLabel(QCoreApplication::translate("CalibrationView", "Шаг пролива"));
    plot->yAxis->setLabel(QCoreApplication::translate("CalibrationView", "Показание ДУТа"));
}

void clearPlot(QCustomPlot *plot)
{
    plot->clearGraphs();
    plot->replot();
}

void showPoints(QCustomPlot *plot, int graph, const QVector<double> &keys, const QVector<double> &values)
{
    // The new points replace the graph's old ones; nothing is redrawn here, so the caller has to
    // replot.
    if (graph >= 0 && graph < plot->graphCount())
        plot->graph(graph)->setData(keys, values);
}

bool savePlotPng(QCustomPlot *plot, const QString &path, QString *error)
{
    QImage image = plot->toPixmap(0, 0, 1.0).toImage();
    // PNG stores dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    const int dotsPerMeter = qRound(96 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means a failure here leaves the target file untouched.
    if (!image.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("the plot could not be drawn");
        return false;
    }
    return ReportFiles::writeAtomically(path, bytes, error);
}

} // namespace CalibrationView
