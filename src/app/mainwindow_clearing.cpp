// Taking everything that came from a tracker off the screen.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/statuspoller.h"
#include "config/formbinding.h"
#include "config/parametertable.h"

#include "app/form/mainform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Single-value readings of the status page that show "-" when nothing is known.
const char *const dashLabels[] = {"input0", "input1", "input2", "input3", "internalTemp", "odomValue",
                                  "outputState"};

const char *const emptiedLabels[] = {
    // status strip
    "date_lbl", "deviceName_lbl", "imei_lbl", "lat_lbl", "lon_lbl", "nav_lbl", "sat_lbl", "softVer_lbl",
    "speed_lbl", "status_lbl", "time_lbl", "gps_lbl", "course_lbl", "powerStat_lbl", "snLabel",
    // status page
    "accX", "accY", "accZ", "tSensor1_lbl", "tSensor2_lbl", "tSensor3_lbl", "tSensor4_lbl", "iButton_lbl",
    "rfidN0_lbl", "rfidN1_lbl", "rfidN2_lbl", "rfidN3_lbl", "rfid0Key_lbl", "rfid1Key_lbl", "rfid2Key_lbl",
    "rfid3Key_lbl", "rfid0Label_lbl", "rfid1Label_lbl", "rfid2Label_lbl", "rfid3Label_lbl",
    // status icon row
    "powerStatusLabel", "batStatusLabel", "simStatusLabel", "roamingStatusLabel", "mainServerStatusLabel",
    "altServerStatusLabel", "thirdServerStatusLabel", "remoteStatusLabel", "updateStatusLabel",
    "fixStatusLabel",
    // CAN-LOG page
    "can0_lbl", "can1_lbl", "can2_lbl", "can3_lbl", "can4_lbl", "can5_lbl", "can6_lbl", "can7_lbl", "can8_lbl",
    "can9_lbl", "can10_lbl", "can11_lbl", "can12_lbl", "can13_lbl", "can14_lbl", "can15_lbl", "can16_lbl",
    "can17_lbl", "can18_lbl", "can19_lbl"};

const char *const disabledWidgets[] = {
    "hdopGroupBox", "pstatic_checkBox", "accSens_line", "accDelay_line", "outputCheckBox",
    "roamingSim0Check", "roamingSim1Check", "onLineGroupBox", "odometrCheckBox", "extVoltageCb",
    "akbVoltageCb", "serverBox_2", "mainServProtoComboBox", "altServProtoComboBox", "thirdServProtoComboBox",
    "uploadPriorityBox", "extParamsGroupBox", "maxPackSizeLine", "owAdrGroupBox", "rs485GroupBox",
    "rs232GroupBox", "rsToUsbGroupBox", "canLogGroupBox", "rfidAdrGroupBox", "tangentaGroupBox",
    "callsGroupBox", "whiteTelsGroupBox", "dialTelsGroupBox", "editWhiteTelButton", "delWhiteTelButton",
    "editDialTelButton", "delDialTelButton", "editNumberButton", "delNumberButton", "editNumberButton_2",
    "delNumberButton_2", "backUpPowerGroup", "idleBackupLineEdit", "standbyTimeLineEdit", "idleTimeLineEdit",
    "storgeComboBox", "lightCheckBox", "remoteCfgGroupBox", "reciveFileFromDevice", "sendFileToDevice"};

// Navigation rows that only a connected tracker's firmware opens again, in the
// order they are hidden.
const int hiddenRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 13, 14, 9, 10, 11, 12};

void emptyLabel(QLabel *label)
{
    label->clear();   // text and picture; the tool tip stays
}

} // namespace

void MainWindow::dutLabelsClear()
{
    poller->clearFuelLabels();
}

void MainWindow::clearLabels()
{
    setWindowTitle(tr("Конфигуратор"));
    poller->setGsmLevel(-113);
    state->setFwUpdateAvailable(false);

    for (const char *name : dashLabels) {
        if (auto *label = formWidget<QLabel>(QLatin1String(name)))
            label->setText(QStringLiteral("-"));
    }
    for (const char *name : emptiedLabels) {
        if (auto *label = formWidget<QLabel>(QLatin1String(name)))
            emptyLabel(label);
    }
    dutLabelsClear();
    // Every line that shows a tracker's value, as the parameter table names
    // them (check boxes and lists of the table are not lines: the profile and
    // the next read set them).
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        for (int instance = 0; instance < (g.twoInstances ? 2 : 1); ++instance) {
            for (const ParameterTable::Attribute &a : g.fields) {
                auto *line = a.widget.isEmpty() ? nullptr : formLine(g.widgetOf(a, instance));
                if (line)
                    line->clear();
            }
        }
    }
    binding->clearFirmwareProfile();
    // The output's state is the next read's to tell.
    m_trackerOutputState.clear();
    for (const char *name : disabledWidgets) {
        if (auto *widget = formWidget<QWidget>(QLatin1String(name)))
            widget->setEnabled(false);
    }
    for (FormBinding::PhoneList list : {FormBinding::PhoneList::White, FormBinding::PhoneList::Dial}) {
        binding->setPhoneNumbers(list, {});
        binding->refreshPhoneList(list);
    }
    for (const char *name : {"ringTestBtn", "eventTelListGroup"}) {
        if (auto *widget = formWidget<QWidget>(QLatin1String(name)))
            widget->hide();
    }

    // Every open CAN-LOG flags window shows all flags off.
    emit updateSflags(QStringLiteral("00000000"));
    emit updatePflags(QStringLiteral("00000000"));
    emit updateWAflags(QStringLiteral("0000000000000000"));

    for (int row : hiddenRows) {
        if (QListWidgetItem *item = ui->terminalMenu->item(row))
            item->setHidden(true);
    }
    ui->inputsSettingsGroupBox->setEnabled(false);
    setFlsSource();
}

void MainWindow::retranslateKeepingReadings()
{
    // The form description resets every text it holds; what came from a
    // tracker stays on screen and the title keeps naming it.
    QVector<QPair<QLabel *, QString>> readings;
    for (const char *name : emptiedLabels) {
        // At the first translation the form is not bound yet and shows nothing read.
        if (auto *label = binding ? formWidget<QLabel>(QLatin1String(name)) : nullptr)
            readings.append({label, label->text()});
    }
    // The form numbers the fuel sensor rows; only a sensor that answered shows its number.
    if (binding && poller) {
        for (QLabel *label : poller->fuelNumberLabels())
            readings.append({label, label->text()});
    }
    const bool titled = ui->mainTitleWindow->text().contains(QLatin1String(" SN: "));
    ui->retranslateUi(this);
    for (const auto &[label, text] : qAsConst(readings)) {
        if (label->text() != text)
            label->setText(text);
    }
    if (titled && actions)
        actions->setTitle();
    if (state)
        state->retranslate();
    // The form's text claims success; the report page says how the last finish went.
    showCalibrationOutcome();
    retranslateCalibration();
}

void MainWindow::setFlsSource()
{
    // The two fuel sensor source lists start with one empty entry (data -1).
    for (const char *name : {"fls1Source", "fls2Source"}) {
        if (auto *source = formWidget<QComboBox>(QLatin1String(name))) {
            source->clear();
            source->addItem(QString(), -1);
        }
    }
    // The tank page follows its volumes and check boxes; each connection is
    // made once however often the labels are cleared.
    connect(ui->volTank1Line, SIGNAL(textChanged(QString)), this, SLOT(tank1CalculateFlsCalibration()),
            Qt::UniqueConnection);
    connect(ui->volTank2Line, SIGNAL(textChanged(QString)), this, SLOT(tank2CalculateFlsCalibration()),
            Qt::UniqueConnection);
    connect(ui->useTank2, SIGNAL(clicked(bool)), this, SLOT(enableTank2()), Qt::UniqueConnection);
    connect(ui->useFls2, SIGNAL(clicked(bool)), this, SLOT(enableFls2()), Qt::UniqueConnection);
    connect(ui->independentTanks, SIGNAL(clicked(bool)), this, SLOT(enableTank2()), Qt::UniqueConnection);
    connect(ui->communicatingTanks, SIGNAL(clicked(bool)), this, SLOT(enableFls2()), Qt::UniqueConnection);
}
