// The tank calibration's parts in the window, the live readings it is fed,
// and its two set-up pages: the customer record and the tanks and sensors.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/devicestatecontroller.h"
#include "app/statuspoller.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationrecord.h"
#include "calibration/calibrationrun.h"
#include "calibration/spillplan.h"
#include "device/devicerecords.h"
#include "platform/desktop.h"

#include "app/form/mainform.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QTimer>

// Builds the calibration run, feeds it with live sensor levels and collects its set-up from the
// form. Readings travel from the poller through feedCalibration into the run, while the timer made
// here makes the run sample them. The page slots keep the tank and sensor widgets consistent, and
// calibrationSetup later takes a snapshot of those widgets for the start of a run.
// createCalibration has to come before any slot that uses the run, and the poller has to exist
// before it.
void MainWindow::createCalibration()
{
    calibration = new CalibrationRun(this);
    calibrationTimer = new QTimer(this);
    calibration->setTimer(calibrationTimer);
    connect(calibrationTimer, SIGNAL(timeout()), this, SLOT(getCalibrationValues()));
    connect(calibration, &CalibrationRun::rowAdded, this, &MainWindow::showCalibrationRow);
    // Passing the window as context ends the connection with it, so the lambda cannot outlive the
    // object it captures.
    connect(poller, &StatusPoller::calibrationReadings, this,
            [this](const QList<FUEL_PARAMS> &list) { feedCalibration(list); });
}

void MainWindow::feedCalibration(const QList<FUEL_PARAMS> &list)
{
    // A sensor without a record, or one that answers "?", gives no reading.
    auto reading = [&list](int index) -> FuelReading {
        // An index of -1 means that no source is chosen in the set-up.
        if (index < 0 || index >= list.size())
            return std::nullopt;
        bool ok = false;
        const uint level = list.at(index).level.trimmed().toUInt(&ok);
        // The level must fit 16 bits: " 4095 " is trimmed and gives 4095, while "70000" parses but
        // is over 65535 and gives no reading instead of a wrapped number.
        if (!ok || level > 0xFFFF)
            return std::nullopt;
        return quint16(level);
    };
    const CalibrationSetup &setup = calibration->setup();
    const int source1 = setup.fls1.source;
    // If sensor 1 has no record in this list, the run's own temperature is handed back to it, so a
    // gap does not blank the value.
    const QString temperature =
        source1 >= 0 && source1 < list.size() ? list.at(source1).temp : calibration->fuelTemperature();
    calibration->feedReadings(reading(source1), reading(setup.fls2.source), temperature);
}

// Switched on by the start and off by finish, delete and close; stopCalibration leaves it on.
void MainWindow::setCalibrationActive(bool active)
{
    state->setCalibrationActive(active);
}

CustomerData MainWindow::customerData() const
{
    CustomerData c;
    c.contrAgent = ui->contrAgentLine->text();
    c.customer = ui->customerLine->text();
    c.postCustomer = ui->postCustomerLine->text();
    c.installer1 = ui->installer1Line->text();
    c.installer2 = ui->installer2Line->text();
    c.vehicleBrand = ui->vehicleBrandLine->text();
    c.vehicleModel = ui->vehicleModelLine->text();
    c.vehicleNum = ui->vehicleNumLine->text();
    return c;
}

// Copies the widgets as they stand, with the texts unchecked; the start handler does the checking.
// Later changes on the form do not reach the returned copy.
CalibrationSetup MainWindow::calibrationSetup() const
{
    CalibrationSetup s;
    s.customer = customerData();
    s.tank1Volume = ui->volTank1Line->text();
    s.tank2Volume = ui->volTank2Line->text();
    s.useTank2 = ui->useTank2->isChecked();
    s.useFls2 = ui->useFls2->isChecked();
    s.independentTanks = ui->independentTanks->isChecked();
    s.communicatingTanks = ui->communicatingTanks->isChecked();
    // enableFls2 and enableTank2 leave independentTanks checked even when there is no second tank,
    // so this flag tells whether the choice of tank type was really open to the user.
    s.tankTypesEnabled = ui->tankTypesGroup->isEnabled();
    const QVariant source1 = ui->fls1Source->currentData(Qt::UserRole);
    const QVariant source2 = ui->fls2Source->currentData(Qt::UserRole);
    // An invalid QVariant would convert to 0, which is the first sensor's index, so a list without
    // a current entry is turned into -1.
    s.fls1 = {source1.isValid() ? source1.toInt() : -1, ui->fls1Source->currentText(),
              ui->fls1Model->currentText(), ui->fls1SnLine->text()};
    s.fls2 = {source2.isValid() ? source2.toInt() : -1, ui->fls2Source->currentText(),
              ui->fls2Model->currentText(), ui->fls2SnLine->text()};
    s.tank1Spill = ui->calibrationTank1VolLine->text();
    s.tank2Spill = ui->calibrationTank2VolLine->text();
    s.tank1Steps = ui->calibrationTank1StepsLine->text();
    s.tank2Steps = ui->calibrationTank2StepsLine->text();
    s.sumMode = ui->amountType->isChecked();
    s.sensorMaximum = ui->maxVal4095->isChecked() ? 4095 : 1023;
    s.autoContinuation = ui->autoContinuationcheckBox->isChecked();
    s.autoContinuationMinutes = ui->autoContinuationTimeLine->text();
    s.slowFlow = ui->slowFlowcheckBox->isChecked();
    return s;
}

TrackerMoment MainWindow::trackerMoment() const
{
    // The label is looked up by name and may be absent; the temperature is then empty. The values
    // below are filled in by position, so their order has to match the fields of TrackerMoment.
    const QLabel *temperature = formWidget<QLabel>(QStringLiteral("dut0_temp"));
    return {ui->date_lbl->text(), ui->time_lbl->text(), ui->lat_lbl->text(), ui->lon_lbl->text(),
            temperature ? temperature->text() : QString()};
}

// Leaves the customer page for the tanks and sensors. The name differs from
// on_goToTankCalibrationPage_clicked, which starts the run, in the case of one letter, and each
// belongs to its own button.
void MainWindow::on_gotoTankCalibrationPage_clicked()
{
    // The second installer is the one customer field not listed, so it may stay empty.
    const QLineEdit *required[] = {ui->contrAgentLine,   ui->customerLine,     ui->postCustomerLine,
                                   ui->installer1Line,   ui->vehicleBrandLine, ui->vehicleModelLine,
                                   ui->vehicleNumLine};
    for (const QLineEdit *field : required) {
        if (field->text().isEmpty()) {
            Platform::warning(this, tr("Предупреждение"),
                              tr("Для продолжения необходимо заполнить все обязательные поля отмеченные *"));
            return;
        }
    }
    ui->stackedWidget->setCurrentIndex(MainForm::TankAndFlsPage);
    setSelectedSubItem(MainForm::TankAndFlsPage);
    // A second tank needs a second sensor; enableFls2 opens this box when useFls2 is clicked.
    ui->useTank2->setEnabled(false);

    QString error;
    // The page has already changed, so a failed write warns the user but does not stop the set-up.
    if (!CalibrationRecord::write(CalibrationRecord::build(customerData()), &error)) {
        qCWarning(lcCalibration).noquote() << "Cannot write the calibration record" << CalibrationRecord::filePath() << error;
        Platform::warning(this, tr("Ошибка"),
                          tr("Не удалось записать файл данных тарировки:\n%1").arg(CalibrationRecord::filePath()));
    }
    // Read back from disk for the two debug lines alone. If the file cannot be opened, split gets
    // an empty array.
    QFile file(CalibrationRecord::filePath());
    const CalibrationRecord::Parts parts =
        CalibrationRecord::split(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    qCDebug(lcCalibration).noquote() << "hash: " << QString::fromLatin1(parts.hash.toHex());
    qCDebug(lcCalibration).noquote() << "data: " << QString::fromUtf8(parts.data);
}

void MainWindow::on_backToGeneralInfoPage_clicked()
{
    ui->stackedWidget->setCurrentIndex(MainForm::GeneralInfoPage);
    setSelectedSubItem(MainForm::GeneralInfoPage);
}

namespace {
void enableAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}
} // namespace

// Sets the widgets for the second sensor and, with a second tank, for the tank type. It is wired
// to clicked, which setChecked does not emit, so the changes made here do not call the slots
// again.
void MainWindow::enableFls2()
{
    if (!ui->useFls2->isChecked()) {
        // Tank 2 cannot stay in use without its sensor.
        ui->useTank2->setChecked(false);
        enableAll({ui->useTank2, ui->volTank2Line, ui->fls2Model, ui->fls2SnLine, ui->fls2Source, ui->tankTypesGroup},
                  false);
        ui->independentTanks->setChecked(true);
        enableAll({ui->calibrationTank2VolLine, ui->calibrationTank2StepsLine, ui->averageType, ui->amountType}, false);
        return;
    }
    enableAll({ui->fls2Model, ui->fls2SnLine, ui->fls2Source, ui->useTank2, ui->averageType, ui->amountType}, true);
    // Two sensors in one tank: the average or sum choice stays open, and tank 2's spill lines are
    // not opened.
    if (!ui->useTank2->isChecked())
        return;
    ui->tankTypesGroup->setEnabled(true);
    // Independent tanks each get their own spills; communicating ones are filled as one.
    if (ui->independentTanks->isChecked()) {
        enableAll({ui->calibrationTank2VolLine, ui->calibrationTank2StepsLine}, true);
        enableAll({ui->averageType, ui->amountType}, false);
    }
    if (ui->communicatingTanks->isChecked()) {
        enableAll({ui->calibrationTank2VolLine, ui->calibrationTank2StepsLine}, false);
        enableAll({ui->averageType, ui->amountType}, true);
    }
}

// Also runs when independentTanks is clicked. Without a second tank the type falls back to
// independent; with one, enableFls2 sorts out the spill lines and the average or sum choice.
void MainWindow::enableTank2()
{
    if (!ui->useTank2->isChecked()) {
        enableAll({ui->volTank2Line, ui->tankTypesGroup}, false);
        ui->independentTanks->setChecked(true);
        enableAll({ui->calibrationTank2VolLine, ui->calibrationTank2StepsLine}, false);
        return;
    }
    ui->volTank2Line->setEnabled(true);
    if (ui->useFls2->isChecked())
        enableFls2();
}

// Runs on each change of the tank's volume and replaces both the spill and the steps, including a
// spill typed by hand.
void MainWindow::tank1CalculateFlsCalibration()
{
    const SpillPlan plan = SpillPlanning::fromTankVolume(ui->volTank1Line->text());
    ui->calibrationTank1VolLine->setText(plan.volume);
    ui->calibrationTank1StepsLine->setText(plan.steps);
}

void MainWindow::tank2CalculateFlsCalibration()
{
    const SpillPlan plan = SpillPlanning::fromTankVolume(ui->volTank2Line->text());
    ui->calibrationTank2VolLine->setText(plan.volume);
    ui->calibrationTank2StepsLine->setText(plan.steps);
}

// Works the other way round: the typed spill is kept as far as the plan accepts it, and the steps
// follow from it.
void MainWindow::editCalibrationStepsTank1()
{
    const SpillPlan plan = SpillPlanning::fromSpillVolume(ui->volTank1Line->text(), ui->calibrationTank1VolLine->text());
    ui->calibrationTank1StepsLine->setText(plan.steps);
    // setText moves the cursor to the end even for an equal text, so the line is rewritten only
    // when the plan changed the volume.
    if (plan.volume != ui->calibrationTank1VolLine->text())
        ui->calibrationTank1VolLine->setText(plan.volume);
}

// Same as for tank 1, with tank 2's own volume, so the two plans do not affect each other.
void MainWindow::editCalibrationStepsTank2()
{
    const SpillPlan plan = SpillPlanning::fromSpillVolume(ui->volTank2Line->text(), ui->calibrationTank2VolLine->text());
    ui->calibrationTank2StepsLine->setText(plan.steps);
    if (plan.volume != ui->calibrationTank2VolLine->text())
        ui->calibrationTank2VolLine->setText(plan.volume);
}
