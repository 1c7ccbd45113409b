// The user's one-shot actions on the connected tracker (password, PIN, output,
// remote configuration switch, erase, restart), the link's password requests,
// the firmware profile and the phone list buttons.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/applog.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "config/formbinding.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/authenticationform.h"
#include "dialogs/eraseform.h"
#include "dialogs/reloadform.h"
#include "dialogs/setuppinform.h"
#include "dialogs/teleditform.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>

namespace {
// How long the status line keeps the note that a declined dialog did nothing.
constexpr int kNothingDoneLineMs = 10000;
} // namespace

// Puts a blocking question and returns true only for Yes. No, or closing the box, gives false, so
// callers treat false as "declined" and put back whatever the click had already changed.
bool MainWindow::askYesNo(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    return Platform::execMessageBox(box) == QMessageBox::Yes;
}

// Tells a first request from a repeated one by the flag kept in the state controller. The first
// finds it unset, sets it and prompts at once. A second one finds it still set, which means the
// password just given was not accepted, so the error box precedes the prompt.
void MainWindow::authenticationRequest()
{
    // Set before either branch, because the error box's callback reads it later to learn whether
    // the question still stands.
    m_passwordAwaited = true;
    ui->changePasspushButton->setEnabled(false);
    if (!state->authenticationRequested()) {
        state->setAuthenticationRequested(true);
        askDevicePassword();
        return;
    }
    // The error first, the prompt once it is closed: opened together, the
    // prompt would hide the reason it came back. A link that ended meanwhile
    // asks for no password any more.
    Platform::openMessageBox(new QMessageBox(QMessageBox::Critical, tr("Ошибка"), tr("Неверный пароль"),
                                             QMessageBox::Ok, this),
                             [this](int) {
                                 // Checked when the box closes, not when it opens:
                                 // badAuthentication() or passwordQuestionEnded() may have cleared
                                 // m_passwordAwaited in between.
                                 if (m_passwordAwaited && state->authenticationRequested())
                                     askDevicePassword();
                             });
}

// Keeps at most one device password prompt open: a request that comes while one is showing only
// raises it.
void MainWindow::askDevicePassword()
{
    if (m_passwordPrompt) {
        m_passwordPrompt->raise();
        return;
    }
    auto *form = new AuthenticationForm(this, AuthenticationForm::DevicePassword);
    m_passwordPrompt = form;
    // Answered, it is no longer the open prompt, though deleted only later.
    connect(form, &AuthenticationForm::passUpdated, this, [this] { m_passwordPrompt.clear(); });
    // Connected after the slot that clears m_passwordPrompt, and slots run in connection order. If
    // the link turns the password down at once, the new request therefore finds no open prompt and
    // creates a fresh form instead of raising the answered one.
    connect(form, &AuthenticationForm::passUpdated, deviceInterface, &DeviceInterface::authenticationDevice);
    connect(form, &AuthenticationForm::authenticationCanceled, this, &MainWindow::badAuthentication);
    form->show();
}

// The user gave up on the password. Both prompt members are reset before the disconnect is
// emitted, so anything the disconnect triggers finds no question pending and no form to dismiss.
void MainWindow::badAuthentication()
{
    m_passwordAwaited = false;
    m_passwordPrompt.clear();
    emit disconnectDevice();
    session->authenticationCancelled();
}

// The read that asked for the password has ended (its link went, another read
// replaced it): its prompt goes unanswered.
void MainWindow::passwordQuestionEnded()
{
    // Also covers the moment when only the wrong-password box is open: closing it then brings up
    // no new prompt.
    m_passwordAwaited = false;
    if (m_passwordPrompt)
        m_passwordPrompt->dismiss();
}

// Asks for the file system's access code, which is separate from the device password. The answer
// leaves through the fsLogin signal, and cancelling ends in fsLoginCancelled(). A refused code
// leads back here from fileStepEnded().
void MainWindow::fsAuthorizationRequest()
{
    auto *form = new AuthenticationForm(this, AuthenticationForm::FileSystemCode);
    connect(form, &AuthenticationForm::fsLoginOk, this, &MainWindow::fsLogin);
    connect(form, &AuthenticationForm::fsLoginCanceled, this, &MainWindow::fsLoginCancelled);
    form->show();
}

void MainWindow::on_changePasspushButton_clicked()
{
    const QString newPassword = ui->passLine->text();
    if (newPassword.isEmpty()) {
        Platform::warning(this, tr("Установка пароля"), tr("Пароль не может быть пустым!"));
        return;
    }
    // The default password and remote configuration exclude each other. This guards one side, and
    // useRemoteConfig() guards the other by refusing to switch on while the default password is in
    // use.
    if (newPassword == DeviceInterface::defaultPassword() && ui->enableRemCfg->isChecked()) {
        Platform::warning(this, tr("Установка пароля"),
                          tr("Включено удаленное конфигурирование, установка пароля по умолчанию не возможна!"));
        return;
    }
    if (!askYesNo(tr("Изменение пароля"), tr("Изменить пароль терминала на ") + newPassword + QStringLiteral(" ?")))
        return;
    session->waitEndReadStatus();
    emit changePassword(ui->passLine->text());
}

// Editing the password makes the change button available again after authenticationRequest()
// disabled it.
void MainWindow::passUiChanged(QString)
{
    ui->changePasspushButton->setEnabled(true);
}

void MainWindow::usePin0()
{
    usePin(0);
}

void MainWindow::usePin1()
{
    usePin(1);
}

// The check box has already changed when its slot runs.
void MainWindow::usePin(quint8 sim)
{
    // SIM 0 selects the first box; any other number selects the second.
    QCheckBox *box = sim == 0 ? ui->usePin0CheckBox : ui->usePin1CheckBox;
    if (box->isChecked()) {
        state->setPinSimNum(sim);
        auto *form = new SetupPinForm(this, sim);
        connect(form, &SetupPinForm::setPin, deviceInterface, &DeviceInterface::setPin);
        connect(form, &SetupPinForm::cancelSetPin, this, &MainWindow::cancelSetPin);
        // show() returns at once, so the wait below runs while the dialog is already on screen.
        // The PIN itself goes to the link later, from the form's setPin signal.
        form->show();
        session->waitEndReadStatus();
        return;
    }
    const QString text = sim == 0 ? tr("Отключить PIN на SIM0?") : tr("Отключить PIN на SIM1?");
    if (!askYesNo(tr("Отключение PIN"), text)) {
        // Declined, so the tick the user's click removed is put back and no command is sent.
        box->setChecked(true);
        return;
    }
    session->waitEndReadStatus();
    emit disablePin(sim);
    state->setPinSimNum(sim);
}

// Undoes the tick that opened the PIN dialog, then tells the session that the action was dropped.
// A number other than 0 or 1 changes neither box.
void MainWindow::cancelSetPin(quint8 simNum)
{
    if (simNum == 0)
        ui->usePin0CheckBox->setChecked(false);
    else if (simNum == 1)
        ui->usePin1CheckBox->setChecked(false);
    session->actionCancelled();
}

// The box already shows the wanted state here, before the tracker has answered. commandEnded()
// later sets it to the state the tracker really holds.
void MainWindow::outputStateChanged()
{
    session->waitEndReadStatus();
    emit changeOutputState(ui->outputCheckBox->isChecked());
}

void MainWindow::setOutputState(QString outState)
{
    // Only "1" and "0" are remembered; any other text leaves the last known state alone. With "1"
    // held, a user who unticks the box and is refused gets the tick back in commandEnded(), while
    // an answer of "0" is stored here first and the box stays clear.
    if (outState == QLatin1String("1") || outState == QLatin1String("0"))
        m_trackerOutputState = outState;
    if (outState == QLatin1String("1"))
        ui->outputCheckBox->setChecked(true);
    else if (outState == QLatin1String("0"))
        ui->outputCheckBox->setChecked(false);
}

// The box shows what the tracker holds once the switch ended: the state its
// answer named, or, refused, unreadable, unanswered or dropped with the link,
// the one it held before.
void MainWindow::commandEnded(int cmd, bool)
{
    if (cmd == Cmd::OutputState)
        ui->outputCheckBox->setChecked(m_trackerOutputState == QLatin1String("1"));
}

void MainWindow::useRemoteConfig()
{
    if (ui->enableRemCfg->isChecked()) {
        // The password the link holds is tested, not the text in the password field, which may be
        // edited but not yet applied.
        const QString password = deviceInterface->devicePassword();
        if (!password.isEmpty() && password != DeviceInterface::defaultPassword()) {
            session->waitEndReadStatus();
            emit setupRemoteConfig(true);
            return;
        }
        Platform::information(this, tr("Удаленное конфигурирование"),
                              tr("Для включения удаленного конфигурирования необходимо\n"
                                 "установить пароль отличный от пароля по умолчанию!"));
        // Without a suitable password nothing is sent, so the box returns to off.
        ui->enableRemCfg->setChecked(false);
        return;
    }
    if (!askYesNo(tr("Удаленное конфигурирование"), tr("Отключить удаленное конфигурирование?"))) {
        ui->enableRemCfg->setChecked(true);
        return;
    }
    session->waitEndReadStatus();
    emit setupRemoteConfig(false);
}

// Only opens the dialog. Erasing starts when the form emits eraseMemory, which goes straight to
// the link; cancelling just leaves a note on the status line.
void MainWindow::eraseMemory()
{
    auto *form = new EraseForm(this);
    connect(form, &EraseForm::eraseMemory, deviceInterface, &DeviceInterface::eraseMemory);
    connect(form, &EraseForm::eraseCancel, this,
            [this] { tellNothingDone(tr("Очистка памяти отменена, терминал не изменён")); });
    form->show();
}

void MainWindow::reloadDevice()
{
    auto *form = new ReloadForm(this);
    // Goes through reloadConfirm() rather than directly to the link, so that the session's wait
    // comes before the restart command.
    connect(form, &ReloadForm::fullReload, this, &MainWindow::reloadConfirm);
    connect(form, &ReloadForm::rebootCancel, this,
            [this] { tellNothingDone(tr("Перезагрузка отменена, терминал не перезагружен")); });
    form->show();
}

// A dialog declined: nothing went to the tracker and the link goes on as it
// was; the status line says so.
void MainWindow::tellNothingDone(const QString &text)
{
    qCDebug(lcApp).noquote() << text;
    state->showNote(text, kNothingDoneLineMs);
}

void MainWindow::reloadConfirm()
{
    session->waitEndReadStatus();
    deviceInterface->reloadDevice();
}

void MainWindow::setCurrentFwVer(QString fwVersion, QString option, QString devId, QString modelName)
{
    // Shows the warning itself when the catalogue does not know the version.
    binding->setCurrentFwVer(fwVersion, option, devId, modelName);
}

void MainWindow::commandRefused(QString command, QString reason)
{
    qCWarning(lcApp).noquote() << "Command not sent:" << command << "-" << reason;
}

// Opens the number dialog and returns at once; the result arrives later through deliver, whether
// the number was added or edited. If the form emits neither signal, deliver is not called.
void MainWindow::showNumberEditor(const QString &current, const std::function<void(const QString &)> &deliver)
{
    auto *form = new TelEditForm(this, current);
    // deliver is captured by value because the form outlives this call, and the caller's function
    // object may be gone by the time a number is entered.
    connect(form, &TelEditForm::telNumberAdded, this, [deliver](const QString &n) { deliver(n); });
    connect(form, &TelEditForm::telNumberEdited, this, [deliver](const QString &n) { deliver(n); });
    form->show();
}

// Each button names its phone list and operation, and the binding does the work. Buttons without a
// suffix serve the Management list and those ending in _2 the Event list. Qt connects these slots
// by their on_object_clicked names, so renaming a button or a slot alone breaks the link between
// them.
void MainWindow::on_addNumberButton_clicked() { binding->addPhoneNumber(FormBinding::PhoneList::Management); }
void MainWindow::on_editNumberButton_clicked() { binding->editPhoneNumber(FormBinding::PhoneList::Management); }
void MainWindow::on_delNumberButton_clicked() { binding->deletePhoneNumber(FormBinding::PhoneList::Management); }
void MainWindow::on_addNumberButton_2_clicked() { binding->addPhoneNumber(FormBinding::PhoneList::Event); }
void MainWindow::on_editNumberButton_2_clicked() { binding->editPhoneNumber(FormBinding::PhoneList::Event); }
void MainWindow::on_delNumberButton_2_clicked() { binding->deletePhoneNumber(FormBinding::PhoneList::Event); }
void MainWindow::on_addWhiteTelButton_clicked() { binding->addPhoneNumber(FormBinding::PhoneList::White); }
void MainWindow::on_editWhiteTelButton_clicked() { binding->editPhoneNumber(FormBinding::PhoneList::White); }
void MainWindow::on_delWhiteTelButton_clicked() { binding->deletePhoneNumber(FormBinding::PhoneList::White); }
void MainWindow::on_addDialTelButton_clicked() { binding->addPhoneNumber(FormBinding::PhoneList::Dial); }
void MainWindow::on_editDialTelButton_clicked() { binding->editPhoneNumber(FormBinding::PhoneList::Dial); }
void MainWindow::on_delDialTelButton_clicked() { binding->deletePhoneNumber(FormBinding::PhoneList::Dial); }
