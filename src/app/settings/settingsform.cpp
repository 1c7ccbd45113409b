#include "settingsform.h"
#include "ui_settingsform.h"

#include "platform/settingsstore.h"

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
    return SettingsStore::filePath();
}

QVariant SettingsForm::loadValue(const QString &group, const QString &key)
{
    return SettingsStore::loadValue(group, key);
}

void SettingsForm::saveValue(const QString &group, const QString &key, const QVariant &value)
{
    SettingsStore::saveValue(group, key, value);
}

QVariant SettingsForm::loadOrStoreDefault(const QString &group, const QString &key, const QVariant &defaultValue)
{
    return SettingsStore::loadOrStoreDefault(group, key, defaultValue);
}

QString SettingsForm::defaultLanguage() { return SettingsStore::defaultLanguage(); }
QString SettingsForm::defaultUpdateServerHost() { return SettingsStore::defaultUpdateServerHost(); }
int SettingsForm::defaultUpdateServerPort() { return SettingsStore::defaultUpdateServerPort(); }
void SettingsForm::updateServer(QString *host, int *port) { SettingsStore::updateServer(host, port); }
bool SettingsForm::tankCalibrationDisabled() { return SettingsStore::tankCalibrationDisabled(); }
int SettingsForm::maxPackSize() { return SettingsStore::maxPackSize(); }
void SettingsForm::usbIds(quint16 *vendorId, quint16 *productId) { SettingsStore::usbIds(vendorId, productId); }
