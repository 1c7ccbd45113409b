// The window's side of updating: the update checks against the update server,
// the offer and download of a newer configurator and its installation, the
// local firmware store and the upload of its newest image into the tracker.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/applog.h"
#include "app/configactions.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "app/settings/settingsform.h"
#include "app/statuspoller.h"
#include "config/alphanum.h"
#include "config/configdocuments.h"
#include "config/formbinding.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "files_updates/filemanagerpage.h"
#include "files_updates/firmwarestore.h"
#include "files_updates/firmwareupload.h"
#include "files_updates/net.h"
#include "files_updates/updateunpacker.h"
#include "platform/desktop.h"

#include <QDebug>
#include <QMetaObject>
#include <QWhatsThis>

namespace {
// Longest wait for one step of the firmware upload: the link's answer time-out
// with its re-sends, locally and over the remote-configuration server.
constexpr int kLocalUploadStepMs = 30000;
constexpr int kRemoteUploadStepMs = 620000;
// fwCheckState after a firmware step that ended without a usable answer.
constexpr int kFwCheckFailed = 3;

QString firmwareChangesUrl()
{
    return SettingsForm::loadOrStoreDefault(QStringLiteral("UpdateServer"), QStringLiteral("FwChangesUrl"),
                                            QStringLiteral("https://www.orvo.example/firmware"))
        .toString();
}
} // namespace

void MainWindow::createUpdateParts()
{
    QString host;
    int port = 0;
    SettingsForm::updateServer(&host, &port);
    net = new Net(host, port, this);
    connect(net, SIGNAL(fwIsUpToDate()), this, SLOT(fwSetUpdated()));
    connect(net, SIGNAL(swIsUpToDate()), this, SLOT(swSetUpdated()));
    connect(net, SIGNAL(fwDownloaded()), this, SLOT(fwDownloaded()));
    connect(net, SIGNAL(swDownloaded()), this, SLOT(swDownloaded()));
    connect(net, SIGNAL(availableSw(QString, qint64, QString)), this, SLOT(swUpdated(QString, qint64, QString)));
    connect(net, SIGNAL(updaterFinished(int)), this, SLOT(updaterFinished(int)));

    binding->setLocalFirmwareLookup([this](const QString &devID) { return getLocalLastFw(devID); });
    connect(binding, &FormBinding::startUpdaterRequested, this, &MainWindow::startUpdater);

    firmwareUpload = new FirmwareUpload(this, this);
    firmwareUpload->waitForIdleLink = [this] { session->waitEndReadStatus(); };
    state->attachFirmwareUpload(firmwareUpload);
    connect(firmwareUpload, &FirmwareUpload::fsLogin, this, &MainWindow::fsLogin);
    connect(firmwareUpload, &FirmwareUpload::listFolder, this, &MainWindow::readFolders);
    connect(firmwareUpload, &FirmwareUpload::overwriteDevFile, this, &MainWindow::overwriteDevFile);
    connect(firmwareUpload, &FirmwareUpload::writeNewDevFile, this, &MainWindow::writeNewDevFile);
    connect(firmwareUpload, &FirmwareUpload::delFile, this, &MainWindow::delFile);
}

QString MainWindow::getLocalLastFw(const QString &devID)
{
    localFwFiles = FirmwareStore::scan(FirmwareStore::folder(), FirmwareStore::deviceTypeOf(devID));
    return FirmwareStore::newest(localFwFiles, [](const QString &a, const QString &b) { return AlphaNum::compare(a, b); });
}

void MainWindow::checkUpdates()
{
    if (net->exchangeRunning() && net->downloading()) {
        // A download the person accepted tells its own end.
        qCDebug(lcApp) << "Update check skipped: a configurator download is running";
        return;
    }
    ui->checkUpdatesButton->setEnabled(false);
    state->displayDeviceStatus(2, QT_TRANSLATE_NOOP("MainWindow", "Ожидание ответа от сервера"));
    reportUpdaterResult = true;
    if (net->exchangeRunning()) {
        // The check already under way (the automatic one) becomes this
        // press's own: its result or its failure is told. A firmware step
        // that has ended keeps its result for the configurator's.
        qCDebug(lcApp) << "Update check asked for while one runs: its end is told";
        if (net->checkingFirmware())
            fwCheckState = 0;
        swCheckState = 0;
        return;
    }
    fwCheckState = 0;
    swCheckState = 0;
    startUpdater();
}

// The automatic check leaves the button usable: a press meanwhile takes the
// check over (checkUpdates).
void MainWindow::startUpdater()
{
    if (net->exchangeRunning()) {
        qCDebug(lcApp) << "Update check skipped: an update exchange is running";
        return;
    }
    if (fwCheckState == kFwCheckFailed)
        fwCheckState = 0;
    net->checkUpdates(getLocalLastFw(binding->devId()), binding->devModelName(), true);
}

void MainWindow::fwSetUpdated()
{
    fwCheckState = 1;
    startConfiguratorCheck();
}

void MainWindow::startConfiguratorCheck()
{
    net->checkUpdates(configuratorVersion(), binding->devModelName(), false);
}

void MainWindow::fwDownloaded()
{
    const QString newest = getLocalLastFw(binding->devId());
    if (AlphaNum::compare(newest, binding->currentFwVersion()) > 0) {
        state->setFwUpdateAvailable(true);
        fwCheckState = 2;
        // Offered now only to a tracker that is idle; the ready state offers it later.
        if (state->globalState() == STATE_READY)
            ui->updateFwButton->setEnabled(true);
        QWhatsThis::showText(QPoint(x() + width() - 170, y() + 50),
                             QStringLiteral("<font color=blue>") + tr("Доступно обновление прошивки терминала версии")
                                 + QStringLiteral(" </font><b>") + newest + QStringLiteral("</b>"));
        ui->updateFwButton->setToolTip(tr("Обновить прошивку терминала до версии ") + newest);
    } else {
        state->setFwUpdateAvailable(false);
        fwCheckState = 1;
    }
    startConfiguratorCheck();
}

void MainWindow::swSetUpdated()
{
    swCheckState = 1;
}

void MainWindow::swUpdated(QString newVer, qint64 swFsize, QString swFileName)
{
    swCheckState = 2;
    const QMessageBox::StandardButton answer =
        Platform::question(this, tr("Обновление конфигуратора"),
                           tr("Доступно обновление конфигуратора v") + newVer + tr("<br>Загрузить обновление?"));
    if (answer != QMessageBox::Yes)
        return;
    appDownloadRunning = true;
    appDownloadArrived = false;
    appDownloadWasReady = state->globalState() == STATE_READY;
    net->reqestDownloadSw(configuratorVersion(), swFsize, swFileName);
    connect(net, &Net::updateProgress, ui->progressBar, &QProgressBar::setValue, Qt::UniqueConnection);
    ui->progressBar->setMaximum(100000);
    reportUpdaterResult = true;
    session->updateDownloadStarted();
}

bool MainWindow::offerSavingChanges()
{
    if (!documents->hasPendingChanges())
        return true;
    const QMessageBox::StandardButton answer = Platform::question(
        this, tr("Обновление конфигуратора"),
        tr("Имеются не записанные в терминал изменения.\nСохранить конфигурацию в файл перед обновлением?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    return answer == QMessageBox::Yes && actions->saveFileSlot();
}

void MainWindow::swDownloaded()
{
    appDownloadArrived = true;
    // Downloaded code runs only when the user says so, and never over unsaved work.
#ifdef Q_OS_WIN
    const QString text = tr("Обновление загружено. Установить его сейчас?\nКонфигуратор будет закрыт.");
#else
    // Here the update's Windows script is not run (Platform::startUpdateScript).
    const QString text = tr("Обновление загружено. Распаковать его сейчас?\nЕго сценарий установки написан для "
                            "Windows: папка с обновлением будет открыта для установки вручную, конфигуратор "
                            "останется открытым.");
#endif
    const QMessageBox::StandardButton answer = Platform::question(this, tr("Обновление конфигуратора"), text);
    if (answer != QMessageBox::Yes || !offerSavingChanges()) {
        qCDebug(lcApp) << "Configurator update not installed now; the archive stays in" << Net::archivePath();
        endAppDownload();
        return;
    }
    auto *unpacker = new UpdateUnpacker(this);
    unpacker->dialogParent = this;
    connect(unpacker, &UpdateUnpacker::finished, this, [this, unpacker](UpdateUnpacker::Result result, QString detail) {
        if (result == UpdateUnpacker::Refused)
            Platform::critical(this, tr("Обновление конфигуратора"),
                               tr("Архив обновления повреждён или небезопасен. Обновление не установлено."));
        else if (result == UpdateUnpacker::NotStarted)
            Platform::critical(this, tr("Обновление конфигуратора"),
                               tr("Не удалось запустить установку обновления."));
        qCDebug(lcApp).noquote() << "Configurator update:" << result << detail;
        unpacker->deleteLater();
        endAppDownload();
    });
    unpacker->startUpdate();
}

void MainWindow::endAppDownload()
{
    if (!appDownloadRunning)
        return;
    appDownloadRunning = false;
    ui->progressBar->setMaximum(1000);
    ui->progressBar->setValue(0);
    if (state->globalState() == STATE_UPDATE_APP)
        session->updateDownloadEnded(appDownloadWasReady);
}

void MainWindow::updaterFinished(int exitCode)
{
    qCDebug(lcApp).noquote() << "\n----------------Updater finished---------------- with exit code:" << exitCode << "/C:9";
    ui->checkUpdatesButton->setEnabled(true);
    if (appDownloadRunning) {
        if (exitCode != Net::Closed) {
            endAppDownload();
        } else {
            // A normal end is followed at once by the archive, unless the
            // server closed before sending it all.
            QMetaObject::invokeMethod(
                this, [this] {
                    if (!appDownloadArrived)
                        endAppDownload();
                },
                Qt::QueuedConnection);
        }
    }
    // A firmware step that went wrong on a server that answers does not hide
    // a newer configurator: the check goes on with it.
    const bool goOn = net->checkingFirmware() && (exitCode == Net::DownloadFailed || exitCode == Net::Broken);
    if (goOn)
        fwCheckState = kFwCheckFailed;
    if (exitCode == Net::DownloadFailed) {
        // A file that came but cannot be used is always reported.
        const bool manual = reportUpdaterResult;
        reportUpdaterResult = manual && goOn;
        Platform::critical(this, tr("Проверка обновлений"),
                           tr("Полученное обновление повреждено или не может быть сохранено."));
        if (manual)
            state->displayDeviceStatus(3, QT_TRANSLATE_NOOP("MainWindow", "Ошибка загрузки обновления"));
    } else if (reportUpdaterResult) {
        reportExchangeEnd(exitCode, goOn);
    }
    if (goOn)
        QMetaObject::invokeMethod(this, &MainWindow::startConfiguratorCheck, Qt::QueuedConnection);
}

void MainWindow::reportExchangeEnd(int exitCode, bool checkGoesOn)
{
    switch (exitCode) {
    case Net::Closed: {
        if (fwCheckState == kFwCheckFailed) {
            // The failed firmware step was reported and its status stays;
            // the configurator's answer ends the check unless an offer follows.
            if (swCheckState != 0)
                reportUpdaterResult = false;
            break;
        }
        state->displayDeviceStatus(1, QString());
        QString text;
        if (fwCheckState == 1 && swCheckState == 1)
            text = tr("На сервере нет доступных обновлений");
        else if (fwCheckState == 2 && swCheckState == 2)
            text = tr("Доступна новая версия прошивки и новая версия конфигуратора");
        else if (fwCheckState == 2)
            text = tr("Доступна новая версия прошивки");
        if (!text.isEmpty()) {
            reportUpdaterResult = false;
            Platform::information(this, tr("Проверка обновлений"), text);
        }
        break;
    }
    case Net::Unreachable:
        reportUpdaterResult = false;
        Platform::warning(this, tr("Проверка обновлений"), tr("Сервер обновлений недоступен"));
        state->displayDeviceStatus(3, QT_TRANSLATE_NOOP("MainWindow", "Сервер обновлений недоступен"));
        break;
    case Net::NoAnswer:
    case Net::Broken:
        // The configurator step that follows a broken firmware step is reported
        // too, but the same failure is not told twice.
        reportUpdaterResult = checkGoesOn;
        if (fwCheckState == kFwCheckFailed && !checkGoesOn && !net->downloading())
            break;
        Platform::critical(this, tr("Проверка обновлений"), tr("Ошибка обмена данными с сервером"));
        state->displayDeviceStatus(3, QT_TRANSLATE_NOOP("MainWindow", "Ошибка обмена данными с сервером"));
        break;
    case Net::TooSlow:
        // Not a server that is gone: one that sends, but too slowly to wait for.
        reportUpdaterResult = false;
        Platform::critical(this, tr("Проверка обновлений"),
                           tr("Сервер обновлений передаёт данные слишком медленно. Загрузка прервана, "
                              "повторите попытку позже."));
        state->displayDeviceStatus(3, QT_TRANSLATE_NOOP("MainWindow", "Сервер обновлений слишком медленный"));
        break;
    default:
        break;
    }
}

void MainWindow::startUpdateFirmware()
{
    const QString newest = getLocalLastFw(binding->devId());
    firmwareUpload->stepTimeoutMs = deviceInterface->isRemote() ? kRemoteUploadStepMs : kLocalUploadStepMs;
    firmwareUpload->ask(newest, localFwFiles.value(newest), ui->snLabel->text(), firmwareChangesUrl());
}
