/*
 * Joins the device state controller to the status poller and turns the window's decisions into
 * device states. The poller hears of a state before the controller reacts to it and again
 * afterwards, and the end of a poll cycle comes back here as the ready state. Most of the methods
 * come down to one setGlobalState() call, so the controller's whole reaction runs before they
 * return. refreshDeviceList() chooses between a new read and a new search and leaves the work to
 * the receivers of its signals.
 */
#include "devicesession.h"

#include "devicestatecontroller.h"
#include "statuspoller.h"

#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "platform/desktop.h"
#include "platform/timerscale.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr int kPollIntervalMs = 900;
} // namespace

DeviceSession::DeviceSession(Ui::MainWindow *ui_, DeviceStateController *state, StatusPoller *poller, QWidget *window,
                             QObject *parent)
    : QObject(parent), ui(ui_), m_state(state), m_poller(poller), m_window(window)
{
    connect(m_state, &DeviceStateController::stateChanged, m_poller, &StatusPoller::deviceStateChanged);
    connect(m_state, &DeviceStateController::stateHandled, m_poller, &StatusPoller::deviceStateHandled);
    connect(m_state, &DeviceStateController::calibrationActiveChanged, m_poller,
            &StatusPoller::setCalibrationActive);
    connect(m_state, &DeviceStateController::pollStopRequested, m_poller, &StatusPoller::stopPolling);
    connect(m_state, &DeviceStateController::pollResumeRequested, m_poller, &StatusPoller::getStatusInfo);
    connect(m_poller, &StatusPoller::cycleEnded, this, &DeviceSession::pollCycleEnded);
    // The connections carry later changes only, so the poller is handed the state and the
    // calibration flag the controller already holds.
    m_poller->deviceStateChanged(m_state->globalState());
    m_poller->setCalibrationActive(m_state->calibrationActive());
}

void DeviceSession::waitEndReadStatus()
{
    m_poller->waitEndReadStatus();
}

void DeviceSession::restartPollTimer()
{
    m_poller->statusPollTimer()->start(Platform::scaledMs(kPollIntervalMs));
}

// setGlobalState() does not skip a repeated code, so the ready reaction runs in full after each
// cycle, even when the state was ready before.
void DeviceSession::pollCycleEnded()
{
    m_state->setGlobalState(STATE_READY);
}

void DeviceSession::configurationTaken()
{
    m_state->setGlobalState(STATE_READY);
}

void DeviceSession::configurationUnusable()
{
    m_state->setGlobalState(STATE_READ_ERROR);
}

void DeviceSession::actionCancelled()
{
    m_state->setGlobalState(STATE_READY);
}

void DeviceSession::authenticationCancelled()
{
    m_state->setGlobalState(STATE_AUTH_ERROR);
}

void DeviceSession::portLeftToConsole()
{
    m_state->setGlobalState(STATE_DISCONNECTED);
}

void DeviceSession::updateDownloadStarted()
{
    m_state->setGlobalState(STATE_UPDATE_APP);
}

void DeviceSession::updateDownloadEnded(bool wasReady)
{
    m_state->setGlobalState(wasReady ? STATE_READY : STATE_DISCONNECTED);
}

void DeviceSession::refreshDeviceList()
{
    waitEndReadStatus();
    m_state->setDeviceReady(false);
    const int now = m_state->globalState();
    if (now == STATE_NOT_RESPOND || now == STATE_READ_ERROR || now == STATE_WRITE_ERROR) {
        if (m_docs && m_docs->hasPendingChanges()) {
            const auto answer = Platform::question(
                m_window, QCoreApplication::translate("MainWindow", "Чтение конфигурации"),
                QCoreApplication::translate(
                    "MainWindow",
                    "Имеются не записанные в терминал изменения.\nПри повторном чтении конфигурации они будут "
                    "потеряны. Продолжить?"));
            // Any answer but Yes, closing the box included, leaves the pending changes alone and
            // asks for no read.
            if (answer != QMessageBox::Yes)
                return;
        }
        if (m_docs)
            m_docs->clearChanges();
        // States may have arrived while the question was open, so the ready flag is dropped and
        // the link claimed once more before the read is requested.
        m_state->setDeviceReady(false);
        ui->writeConfigButton->setEnabled(false);
        waitEndReadStatus();
        emit startReadConfiguration();
        return;
    }
    emit enumerateDevices();
}
