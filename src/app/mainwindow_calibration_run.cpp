// A tank calibration run in the window: its start checks, the tables and
// plots on the calibration page, the wizard window, the spills and their
// correction, and the finish, stop, reset and close of the run.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "calibration/calibrationlog.h"
#include "calibration/calibrationrun.h"
#include "calibration/calibrationview.h"
#include "calibration/reportfiles.h"
#include "calibration/spillplan.h"
#include "calibration/waitnextcalibrationform.h"
#include "platform/desktop.h"

#include "app/form/mainform.h"

#include <QDebug>
#include <QListWidget>
#include <QTimer>

namespace {
// Takes a calibration from its start checks to its reports. The start handler hands the set-up to
// CalibrationRun, wires a new wizard window to it and starts the tick. From there the run holds
// the data and the tank phase, and showCalibrationRow copies each row it reports into a table and
// a plot. The wizard answers with its next, edit and stop signals. One button finishes the run and
// is pressed once per tank when the tanks are independent. closeSpillEdit reads the run's phase
// and rows, so the handlers that start, finish, reset or close a run call it first.
constexpr int kTank1Tab = 0;
constexpr int kTank2Tab = 1;
} // namespace

// Refuses the start without touching the previous run's data until every check has passed; after
// that the old run is cleared away and cannot be brought back from here.
void MainWindow::on_goToTankCalibrationPage_clicked()
{
    const QString warningTitle = tr("Предупреждение");
    // One coordinate equal to exactly 0.0 is enough to refuse the start.
    if (coordinateDegrees(ui->lat_lbl->text()) == 0.0 || coordinateDegrees(ui->lon_lbl->text()) == 0.0) {
        Platform::warning(this, warningTitle,
                          tr("Координаты местоположения не определены. Невозможно начать тарировку без "
                             "определения координат!"));
        return;
    }
    const CalibrationSetup setup = calibrationSetup();
    // Only fields that apply to the chosen layout are listed: tank 2's volume and spill count only
    // when both the second sensor and the second tank are in use.
    QStringList active{setup.tank1Volume, setup.fls1.sourceText, setup.fls1.model, setup.fls1.serial, setup.tank1Spill};
    if (setup.useFls2) {
        active << setup.fls2.sourceText << setup.fls2.model << setup.fls2.serial;
        if (setup.useTank2)
            active << setup.tank2Volume << setup.tank2Spill;
    }
    // A null QString compares equal to an empty one, so this finds any field left blank.
    if (active.contains(QString())) {
        Platform::warning(this, warningTitle, tr("Для начала тарирования необходимо заполнить все активные поля!"));
        return;
    }
    // A spill below a litre (or one read as no number) would record nothing.
    const bool independent = setup.mode() == TankMode::IndependentTanks;
    // Tank 2's spill is checked for independent tanks alone, since in the other modes it has no
    // spills of its own.
    if (!SpillPlanning::spillUsable(setup.tank1Spill) || (independent && !SpillPlanning::spillUsable(setup.tank2Spill))) {
        Platform::warning(this, warningTitle, tr("Объем пролива должен быть не меньше 1 л."));
        return;
    }

    // Must precede start() and the clearing: it picks the table and row to lock from the earlier
    // run's phase and step counter. It also cuts cellChanged, so rows written by the new run are
    // not taken for user edits.
    closeSpillEdit();
    closeCalibrationWizard();
    clearTank1CalibrationTable();
    clearTank2CalibrationTable();
    CalibrationView::clearPlot(ui->tank1Plot);
    CalibrationView::clearPlot(ui->tank2Plot);
    // The headers and the finish button text below are read from the run, so it has to be started
    // before them.
    calibration->start(setup, trackerMoment());

    ui->goToReportPage->setText(finishButtonText());
    if (independent)
        CalibrationView::showColumns(ui->tank2CalibrationTable, calibration->table2().headers());
    CalibrationView::showColumns(ui->tank1CalibrationTable, calibration->table1().headers());
    // Each column is set either way, so the sensor 2 columns hidden by a one-sensor run come back
    // in a two-sensor run.
    for (int column = 0; column < ui->tank1CalibrationTable->columnCount(); ++column) {
        const bool sensor2 = column == CalibrationTable::Spill2 || column == CalibrationTable::Value2;
        ui->tank1CalibrationTable->setColumnHidden(column, sensor2 && !setup.useFls2);
    }
    // Tank 1's plot may carry both sensors, so it is sized for the longer plan: 10 and 12 steps
    // give 12.
    const double steps = qMax(litresValue(setup.tank1Steps), litresValue(setup.tank2Steps));
    // Sensor 2 of a two-sensor run is drawn in red beside sensor 1; that
    // holds for communicating tanks as for one tank with two sensors.
    const bool sensor2Graph = setup.independentTanks || setup.mode() == TankMode::CommunicatingTanks;
    CalibrationView::preparePlot(ui->tank1Plot, sensor2Graph, steps, setup.sensorMaximum);
    CalibrationView::preparePlot(ui->tank2Plot, false, litresValue(setup.tank2Steps), setup.sensorMaximum);

    setCalibrationActive(true);
    // Keeps the user from navigating away during the run; on_endCalibrationButton_clicked enables
    // the menu again.
    ui->terminalMenu->setEnabled(false);
    ui->tabWidget->setTabEnabled(kTank1Tab, true);
    ui->tabWidget->setCurrentIndex(kTank1Tab);
    ui->tabWidget->setTabEnabled(kTank2Tab, false);

    auto *wizard = new WaitNextCalibrationForm(this);
    waitNextCalibrationForm = wizard;
    // These connections are matched by name at run time: renaming a slot still compiles, but the
    // wizard's button then does nothing except log a warning.
    connect(wizard, SIGNAL(nextCalibration()), this, SLOT(nextCalibrationStep()));
    connect(wizard, SIGNAL(editCalibration()), this, SLOT(editCalibrationStep()));
    connect(wizard, SIGNAL(stopCalibration()), this, SLOT(stopCalibration()));
    // Qt drops these connections when the wizard is destroyed, so each run can connect its own
    // wizard without doubling the old ones.
    connect(calibration, &CalibrationRun::readingShown, wizard, &WaitNextCalibrationForm::setFlsValueAndState);
    connect(calibration, &CalibrationRun::waitingForReadings, wizard, &WaitNextCalibrationForm::startCalibration);
    connect(calibration, &CalibrationRun::waitingForNextSpill, wizard, &WaitNextCalibrationForm::waitNextSpill);
    connect(calibration, &CalibrationRun::stepConfirmed, wizard, &WaitNextCalibrationForm::levelStableOk);
    connect(calibration, &CalibrationRun::twoSensorStepConfirmed, wizard,
            &WaitNextCalibrationForm::levelMultiStableOk);
    wizard->setAutoContinuationParams(setup.autoContinuation, setup.autoContinuationMinutes);
    // The wizard was not connected yet when the run started, so it is given the current state
    // directly. The tick starts last, when every signal it may cause has its receiver.
    wizard->startCalibration(calibration->samplesWindowFull());
    calibration->startTick();

    ui->stackedWidget->setCurrentIndex(MainForm::TankCalibrationPage);
    setSelectedSubItem(MainForm::TankCalibrationPage);
}

// Finishes the current phase. With independent tanks the first press saves tank 1's plot and moves
// on to tank 2, leaving the run active; the second press ends it. In the other modes a single
// press ends it.
void MainWindow::on_goToReportPage_clicked()
{
    // With no step fixed the passport would hold an empty table: say so first.
    const bool nothingFixed = currentCalibrationTable()->rowCount() == 0;
    // The row count is that of the tank now being calibrated, so an empty tank 2 brings up this
    // question even if tank 1 has rows.
    const QString title = nothingFixed ? tr("Завершение тарировки") : tr("Предупреждение");
    const QString question = nothingFixed
                                 ? tr("Не зафиксировано ни одного пролива: в паспорте тарировки не будет данных.\n"
                                      "Завершить тарировку?")
                                 : tr("Завершить тарировку?");
    if (Platform::question(this, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString error;
    // A missing folder is logged but does not hold back the finish.
    if (!ReportFiles::ensureReportsFolder(&error))
        qCWarning(lcCalibration).noquote() << "Calibration reports:" << error;

    // onTank2() is still false on the first press, which is what separates it from the second.
    if (calibration->setup().mode() == TankMode::IndependentTanks && !calibration->onTank2()) {
        saveCalibrationPlot(false);
        ui->tabWidget->setTabEnabled(kTank1Tab, false);
        ui->tabWidget->setTabEnabled(kTank2Tab, true);
        ui->tabWidget->setCurrentIndex(kTank2Tab);
        calibration->switchToTank2(ui->time_lbl->text());
        // Set after switchToTank2, because the text depends on the phase.
        ui->goToReportPage->setText(finishButtonText());
        return;
    }

    // The picture has to be on disk before the reports are written at the end, as the passport
    // uses it.
    saveCalibrationPlot(calibration->onTank2());
    closeSpillEdit();
    calibration->finish(trackerMoment());
    closeCalibrationWizard();
    setCalibrationActive(false);
    ui->stackedWidget->setCurrentIndex(MainForm::CalibrationReportPage);
    setSelectedSubItem(MainForm::CalibrationReportPage);
    writeFinishedCalibrationReports();
}

// The columns of table 2 serve as the test for independent tanks, and onTank2() then tells which
// of the two is being finished.
QString MainWindow::finishButtonText() const
{
    // Two independent tanks are finished one by one; the tank 2 phase
    // outlasts the run, so the last run's text stays until the next start.
    if (calibration->table2().columnCount() == 0)
        return tr("Завершить тарировку");
    return calibration->onTank2() ? tr("Завершить тарировку бака 2") : tr("Завершить тарировку бака 1");
}

void MainWindow::retranslateCalibration()
{
    // The first translation of the form can come before createCalibration.
    if (!calibration)
        return;
    ui->goToReportPage->setText(finishButtonText());
    // Has to run before the loop, which copies the headers from the run's tables.
    calibration->retranslateHeaders();
    const std::pair<QTableWidget *, const CalibrationTable *> tables[] = {
        {ui->tank1CalibrationTable, &calibration->table1()}, {ui->tank2CalibrationTable, &calibration->table2()}};
    for (const auto &[table, data] : tables) {
        // A table on screen that was emptied, or never shown, has another column count than the
        // run's data and is skipped.
        if (data->columnCount() > 0 && table->columnCount() == data->columnCount()) {
            table->setHorizontalHeaderLabels(data->headers());
            table->resizeColumnsToContents();
        }
    }
    // The plots are saved as pictures for the passport: their axes speak its language.
    for (QCustomPlot *plot : {ui->tank1Plot, ui->tank2Plot}) {
        if (plot->graphCount() > 0) {
            CalibrationView::labelAxes(plot);
            plot->replot();
        }
    }
}

void MainWindow::saveCalibrationPlot(bool tank2)
{
    // The name is appended without a separator, so reportsFolder() has to end with one. The names
    // are fixed: each run writes to the same paths.
    const QString path = ReportFiles::reportsFolder() + (tank2 ? QStringLiteral("plot_t2.png") : QStringLiteral("plot.png"));
    QString error;
    if (!CalibrationView::savePlotPng(tank2 ? ui->tank2Plot : ui->tank1Plot, path, &error))
        qCWarning(lcCalibration).noquote() << "Cannot save the calibration plot" << path << error;
}

// Halts the tick and locks the last row, but keeps the rows, the wizard and the active state, so
// the run can still be finished or deleted.
void MainWindow::stopCalibration()
{
    calibration->stopTick();
    closeSpillEdit();
}

void MainWindow::on_abortCalibrationButton_clicked()
{
    if (Platform::question(this, tr("Предупреждение"), tr("Удалить все данные тарировки?"),
                           QMessageBox::Yes | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    // Goes before reset() and the clearing, while the counter, the phase and the last row still
    // describe the run being dropped.
    closeSpillEdit();
    calibration->reset();
    closeCalibrationWizard();
    CalibrationView::clearPlot(ui->tank1Plot);
    CalibrationView::clearPlot(ui->tank2Plot);
    clearTank1CalibrationTable();
    clearTank2CalibrationTable();
    setCalibrationActive(false);
}

// Leaves the calibration page for the status page. The tables and plots are not emptied here; the
// next start does that.
void MainWindow::on_endCalibrationButton_clicked()
{
    closeSpillEdit();
    calibration->close();
    closeCalibrationWizard();
    setCalibrationActive(false);
    ui->terminalMenu->setEnabled(true);
    ui->terminalMenu->setCurrentRow(MainForm::StatusPage);
    // Setting the row from code emits no click, so the page change is asked for explicitly, after
    // the new row has become current.
    itemSelected(ui->terminalMenu->currentIndex());
}

void MainWindow::closeCalibrationWizard()
{
    // The window of an earlier run is of no further use; its countdown must
    // not continue a run that has ended.
    if (waitNextCalibrationForm) {
        // deleteLater() keeps the form alive until the event loop runs, so it is cut off from the
        // window and hidden first.
        waitNextCalibrationForm->disconnect(this);
        waitNextCalibrationForm->hide();
        waitNextCalibrationForm->deleteLater();
    }
    waitNextCalibrationForm = nullptr;
}

// Runs on each timeout of calibrationTimer. The sensor levels do not come with the tick:
// feedCalibration passes them to the run whenever the poller has new ones.
void MainWindow::getCalibrationValues()
{
    calibration->getCalibrationValues();
}

void MainWindow::nextCalibrationStep()
{
    calibration->nextCalibrationStep();
}

// Follows the run's phase, not the tab the user is looking at.
QTableWidget *MainWindow::currentCalibrationTable() const
{
    return calibration->onTank2() ? ui->tank2CalibrationTable : ui->tank1CalibrationTable;
}

void MainWindow::editCalibrationStep()
{
    QTableWidget *table = currentCalibrationTable();
    // Only the newest spill can be corrected: with 5 rows that is row 4, and with none the index
    // is -1 and nothing opens.
    const int last = table->rowCount() - 1;
    if (last < 0)
        return;
    const QList<int> columns = calibration->onTank2() ? QList<int>{CalibrationTable::Tank2Spill}
                                                      : QList<int>{CalibrationTable::Spill1, CalibrationTable::Spill2};
    // Changing an item's flags emits cellChanged too, so the cells are opened before the slot is
    // connected. The unique connection keeps a repeated edit request from handling each change
    // twice.
    CalibrationView::setCellsEditable(table, last, columns, true);
    connect(table, SIGNAL(cellChanged(int, int)), this, SLOT(calibrationItemEdited(int, int)), Qt::UniqueConnection);
}

void MainWindow::calibrationItemEdited(int r, int c)
{
    QTableWidget *table = currentCalibrationTable();
    const QTableWidgetItem *edited = table->item(r, c);
    if (!edited)
        return;
    // The run takes the new text and returns the row's total; an empty answer leaves the shown
    // total as it was.
    const QString total = calibration->editCell(r, c, edited->text());
    // Writing the total emits cellChanged again and re-enters this slot with the Total column. It
    // ends there as long as editCell returns an empty or unchanged text for that column, since
    // setting an equal text emits nothing.
    if (QTableWidgetItem *totalItem = table->item(r, CalibrationTable::Total); totalItem && !total.isEmpty())
        totalItem->setText(total);
}

void MainWindow::closeSpillEdit()
{
    // Disconnected first, so that making the cells read-only again is no edit.
    for (QTableWidget *table : {ui->tank1CalibrationTable, ui->tank2CalibrationTable})
        disconnect(table, SIGNAL(cellChanged(int, int)), this, SLOT(calibrationItemEdited(int, int)));
    QTableWidget *table = currentCalibrationTable();
    // Without rows the last index would be -1.
    if (calibration->calibrationStepCounter() > 0 && table->rowCount() > 0) {
        const QList<int> columns = calibration->onTank2() ? QList<int>{CalibrationTable::Tank2Spill}
                                                          : QList<int>{CalibrationTable::Spill1, CalibrationTable::Spill2};
        CalibrationView::setCellsEditable(table, table->rowCount() - 1, columns, false);
    }
}

void MainWindow::on_endSpill_clicked()
{
    // Locked before the step, because the step may add a row: the last row would then be another
    // one, and writing its cells would count as an edit.
    closeSpillEdit();
    nextCalibrationStep();
}

void MainWindow::clearTank1CalibrationTable()
{
    CalibrationView::emptyTable(ui->tank1CalibrationTable);
}

void MainWindow::clearTank2CalibrationTable()
{
    CalibrationView::emptyTable(ui->tank2CalibrationTable);
}

// Receives rowAdded. The run's tank 2 points serve two purposes: they are graph 0 of tank 2's own
// plot, or graph 1 of tank 1's plot when two sensors are measured together.
void MainWindow::showCalibrationRow(int tank, int row)
{
    if (tank == 2) {
        CalibrationView::showRow(ui->tank2CalibrationTable, row, calibration->table2().row(row));
        CalibrationView::showPoints(ui->tank2Plot, 0, calibration->tank2PlotKeys(), calibration->tank2PlotValues());
        ui->tank2Plot->replot();
        return;
    }
    CalibrationView::showRow(ui->tank1CalibrationTable, row, calibration->table1().row(row));
    CalibrationView::showPoints(ui->tank1Plot, 0, calibration->tank1PlotKeys(), calibration->tank1PlotValues());
    // Two sensors measured together: sensor 2 on the same plot, in red.
    if (calibration->measurementCase() == MeasurementCase::TwoSensors)
        CalibrationView::showPoints(ui->tank1Plot, 1, calibration->tank2PlotKeys(), calibration->tank2PlotValues());
    ui->tank1Plot->replot();
}

// Returns true at once when no run is active. Otherwise the answer is also kept in
// calibrationCloseAgreed, and each new question overwrites it.
bool MainWindow::confirmCloseDuringCalibration()
{
    if (!calibration || !calibration->isActive())
        return true;
    calibrationCloseAgreed = Platform::question(this, tr("Закрытие конфигуратора"),
                                                tr("Идёт тарировка. При закрытии конфигуратора её данные будут "
                                                   "потеряны.\nЗакрыть конфигуратор?"),
                                                QMessageBox::Yes | QMessageBox::No)
                             == QMessageBox::Yes;
    return calibrationCloseAgreed;
}
