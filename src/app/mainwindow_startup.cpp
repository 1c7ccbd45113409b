// The steps of the window's construction that read settings, files and the catalogue.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/applog.h"
#include "app/settings/settingsform.h"
#include "config/db_worker.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>

#include <algorithm>

QString MainWindow::historyFilePath()
{
    return Platform::applicationDir() + QStringLiteral("/cmd_history.txt");
}

void MainWindow::loadLanguageSetting()
{
    const QVariant stored = SettingsForm::loadValue(QStringLiteral("Language"), QStringLiteral("lang"));
    if (!stored.isNull()) {
        langCode = stored.toString();
        return;
    }
    langCode = SettingsForm::defaultLanguage();
    SettingsForm::saveValue(QStringLiteral("Language"), QStringLiteral("lang"), langCode);
}

void MainWindow::loadCalibrationSettings()
{
    const QString group = QStringLiteral("TankCalibration");

    const QVariant enable = SettingsForm::loadValue(group, QStringLiteral("AutoContinuationEnable"));
    if (enable.isNull())
        SettingsForm::saveValue(group, QStringLiteral("AutoContinuationEnable"), false);
    else
        ui->autoContinuationcheckBox->setChecked(enable.toBool());

    const QVariant time = SettingsForm::loadValue(group, QStringLiteral("AutoContinuationTime"));
    int minutes = 0;
    if (time.isNull())
        SettingsForm::saveValue(group, QStringLiteral("AutoContinuationTime"), 0);
    else
        minutes = time.toInt();
    // The wizard counts down at most 30 minutes; the stored number stays as it is.
    ui->autoContinuationTimeLine->setText(minutes > 30 ? QStringLiteral("30") : QString::number(minutes));

    // clicked() follows the operator's change, so the slot stores the new state.
    connect(ui->autoContinuationcheckBox, SIGNAL(clicked()), this, SLOT(editAutoContinuationEnable()));
    connect(ui->autoContinuationTimeLine, SIGNAL(editingFinished()), this, SLOT(editAutoContinuationTime()));
}

void MainWindow::editAutoContinuationEnable()
{
    SettingsForm::saveValue(QStringLiteral("TankCalibration"), QStringLiteral("AutoContinuationEnable"),
                            ui->autoContinuationcheckBox->isChecked());
}

void MainWindow::editAutoContinuationTime()
{
    SettingsForm::saveValue(QStringLiteral("TankCalibration"), QStringLiteral("AutoContinuationTime"),
                            ui->autoContinuationTimeLine->text().toInt());
}

bool MainWindow::openCatalogue()
{
    dbWorker = new DB_Worker(this);
    if (dbWorker->checkDb())
        return true;
    qCCritical(lcApp, "The device catalogue devices.db is missing or damaged");
    Platform::critical(this, tr("Ошибка"),
                       tr("Невозможно запустить конфигуратор, нарушена целосность файлов программы. "
                          "Выполните переустановку конфигуратора."));
    return false;
}

void MainWindow::loadCommandHistory()
{
    QFile file(historyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // An older file may hold a password or PIN typed into the console.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return !keptInHistory(l); }),
                lines.end());
    ui->cmdLine->addItems(lines);
}

void MainWindow::saveCommandHistory()
{
    const QComboBox *cmdLine = ui->cmdLine;
    if (cmdLine->count() < 1) {
        QFile::remove(historyFilePath());
        return;
    }
    // Each command follows a line feed, so the file starts with one and has none at its end.
    QByteArray bytes;
    for (int i = 0; i < cmdLine->count(); ++i) {
        const QString text = cmdLine->itemText(i);
        if (!text.isEmpty() && keptInHistory(text))
            bytes += '\n' + text.toUtf8();
    }
    // The history of the last run stays until the new one is written in full
    // (commit() alone misses a failure of its own last flush).
    QSaveFile file(historyFilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        qCWarning(lcApp).noquote() << "Cannot write the command history" << historyFilePath() << file.errorString();
}
