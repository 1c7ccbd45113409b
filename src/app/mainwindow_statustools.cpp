// The tools around the status word: the status calculator, which decodes a
// word and edits the configuration's event and priority masks, and the
// CAN-LOG flags windows, which follow the poll's flag words.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/statuspoller.h"
#include "app/devicestatecontroller.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "dialogs/securityflagsform.h"
#include "dialogs/statuscalc.h"

#include <QLineEdit>

void MainWindow::openStatusCalc(const QString &code)
{
    statusCalc = new StatusCalc(this, code, binding->statusMask(), binding->priorityMask());
    connect(statusCalc, &StatusCalc::getStatusCode, this, &MainWindow::updateStatusCode);
    // The catalogue's texts in the user's language.
    connect(
        statusCalc, &StatusCalc::getStatusBits, this,
        [this] { return DB_Worker::translated(dbWorker->getStatusBits()); }, Qt::DirectConnection);
    connect(statusCalc, &QObject::destroyed, this, &MainWindow::statusCalcClosed);
    connect(statusCalc, &StatusCalc::updateStatusMask, this, &MainWindow::updateStatusMask);
    connect(statusCalc, &StatusCalc::updatePriorityMask, this, &MainWindow::updatePriorityMask);
}

void MainWindow::runStatusCalc(QString value)
{
    if (statusCalc)
        return;
    openStatusCalc(value.remove(QStringLiteral("0x")));
    statusCalc->setSupportStatusMask(int(binding->statusBitMask()));
    statusCalc->setServSettings(ui->host0_ip_line->text().isEmpty(), ui->url_line->text().isEmpty(),
                                ui->url_line_3->text().isEmpty());
    statusCalc->decryptStatus();
    statusCalc->show();
}

void MainWindow::runStatusCalc()
{
    if (statusCalc)
        return;
    openStatusCalc(QStringLiteral("00000000"));
    if (state->globalState() == 0) {
        // Without a tracker the bits on offer are those of the Orvo500 firmware
        // last seen; the catalogue answers for that firmware from now on.
        const QString group = dbWorker->getFwGroup(binding->currentFwVersion(), QStringLiteral("500"));
        if (!group.isEmpty()) {
            dbWorker->setCurrentFwGroup(group);
            statusCalc->setSupportStatusMask(
                dbWorker->getFormElements(QStringLiteral("statusBitMask")).value(0).toInt());
        }
    } else {
        statusCalc->setSupportStatusMask(int(binding->statusBitMask()));
    }
    statusCalc->setServSettings(ui->host0_ip_line->text().isEmpty(), ui->url_line->text().isEmpty(),
                                ui->url_line_3->text().isEmpty());
    statusCalc->show();
}

void MainWindow::updateStatusCode()
{
    if (statusCalc)
        statusCalc->updateStatusCode(poller->statusCode().toUpper());
}

void MainWindow::updateStatusMask(uint mask)
{
    if (mask == binding->statusMask())
        return;
    binding->setStatusMask(mask);
    binding->captureRow(QStringLiteral("statusMask"));
}

void MainWindow::updatePriorityMask(uint prMask)
{
    if (prMask == binding->priorityMask())
        return;
    binding->setPriorityMask(prMask);
    binding->captureRow(QStringLiteral("statusMask"));
}

void MainWindow::statusCalcClosed()
{
    statusCalc = nullptr;
}

void MainWindow::on_showSecurityStateFlags_clicked()
{
    // Every click opens another window; each follows the flag words until
    // it is closed, which also ends its connections.
    securityFlagsForm = new SecurityFlagsForm(this);
    connect(this, &MainWindow::updateSflags, securityFlagsForm, &SecurityFlagsForm::updateSflags);
    connect(this, &MainWindow::updatePflags, securityFlagsForm, &SecurityFlagsForm::updatePflags);
    connect(this, &MainWindow::updateWAflags, securityFlagsForm, &SecurityFlagsForm::updateWAflags);
    securityFlagsForm->show();
}
