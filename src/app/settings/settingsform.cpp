#include "settingsform.h"
#include "ui_settingsform.h"

#include "platform/appdir.h"
#include "platform/settingsstore.h"

#include <QLocale>
#include <QSettings>

SettingsForm::SettingsForm(QWidget *parent) : QDialog(parent), ui(new Ui::SettingsForm)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->saveButton->setEnabled(false);

    settings = new QSettings(settingsFilePath(), QSettings::IniFormat, this);
    defaultStatusSurvey = true;
    defaultDutSurvey = true;

    const QVariant status = settings->value(QStringLiteral("Survey/Status"));
    if (status.isNull()) {
        ui->statusCheckBox->setChecked(defaultStatusSurvey);
        settings->setValue(QStringLiteral("Survey/Status"), defaultStatusSurvey);
    } else {
        ui->statusCheckBox->setChecked(status.toBool());
    }
    statusSurvey = ui->statusCheckBox->isChecked();

    const QVariant fls = settings->value(QStringLiteral("Survey/FLS"));
    if (fls.isNull()) {
        ui->dutCheckBox->setChecked(defaultDutSurvey);
        settings->setValue(QStringLiteral("Survey/FLS"), defaultDutSurvey);
    } else {
        ui->dutCheckBox->setChecked(fls.toBool());
    }
    dutSurvey = ui->dutCheckBox->isChecked();
    settings->sync();

    if (!ui->statusCheckBox->isChecked())
        ui->dutCheckBox->setEnabled(false);

    // Connected only now, so that setting the boxes above leaves Save disabled.
    connect(ui->statusCheckBox, SIGNAL(stateChanged(int)), this, SLOT(changeSettings()));
    connect(ui->statusCheckBox, SIGNAL(clicked(bool)), ui->dutCheckBox, SLOT(setEnabled(bool)));
    connect(ui->dutCheckBox, SIGNAL(stateChanged(int)), this, SLOT(changeSettings()));
}

SettingsForm::~SettingsForm()
{
    delete ui;
}

void SettingsForm::changeSettings()
{
    ui->saveButton->setEnabled(true);
}

void SettingsForm::on_saveButton_clicked()
{
    emit refreshStatusChanged(ui->statusCheckBox->isChecked());
    emit dutChanged(ui->dutCheckBox->isChecked());
    settings->setValue(QStringLiteral("Survey/Status"), ui->statusCheckBox->isChecked());
    settings->setValue(QStringLiteral("Survey/FLS"), ui->dutCheckBox->isChecked());
    statusSurvey = ui->statusCheckBox->isChecked();
    dutSurvey = ui->dutCheckBox->isChecked();
    settings->sync();
    ui->saveButton->setEnabled(false);
    close();
}

void SettingsForm::on_cancelButton_clicked()
{
    ui->statusCheckBox->setChecked(statusSurvey);
    ui->dutCheckBox->setChecked(dutSurvey);
    ui->dutCheckBox->setEnabled(ui->statusCheckBox->isChecked());
    close();
}

QString SettingsForm::settingsFilePath()
{
    return Platform::settingsFilePath();
}

QVariant SettingsForm::loadValue(const QString &group, const QString &key)
{
    return Platform::loadSetting(group, key);
}

void SettingsForm::saveValue(const QString &group, const QString &key, const QVariant &value)
{
    Platform::saveSetting(group, key, value);
}

QVariant SettingsForm::loadOrStoreDefault(const QString &group, const QString &key,
                                          const QVariant &defaultValue)
{
    const QVariant value = loadValue(group, key);
    if (!value.isNull())
        return value;
    saveValue(group, key, defaultValue);
    return defaultValue;
}

QString SettingsForm::defaultLanguage()
{
    return QLocale::system().name() == QLatin1String("ru_RU") ? QStringLiteral("ru")
                                                               : QStringLiteral("en");
}

QString SettingsForm::defaultUpdateServerHost()
{
    return QStringLiteral("update.orvo.example");
}

int SettingsForm::defaultUpdateServerPort()
{
    return 12358;
}

void SettingsForm::updateServer(QString *host, int *port)
{
    const QVariant storedHost = loadValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"));
    const QVariant storedPort = loadValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"));
    QString h = defaultUpdateServerHost();
    int p = defaultUpdateServerPort();
    if (storedHost.isNull() || storedPort.isNull()) {
        saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), h);
        saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), p);
    } else {
        h = storedHost.toString();
        p = storedPort.toInt();
    }
    if (host)
        *host = h;
    if (port)
        *port = p;
}

bool SettingsForm::tankCalibrationDisabled()
{
    return loadOrStoreDefault(QStringLiteral("TankCalibration"), QStringLiteral("TankCalibrationDisable"), false)
        .toBool();
}

int SettingsForm::maxPackSize()
{
    const int size = loadOrStoreDefault(QStringLiteral("Device"), QStringLiteral("MaxPackSize"), 1024).toInt();
    return (size >= 1 && size <= 1024) ? size : 1024;
}

void SettingsForm::usbIds(quint16 *vendorId, quint16 *productId)
{
    quint16 vid = 0x0483;
    quint16 pid = 0x5740;
    const QVariant storedVid = loadValue(QStringLiteral("Device"), QStringLiteral("VID"));
    const QVariant storedPid = loadValue(QStringLiteral("Device"), QStringLiteral("PID"));
    if (!storedVid.isNull() && !storedPid.isNull()) {
        vid = quint16(storedVid.toString().toUInt(nullptr, 16));
        pid = quint16(storedPid.toString().toUInt(nullptr, 16));
    }
    if (vendorId)
        *vendorId = vid;
    if (productId)
        *productId = pid;
}
