#include "statuspoller.h"

#include "app/applog.h"
#include "app/pictures.h"
#include "app/settings/settingsform.h"
#include "config/db_worker.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "platform/timerscale.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int kPollIntervalMs = 900;

// Tracker text shown in a rich-text label must not be read as markup.
QString richSafe(const QString &text)
{
    return text.toHtmlEscaped();
}

// A temperature reading with its unit, "21.5 °C"; no reading shows no unit.
QString temperature(const QString &value)
{
    if (value.trimmed().isEmpty())
        return QString();
    return richSafe(value) + QStringLiteral(" &#176;C");
}
} // namespace

StatusPoller::StatusPoller(Ui::MainWindow *ui_, DeviceInterface *link, DB_Worker *db, QWidget *window,
                           QObject *parent, WidgetLookup lookup)
    : QObject(parent)
    , ui(ui_)
    , m_link(link)
    , m_db(db)
    , m_window(window)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &StatusPoller::statusTimerTimeout);

    // Labels that show the tracker's text as it is: plain text, never markup.
    const QList<QLabel *> plain = {ui->gps_lbl, ui->time_lbl, ui->date_lbl, ui->nav_lbl, ui->lat_lbl,
                                   ui->lon_lbl, ui->speed_lbl, ui->course_lbl, ui->sat_lbl, ui->imei_lbl,
                                   ui->input0, ui->input1, ui->input2, ui->input3, ui->iButton_lbl,
                                   ui->accX, ui->accY, ui->accZ, ui->odomValue};
    for (QLabel *l : plain)
        l->setTextFormat(Qt::PlainText);

    if (!lookup)
        lookup = [window](const QString &name) { return window->findChild<QWidget *>(name); };
    auto label = [&lookup](const char *pattern, int i) {
        return qobject_cast<QLabel *>(lookup(QString::fromLatin1(pattern).arg(i)));
    };
    for (int i = 0; i < kFuelRows; ++i) {
        m_dutNumber[i] = label("dutN%1_lbl", i);
        m_dutLevel[i] = label("dut%1_level", i);
        m_dutSignal[i] = label("dut%1_signal", i);
        m_dutTemp[i] = label("dut%1_temp", i);
    }
    for (int i = 0; i < kCanFields; ++i)
        m_can[i] = label("can%1_lbl", i);
    for (int i = 0; i < kRfidRows; ++i) {
        m_rfidNumber[i] = label("rfidN%1_lbl", i);
        m_rfidKey[i] = label("rfid%1Key_lbl", i);
        m_rfidLabel[i] = label("rfid%1Label_lbl", i);
    }
    for (QLabel *const *row : {m_can, m_dutLevel}) {
        for (int i = 0; i < (row == m_can ? kCanFields : kFuelRows); ++i) {
            if (row[i])
                row[i]->setTextFormat(Qt::PlainText);
        }
    }
    for (int i = 0; i < kRfidRows; ++i) {
        for (QLabel *l : {m_rfidKey[i], m_rfidLabel[i]}) {
            if (l)
                l->setTextFormat(Qt::PlainText);
        }
    }
}

void StatusPoller::connectLink()
{
    if (!m_link)
        return;
    connect(m_link, &DeviceInterface::checkGetStatusState, this, &StatusPoller::getStatusInfo);
    connect(m_link, &DeviceInterface::statusReaded, this, &StatusPoller::statusUpdate);
    connect(m_link, &DeviceInterface::updateImei, this, &StatusPoller::updateImei);
    connect(m_link, &DeviceInterface::fuelParams, this, &StatusPoller::updateFuel);
    connect(m_link, &DeviceInterface::analogInput, this, &StatusPoller::viewAnalogInput);
    connect(m_link, &DeviceInterface::oneWireStatus, this, &StatusPoller::updateOneWire);
    connect(m_link, &DeviceInterface::updateInternalTemp, this, &StatusPoller::updateInternalTemp);
    connect(m_link, &DeviceInterface::updateAccValues, this, &StatusPoller::updateAccValues);
    connect(m_link, &DeviceInterface::updateCanLogData, this, &StatusPoller::updateCanLOgData);
    connect(m_link, &DeviceInterface::updateRfid, this, &StatusPoller::updateRfid);
    connect(m_link, &DeviceInterface::updateOdometr, this, &StatusPoller::updateOdometr);
    connect(m_link, &DeviceInterface::pollFailed, this, &StatusPoller::pollFailed);

    connect(this, &StatusPoller::getStatus, m_link, &DeviceInterface::getStatus);
    connect(this, &StatusPoller::getImeiStatus, m_link, &DeviceInterface::getImeiStatus);
    connect(this, &StatusPoller::getFuel, m_link, &DeviceInterface::getFuel);
    connect(this, &StatusPoller::getAnalogInput, m_link, &DeviceInterface::getAnalogInput);
    connect(this, &StatusPoller::getOWStatus, m_link, &DeviceInterface::getOneWireStatus);
    connect(this, &StatusPoller::getInternalTemp, m_link, &DeviceInterface::getInternalTemp);
    connect(this, &StatusPoller::getAccValues, m_link, &DeviceInterface::getAccValues);
    connect(this, &StatusPoller::getCanLogData, m_link, &DeviceInterface::getCanLogData);
    connect(this, &StatusPoller::getRfid, m_link, &DeviceInterface::getRfid);
    connect(this, &StatusPoller::getOdometr, m_link, &DeviceInterface::getOdom);
}

void StatusPoller::clearFuelLabels()
{
    for (int i = 0; i < kFuelRows; ++i) {
        for (QLabel *label : {m_dutNumber[i], m_dutLevel[i], m_dutSignal[i], m_dutTemp[i]}) {
            if (label)
                label->clear();   // text and picture; the tool tip stays
        }
    }
}

QList<QLabel *> StatusPoller::fuelNumberLabels() const
{
    QList<QLabel *> out;
    for (QLabel *label : m_dutNumber) {
        if (label)
            out << label;
    }
    return out;
}

void StatusPoller::deviceStateChanged(int code)
{
    m_deviceState = code;
    emit deviceStateSeen(code);
}

// Ready again: polling restarts unless it runs or an action waits for the
// end of the cycle (that action sends first).
void StatusPoller::deviceStateHandled(int code)
{
    if (code == STATE_READY && !m_timer->isActive())
        getStatusInfo();
}

bool StatusPoller::onQuietPage() const
{
    const QWidget *page = ui->stackedWidget->currentWidget();
    const QString name = page ? page->objectName() : QString();
    return name == QLatin1String("terminalPage") || name == QLatin1String("fsPage");
}

bool StatusPoller::statusSurvey() const
{
    return m_settings ? m_settings->statusSurvey : true;
}

bool StatusPoller::dutSurvey() const
{
    return m_settings ? m_settings->dutSurvey : true;
}

bool StatusPoller::supported(int cmd) const
{
    return m_db && m_db->checkSupportedCmd(cmd);
}

void StatusPoller::getStatusInfo()
{
    if (onQuietPage())
        return;
    m_timer->stop();
    if (statusSurvey() && m_deviceState == STATE_READY)
        m_timer->start(Platform::scaledMs(kPollIntervalMs));
}

void StatusPoller::statusTimerTimeout()
{
    if (onQuietPage())
        return;
    m_timer->stop();
    if (statusSurvey() && m_deviceState == STATE_READY)
        emit getStatus();
}

void StatusPoller::changeStatusTimerState(bool on)
{
    if (m_timer->isActive() && !on)
        m_timer->stop();
    else if (!m_timer->isActive() && on)
        m_timer->start(Platform::scaledMs(kPollIntervalMs));
}

void StatusPoller::restartTimer()
{
    m_timer->start(Platform::scaledMs(kPollIntervalMs));
}

// An action hands its work to the link: no new cycle starts, and the link
// runs the action as soon as the poll command in flight is answered. Nothing
// waits here.
void StatusPoller::waitEndReadStatus()
{
    m_timer->stop();
}

void StatusPoller::stopPolling()
{
    m_timer->stop();
}

// A late answer after the cycle was cut short (link lost, another exchange
// took over) must not put the window back into the ready state.
void StatusPoller::endCycle()
{
    if (m_deviceState != STATE_STATUS_REQUEST) {
        qCDebug(lcApp).noquote() << "Status cycle ended outside a poll, state" << m_deviceState;
        return;
    }
    emit cycleEnded();
}

void StatusPoller::pollFailed(int cmd, QString answer)
{
    if (m_deviceState != STATE_STATUS_REQUEST) {
        // The link kept the first poll of a cycle back for other work: try
        // again later.
        getStatusInfo();
        return;
    }
    qCWarning(lcApp).noquote() << "Status poll got no usable answer, cmd" << cmd << answer.left(60).toHtmlEscaped();
    endCycle();
}

void StatusPoller::setLabel(QLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

void StatusPoller::statusUpdate(DEVICE_STATUS *rec)
{
    if (rec) {
        ui->gps_lbl->setText(rec->gps);
        ui->time_lbl->setText(rec->time);
        ui->date_lbl->setText(rec->date);
        ui->nav_lbl->setText(rec->nav);
        ui->lat_lbl->setText(rec->lat);
        ui->lon_lbl->setText(rec->lon);
        ui->speed_lbl->setText(rec->speed);
        ui->course_lbl->setText(rec->course);
        ui->sat_lbl->setText(QString(rec->satCnt).replace(QLatin1Char('+'), QLatin1Char('/')));
        m_statusCode = QString(rec->stat).remove(QStringLiteral("0x"));
        const QString upper = m_statusCode.toUpper();
        // Every word that decodes is a link, leading zeros and an upper-case
        // prefix included; the calculator gets it in at most eight digits.
        static const QRegularExpression hex(QStringLiteral("^(?:0X)?([0-9A-F]+)$"));
        const QRegularExpressionMatch digits = hex.match(upper);
        bool decodes = false;
        const uint shown = m_statusCode.toUInt(&decodes, 16);
        if (digits.hasMatch() && decodes) {
            const QString text = digits.captured(1);
            const QString code =
                text.size() <= 8 ? text : QStringLiteral("%1").arg(shown, 8, 16, QLatin1Char('0')).toUpper();
            ui->status_lbl->setText(QStringLiteral("<A HREF='0x%1'>0x%2</A>").arg(code, text));
        } else
            ui->status_lbl->setText(richSafe(upper));   // not a status word: shown, but no link
        setGsmLevel(rec->rssi.toInt());
        if (m_fwSupported) {
            bool ok = false;
            const uint word = m_statusCode.toUInt(&ok, 16);
            if (!ok)
                ui->outputState->setText(QStringLiteral("-"));
            else
                ui->outputState->setText((word & 0x20000u) ? QCoreApplication::translate("MainWindow", "Включен")
                                                           : QCoreApplication::translate("MainWindow", "Выключен"));
        }
    }
    bool ok = false;
    const uint word = m_statusCode.toUInt(&ok, 16);
    // A word that cannot be read is unknown, not the all-clear word 0.
    if (!ok)
        emit statusWordUnknown();
    else
        emit statusWordChanged(word);
    emit getImeiStatus();
}

void StatusPoller::updateImei(QString imei)
{
    if (imei == QLatin1String("000000000000000")) {
        ui->imei_lbl->setText(QCoreApplication::translate("MainWindow", "не определён"));
        ui->imei_lbl->setToolTip(QCoreApplication::translate(
            "MainWindow", "Для определения IMEI необходимо вставить SIM карту в терминал\nи подать на него питание."));
    } else {
        ui->imei_lbl->setText(imei);
    }
    if (dutSurvey()) {
        if (m_fwSupported)
            emit getFuel();
        else
            endCycle();
    } else if (m_fwSupported && supported(Cmd::AnalogInput)) {
        emit getAnalogInput();
    } else {
        endCycle();
    }
}

void StatusPoller::updateFuel(QList<FUEL_PARAMS> list)
{
    // Rows are written in place: a label given what it shows already is left
    // alone, and only rows no longer reported are emptied.
    for (int i = list.size(); i < kFuelRows; ++i) {
        for (QLabel *label : {m_dutNumber[i], m_dutLevel[i], m_dutSignal[i], m_dutTemp[i]}) {
            if (label && (!label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()))
                label->clear();   // text and picture; the tool tip stays
        }
    }
    if (!list.isEmpty()) {
        if (m_calibrationActive)
            emit calibrationReadings(list);
        for (int i = 0; i < list.size() && i < kFuelRows; ++i) {
            const FUEL_PARAMS &p = list.at(i);
            setLabel(m_dutNumber[i], QString::number(i));
            setLabel(m_dutLevel[i], p.level);
            if (QLabel *signal = m_dutSignal[i]) {
                showPicture(signal, cachedPicture(p.level == QLatin1String("?") ? QStringLiteral(":/pict/svg/red_booble.svg")
                                                                           : QStringLiteral(":/pict/svg/green_booble.svg")));
            }
            setLabel(m_dutTemp[i], richSafe(p.temp));
        }
    }
    if (supported(Cmd::AnalogInput))
        emit getAnalogInput();
    else
        endCycle();
}

void StatusPoller::viewAnalogInput(QString value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    QLabel *inputs[] = {ui->input0, ui->input1, ui->input2, ui->input3};
    for (int i = 0; i < 4; ++i)
        inputs[i]->setText(parts.value(i));
    if (supported(Cmd::OneWireStatus))
        emit getOWStatus();
    else
        endCycle();
}

void StatusPoller::updateOneWire(ONEWIRE_STATUS rec)
{
    ui->tSensor1_lbl->setText(temperature(rec.ow1));
    ui->tSensor2_lbl->setText(temperature(rec.ow2));
    ui->tSensor3_lbl->setText(temperature(rec.ow3));
    ui->tSensor4_lbl->setText(temperature(rec.ow4));
    ui->iButton_lbl->setText(rec.ib);
    if (supported(Cmd::InternalTemp))
        emit getInternalTemp();
    else
        endCycle();
}

void StatusPoller::updateInternalTemp(QString value)
{
    ui->internalTemp->setText(temperature(value));
    if (supported(Cmd::AccValues))
        emit getAccValues();
    else
        endCycle();
}

void StatusPoller::updateAccValues(ACC_VALUES rec)
{
    ui->accX->setText(rec.x);
    ui->accY->setText(rec.y);
    ui->accZ->setText(rec.z);
    const QString canLog = QStringLiteral("CAN-LOG");
    if (supported(Cmd::CanLogData)
        && (ui->rs485ComboBox->currentText() == canLog || ui->rs232ComboBox->currentText() == canLog))
        emit getCanLogData();
    else if (supported(Cmd::Rfid))
        emit getRfid();
    else
        endCycle();
}

void StatusPoller::updateCanLOgData(CANLOG_DATA rec)
{
    const QString fields[20] = {rec.totalFuel,   rec.engineRpm,     rec.engineTemp,    rec.engineHours,
                                rec.mileage,     rec.fuelLevel,     rec.sFlags,        rec.pFlags,
                                rec.axleLoad1,   rec.axleLoad2,     rec.axleLoad3,     rec.axleLoad4,
                                rec.axleLoad5,   rec.headerHours,   rec.harvestedArea, rec.harvestAmount,
                                rec.grainMoisture, rec.waFlags,     rec.engineLoad,    rec.adBlueLevel};
    for (int i = 0; i < 20; ++i) {
        const bool flags = i == 6 || i == 7 || i == 17;
        const QString text = flags && !fields[i].isEmpty() ? QStringLiteral("0x") + fields[i] : fields[i];
        setLabel(m_can[i], text);
    }
    emit updateSflags(rec.sFlags);
    emit updatePflags(rec.pFlags);
    emit updateWAflags(rec.waFlags);
    if (supported(Cmd::Rfid))
        emit getRfid();
    else
        endCycle();
}

void StatusPoller::updateRfid(QList<RFID_PARAMS> list)
{
    for (int i = 0; i < list.size() && i < kRfidRows; ++i) {
        setLabel(m_rfidNumber[i], QString::number(i));
        setLabel(m_rfidKey[i], list.at(i).keyValue);
        setLabel(m_rfidLabel[i], list.at(i).radioLabel);
    }
    if (supported(Cmd::Odometer))
        emit getOdometr();
    else
        endCycle();
}

void StatusPoller::updateOdometr(QString value)
{
    ui->odomValue->setText(value);
    endCycle();
}

QString StatusPoller::gsmPicture(int v)
{
    if (v < -110)
        return QStringLiteral(":/pict/raster/network_dead.png");
    if (v <= -106)
        return QStringLiteral(":/pict/raster/network_0.png");
    if (v <= -96)
        return QStringLiteral(":/pict/raster/network_1.png");
    if (v <= -76)
        return QStringLiteral(":/pict/raster/network_2.png");
    return QStringLiteral(":/pict/raster/network.png");
}

void StatusPoller::setGsmLevel(int dbm)
{
    ui->sigLevelDbm->setToolTip(QString::number(dbm) + QStringLiteral(" dBm"));
    showPicture(ui->sigLevelDbm, cachedPicture(gsmPicture(dbm)));
}
