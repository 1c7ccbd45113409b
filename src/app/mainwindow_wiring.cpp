// The parts the window is made of and every connection between them, the
// device link, the catalogue and the form's widgets.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/applog.h"
#include "app/configactions.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "app/form/formpictures.h"
#include "app/progressdisplay.h"
#include "app/settings/settingsform.h"
#include "app/statuspoller.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "device/deviceinterface.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>

// Builds the window's working parts and joins them by signals. Widget signals reach the window's
// slots, the window's own signals carry commands to the device link, and the link's answers return
// to the window, the binding and the catalogue. createParts has to come before connectDeviceLink,
// which uses the parts it makes, and it needs dbWorker, settingsForm and heldPages to be ready.
// The order inside createParts matters as well, because later parts take earlier ones as
// constructor arguments.
void MainWindow::createParts()
{
    // Made without a parent, so the window's object tree does not delete it. It comes first
    // because the state controller, the poller and the actions all receive this pointer.
    deviceInterface = new DeviceInterface(static_cast<QObject *>(nullptr));
    deviceInterface->setConfiguratorVersion(configuratorVersion());
    documents = new ConfigDocuments(this);

    binding = new FormBinding(this, dbWorker, documents, this);
    // qAsConst keeps the range loop from detaching, that is copying, a shared Qt container.
    for (QWidget *page : qAsConst(heldPages))
        binding->indexWidgets(page);
    // A preset's SVG picture is read when its row is first drawn.
    binding->loadPresets([](const QString &file) { return MainForm::deferredIcon(file); });
    binding->connectConfigWidgets();
    binding->connectPhoneLists();
    // The binding passes the current number and a delivery callback; the editor hands its result
    // back through that callback and not as a return value.
    binding->setNumberPrompt([this](const QString &current, FormBinding::NumberDelivery deliver) {
        showNumberEditor(current, deliver);
    });

    state = new DeviceStateController(ui, deviceInterface, dbWorker, this, this);
    // The lambda reads binding when it is called, so the poller finds widgets by name without
    // knowing the binding itself.
    poller = new StatusPoller(ui, deviceInterface, dbWorker, this, this,
                              [this](const QString &name) { return binding->namedWidget(name); });
    // Needs state and poller, and is itself needed by ConfigActions below; moving any of these
    // lines up would pass on a pointer not yet set.
    session = new DeviceSession(ui, state, poller, this, this);
    session->setConfigDocuments(documents);
    actions = new ConfigActions(ui, documents, deviceInterface, session, this, this);

    state->setParamMapper(binding->paramMapper());
    // Edits the window's own start makes (clearing, validators) are not the
    // user's: capture starts with the first ready tracker.
    state->setEditCaptureBlocked(true);
    connect(state, &DeviceStateController::clearLabelsRequested, this, &MainWindow::clearLabels);
    connect(state, &DeviceStateController::stateChanged, this, &MainWindow::resumeHeldPagesAfter);
    // Selecting a row from code does not open its page, since itemSelected listens to pressed and
    // activated, which come from the user. Both calls are needed to keep the menu and the page in
    // step.
    connect(state, &DeviceStateController::navigationRowRequested, this, [this](int row) {
        ui->terminalMenu->setCurrentRow(row);
        itemSelected(ui->terminalMenu->currentIndex());
    });
    connect(state, &DeviceStateController::quitRequested, qApp, &QCoreApplication::quit);
    // The binding enables the write button on an edit only with a ready tracker.
    connect(state, &DeviceStateController::deviceReadyChanged, binding, &FormBinding::setDeviceReady);

    poller->setSettingsForm(settingsForm);
    connect(poller, &StatusPoller::statusWordChanged, this, &MainWindow::updateStatusLabels);
    connect(poller, &StatusPoller::statusWordUnknown, this, &MainWindow::showStatusWordUnknown);
    connect(settingsForm, SIGNAL(refreshStatusChanged(bool)), poller, SLOT(changeStatusTimerState(bool)));
    // Open CAN-LOG flag windows follow the poll's flag words.
    connect(poller, &StatusPoller::updateSflags, this, &MainWindow::updateSflags);
    connect(poller, &StatusPoller::updatePflags, this, &MainWindow::updatePflags);
    connect(poller, &StatusPoller::updateWAflags, this, &MainWindow::updateWAflags);

    connect(actions, &ConfigActions::configurationLoaded, binding, &FormBinding::updateGui);
    connect(binding, &FormBinding::firmwareProfileApplied, poller, &StatusPoller::setFwSupported);
    // The signal carries just the supported flag; the device id is read from the binding at the
    // moment of the emission, so it has to be current by then.
    connect(binding, &FormBinding::firmwareProfileApplied, actions,
            [this](bool supported) { actions->setFirmwareProfile(binding->devId(), supported); });
    connect(binding, &FormBinding::analogInputPollAvailable, this, [this] {
        // The poller's analog request reaches the link once the binding has announced that it is
        // available. The announcement may come again, for instance with a second tracker:
        // Qt::UniqueConnection then refuses the duplicate, which would otherwise send two requests
        // for each poll.
        connect(poller, &StatusPoller::getAnalogInput, deviceInterface, &DeviceInterface::getAnalogInput,
                Qt::UniqueConnection);
    });
    createFileManager();
    // Uses binding, state and session, so it has to stay below their creation.
    createUpdateParts();
}

// Meant for one call: most of these connections are plain, and a second run would deliver each
// answer and send each command twice.
void MainWindow::connectDeviceLink()
{
    DeviceInterface *link = deviceInterface;
    state->connectLink();
    poller->connectLink();
    actions->connectLink();
    connect(session, &DeviceSession::enumerateDevices, link, &DeviceInterface::enumerateDevices);
    connect(session, &DeviceSession::startReadConfiguration, link, &DeviceInterface::readConfiguration);

    connect(link, &DeviceInterface::authenticationFail, this, &MainWindow::authenticationRequest);
    connect(link, &DeviceInterface::configReadEnded, this, &MainWindow::passwordQuestionEnded);
    // Told before the read's document fills the form, which clears the marks of the groups it has.
    connect(link, &DeviceInterface::readGroupsMissed, binding, &FormBinding::markNotRead);
    connect(link, &DeviceInterface::fsAuthorizationRequest, this, &MainWindow::fsAuthorizationRequest);
    connect(link, &DeviceInterface::setCurrentFwVer, this, &MainWindow::setCurrentFwVer);
    connect(link, &DeviceInterface::setOutputState, this, &MainWindow::setOutputState);
    connect(link, &DeviceInterface::commandEnded, this, &MainWindow::commandEnded);
    connect(link, &DeviceInterface::printToTerminal, this, &MainWindow::printToTerminal);
    connect(link, &DeviceInterface::setRootDirectories, this, &MainWindow::setRootDirectories);
    connect(link, &DeviceInterface::commandRefused, this, &MainWindow::commandRefused);
    connect(link, &DeviceInterface::commandNotSupported, this,
            [](int cmd) { qCWarning(lcApp).noquote() << "The tracker does not support command" << cmd; });
    // The progress bar is the context object, so the connection ends with the bar and the captured
    // pointer is not used after it is gone.
    connect(link, &DeviceInterface::setProgress, ui->progressBar,
            [bar = ui->progressBar](int value) { ProgressDisplay::setValue(bar, value); });
    // Told from inside the link's reading; the message waits for the event loop.
    connect(link, &DeviceInterface::exchangeLogFailed, this, &MainWindow::exchangeLogFailed, Qt::QueuedConnection);

    // From here on the direction turns: the window emits and the link carries the command out.
    connect(this, &MainWindow::changePassword, link, &DeviceInterface::changePass);
    connect(this, &MainWindow::changeOutputState, link, &DeviceInterface::changeOutputState);
    connect(this, &MainWindow::sendTerminalCommand, link, &DeviceInterface::sendTerminalCmd);
    connect(this, &MainWindow::disablePin, link, &DeviceInterface::desablePin);
    connect(this, &MainWindow::disconnectDevice, link, &DeviceInterface::disconnectDevice);
    connect(this, &MainWindow::setupRemoteConfig, link, &DeviceInterface::setupRemoteConfig);

    // Capability questions of the link are answered by the catalogue within the emission.
    connect(link, &DeviceInterface::checkSupportedCommand, dbWorker, &DB_Worker::checkSupportedCmd,
            Qt::DirectConnection);
    // A direct connection runs the catalogue's slot inside the emission, so it has finished when
    // the link goes on. A queued one would let the link continue before the answer exists.
    connect(link, &DeviceInterface::getSupportedCommands, dbWorker, &DB_Worker::getCommandList,
            Qt::DirectConnection);

    connectFileSystemLink();
}

void MainWindow::connectForm()
{
    // clicked comes from the user or from click(), not from setChecked(), so showing the tracker's
    // state in these boxes does not send a command back.
    connect(ui->outputCheckBox, SIGNAL(clicked()), this, SLOT(outputStateChanged()));
    connect(ui->usePin0CheckBox, SIGNAL(clicked()), this, SLOT(usePin0()));
    connect(ui->usePin1CheckBox, SIGNAL(clicked()), this, SLOT(usePin1()));
    connect(ui->aboutButton, SIGNAL(pressed()), this, SLOT(aboutShow()));
    connect(ui->helpButton, SIGNAL(pressed()), this, SLOT(helpShow()));
    connect(ui->statusCalcButton, SIGNAL(pressed()), this, SLOT(runStatusCalc()));
    connect(ui->status_lbl, SIGNAL(linkActivated(QString)), this, SLOT(runStatusCalc(QString)));
    connect(ui->logo_label, SIGNAL(linkActivated(QString)), this, SLOT(goToWebSite(QString)));
    connect(ui->checkUpdatesButton, SIGNAL(pressed()), this, SLOT(checkUpdates()));
    // activated serves the keyboard and pressed the mouse. One double click can emit both, so
    // itemSelected has to bear being called again for the same row.
    connect(ui->terminalMenu, SIGNAL(activated(QModelIndex)), this, SLOT(itemSelected(QModelIndex)));
    connect(ui->terminalMenu, SIGNAL(pressed(QModelIndex)), this, SLOT(itemSelected(QModelIndex)));
    // textEdited reports typing and not setText(), so a password filled in by code does not reach
    // passUiChanged. The calibration lines below rely on the same difference.
    connect(ui->passLine, SIGNAL(textEdited(QString)), this, SLOT(passUiChanged(QString)));
    connect(ui->enableRemCfg, SIGNAL(clicked(bool)), this, SLOT(useRemoteConfig()));
    connect(ui->pcFs_view, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(viewFileInFolder(QModelIndex)));
    connect(ui->deviceFs, SIGNAL(activated(QModelIndex)), this, SLOT(viewFolders(QModelIndex)));
    // A mouse press selects before a double click activates, so selectFile runs ahead of
    // viewFolders. Enter activates without a press.
    connect(ui->deviceFs, SIGNAL(pressed(QModelIndex)), this, SLOT(selectFile(QModelIndex)));
    // This signal is emitted when the widget's context menu policy is Qt::CustomContextMenu; under
    // another policy the slot stays silent.
    connect(ui->deviceFs, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(showFsContextMenu(QPoint)));
    connect(ui->terminalEdit, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(showConsoleMenu(QPoint)));
    connect(ui->calibrationTank1VolLine, SIGNAL(textEdited(QString)), this, SLOT(editCalibrationStepsTank1()));
    connect(ui->calibrationTank2VolLine, SIGNAL(textEdited(QString)), this, SLOT(editCalibrationStepsTank2()));

    // Enter in the console's command line sends like a click on the send button.
    connect(ui->cmdLine->lineEdit(), SIGNAL(returnPressed()), ui->sendCommand, SLOT(click()));
}
