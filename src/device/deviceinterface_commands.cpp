// The command set: one slot per request, the answers of the one-shot
// commands and of the live-status polls.
#include "deviceinterface.h"

#include "answermatch.h"
#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"
#include "statusparsers.h"

#include <QRegularExpression>

// Asks the tracker for its settings and live readings, sends it one-shot commands and turns the
// answers into signals. The plain getters only hand a command number to request(), some with an
// index. One-shot commands first pass deferredCommand(), then take the m_oneShot slot, which is
// closed by endOneShot() when sending fails or by handleOneShot() when the answer comes. Poll
// answers reach handlePoll(), which picks a parser by command number and emits either the reading
// or pollFailed. The command number ties a request to its answer, so the sending method and the
// handler's case must use the same one.
void DeviceInterface::getName() { request(Cmd::Name); }
void DeviceInterface::viewAuthPhones() { request(Cmd::AuthPhones); }
void DeviceInterface::getImei() { request(Cmd::Imei); }
void DeviceInterface::getGprsConfig(uchar sim_num) { request(Cmd::GprsConfig, sim_num); }
void DeviceInterface::getHostIp(uchar ipID) { request(Cmd::HostIp, ipID); }
void DeviceInterface::getServ() { request(Cmd::Serv); }
void DeviceInterface::getQualityTrack() { request(Cmd::QualityTrack); }
void DeviceInterface::getOutput(int outNum) { request(Cmd::Output, outNum); }
void DeviceInterface::getPeriod() { request(Cmd::Period); }
void DeviceInterface::getPstatic() { request(Cmd::Pstatic); }
void DeviceInterface::getMaxAcc() { request(Cmd::MaxAcc); }
void DeviceInterface::getLls() { request(Cmd::Lls); }
void DeviceInterface::getRs485Interface() { request(Cmd::Rs485Interface); }
void DeviceInterface::getRs232Interface() { request(Cmd::Rs232Interface); }
void DeviceInterface::getInputsMode() { request(Cmd::InputsMode); }
void DeviceInterface::getTraffic() { request(Cmd::Traffic); }
void DeviceInterface::getPinStatus(uchar simNum) { request(Cmd::PinStatus, simNum); }
void DeviceInterface::getSimMode() { request(Cmd::SimMode); }
void DeviceInterface::getUploadMode() { request(Cmd::UploadMode); }
void DeviceInterface::getOwTempUpload() { request(Cmd::OwTempUpload); }
void DeviceInterface::getOwBtnUpload() { request(Cmd::OwBtnUpload); }
void DeviceInterface::getIntTempUpload() { request(Cmd::IntTempUpload); }
void DeviceInterface::getAccUpload() { request(Cmd::AccUpload); }
void DeviceInterface::getRssiUpload() { request(Cmd::RssiUpload); }
void DeviceInterface::getExtVoltageUpload() { request(Cmd::ExtVoltageUpload); }
void DeviceInterface::getAkbVoltageUpload() { request(Cmd::AkbVoltageUpload); }
void DeviceInterface::getSerialNumber() { request(Cmd::SerialNumber); }
void DeviceInterface::getAnalogInputLimit(uchar input_num) { request(Cmd::AnalogInputLimit, input_num); }
void DeviceInterface::getFwVer() { request(Cmd::Who); }
void DeviceInterface::getInStatic() { request(Cmd::InStatic); }
void DeviceInterface::getProto() { request(Cmd::Proto); }
void DeviceInterface::getRoamingSim(uchar simNum) { request(Cmd::RoamingSim, simNum); }
void DeviceInterface::getCanLogSettings() { request(Cmd::CanLogSettings); }
void DeviceInterface::getStatusMask() { request(Cmd::StatusMask); }
void DeviceInterface::getMaxhdop() { request(Cmd::Maxhdop); }
void DeviceInterface::getSathdop() { request(Cmd::Sathdop); }
void DeviceInterface::getRfidSettings() { request(Cmd::RfidSettings); }
void DeviceInterface::getOdomSettings() { request(Cmd::OdomSettings); }
void DeviceInterface::getChargeSettings() { request(Cmd::ChargeSettings); }
void DeviceInterface::getDischargeSettings() { request(Cmd::DischargeSettings); }
void DeviceInterface::getPowerSaveSettings() { request(Cmd::PowerSaveSettings); }
void DeviceInterface::getEnableLeds() { request(Cmd::EnableLeds); }
void DeviceInterface::getBboxStorge() { request(Cmd::BboxStorage); }
void DeviceInterface::getRemConfig() { request(Cmd::RemConfig); }
void DeviceInterface::getOwFixed() { request(Cmd::OwFixed); }
void DeviceInterface::getVoiceSettings() { request(Cmd::VoiceSettings); }
void DeviceInterface::getRingsSettings() { request(Cmd::RingsSettings); }
void DeviceInterface::getWhiteTelList() { request(Cmd::WhiteTelList); }
void DeviceInterface::getDialTelList() { request(Cmd::DialTelList); }

// Does by hand what the other polls leave to request(), because it also announces
// STATE_STATUS_REQUEST and sets the engine's expectation itself. handlePoll() clears that
// expectation when the status answer arrives.
void DeviceInterface::getStatus()
{
    // A poll that may not go yet is handed to holdBackPoll() and nothing is emitted, so a caller
    // must not take the return as a failed or finished poll.
    if (!pollMayGo()) {
        holdBackPoll(Cmd::Status);
        return;
    }
    const bool sent = writeCommand(Commands::getterText(Cmd::Status));
    emit changeDeviceStatus(STATE_STATUS_REQUEST);
    m_engine->expect(Cmd::Status);
    if (!sent)
        emit pollFailed(Cmd::Status, QString());   // the poll cycle ends here
}
// These polls go through request(). ImeiStatus is a different number from the Imei that getImei()
// uses: handlePoll() has a case for ImeiStatus only, and that case emits updateImei.
void DeviceInterface::getImeiStatus() { request(Cmd::ImeiStatus); }
void DeviceInterface::getFuel() { request(Cmd::Fuel); }
void DeviceInterface::getAnalogInput() { request(Cmd::AnalogInput); }
void DeviceInterface::getOneWireStatus() { request(Cmd::OneWireStatus); }
void DeviceInterface::getInternalTemp() { request(Cmd::InternalTemp); }
void DeviceInterface::getAccValues() { request(Cmd::AccValues); }
void DeviceInterface::getRfid() { request(Cmd::Rfid); }
void DeviceInterface::getOdom() { request(Cmd::Odometer); }
void DeviceInterface::getCanLogData() { request(Cmd::CanLogData); }

// ---------------------------------------------------------------------------
// One-shot commands

bool DeviceInterface::deferredCommand(CommandNumber cmd, RequestQueue::Job job)
{
    // A command whose link went before its turn ends unanswered all the same.
    return deferred(std::move(job), [this, cmd] { emit commandEnded(cmd, false); });
}

// Precondition: the caller has already passed deferredCommand(), since nothing here checks whether
// the line is free. newPassword is given only by changePass(); it waits in the slot until the
// tracker confirms it.
void DeviceInterface::startOneShot(CommandNumber cmd, const QString &command, const QString &newPassword)
{
    // The slot is filled before sending, so that a failed send finds a command in it to end and
    // the caller still gets its commandEnded.
    m_oneShot.start(cmd, newPassword);
    if (!send(command, cmd))
        endOneShot(false);
}

// Ends the command in the slot without handling an answer. The senders here use it with false when
// the text could not go out; an answered command is closed in handleOneShot() instead.
void DeviceInterface::endOneShot(bool answered)
{
    // A zero from end() means there was no command to end, and then no signal goes out.
    if (const CommandNumber cmd = m_oneShot.end())
        emit commandEnded(cmd, answered);
}

void DeviceInterface::reloadDevice()
{
    // The pattern shared by the one-shot commands: true means the call was put off and the job
    // will run this same method again later, so nothing may be sent now. False means the command
    // goes at once.
    if (deferredCommand(Cmd::Reload, [this] { reloadDevice(); }))
        return;
    startOneShot(Cmd::Reload, Commands::reload());
}

void DeviceInterface::resetDevice()
{
    if (deferredCommand(Cmd::Reset, [this] { resetDevice(); }))
        return;
    startOneShot(Cmd::Reset, Commands::reset());
}

void DeviceInterface::changePass(QString newPass)
{
    // The job keeps the new password but not the finished command text. The text is built on the
    // later run, so it carries the m_devicePassword valid at that moment, even if another change
    // succeeded in between.
    if (deferredCommand(Cmd::ChangePass, [this, newPass] { changePass(newPass); }))
        return;
    startOneShot(Cmd::ChangePass, Commands::changePass(m_devicePassword, newPass), newPass);
}

void DeviceInterface::setPin(QString pin, uchar simNum)
{
    if (deferredCommand(Cmd::SetPin, [this, pin, simNum] { setPin(pin, simNum); }))
        return;
    startOneShot(Cmd::SetPin, Commands::setPin(pin, simNum));
}

void DeviceInterface::desablePin(uchar simNum)
{
    if (deferredCommand(Cmd::DisablePin, [this, simNum] { desablePin(simNum); }))
        return;
    startOneShot(Cmd::DisablePin, Commands::disablePin(simNum));
}

void DeviceInterface::setupRemoteConfig(bool state)
{
    // Enabling and disabling have separate numbers because both are confirmed by the same
    // REMCFG=OK text. Only the number tells handleOneShot() which of the two results to announce.
    const CommandNumber cmd = state ? Cmd::RemCfgEnable : Cmd::RemCfgDisable;
    if (deferredCommand(cmd, [this, state] { setupRemoteConfig(state); }))
        return;
    startOneShot(cmd, Commands::remoteConfig(state));
}

void DeviceInterface::changeOutputState(bool state)
{
    if (deferredCommand(Cmd::OutputState, [this, state] { changeOutputState(state); }))
        return;
    startOneShot(Cmd::OutputState, Commands::outputState(state));
}

void DeviceInterface::eraseMemory(QString param)
{
    if (deferredCommand(Cmd::EraseMemory, [this, param] { eraseMemory(param); }))
        return;
    startOneShot(Cmd::EraseMemory, Commands::erase(param));
}

void DeviceInterface::startGprsUpdate() {}

void DeviceInterface::sendTerminalCmd(QString cmd)
{
    if (deferredCommand(Cmd::Console, [this, cmd] { sendTerminalCmd(cmd); }))
        return;
    sendTypedCommand(Cmd::Console, cmd);
}

void DeviceInterface::activateDebugMode(QString cmd)
{
    if (deferredCommand(Cmd::DebugMode, [this, cmd] { activateDebugMode(cmd); }))
        return;
    sendTypedCommand(Cmd::DebugMode, cmd);
}

// Console commands are always echoed and logged; a password or PIN typed in
// one is masked like in any other command. It holds the line until its
// answer, or one time-out when none comes.
void DeviceInterface::sendTypedCommand(CommandNumber number, const QString &cmd)
{
    // Started before the checks below, so that a refused text is also reported as ended.
    m_oneShot.start(number);
    // The order matters: a text the engine refuses is never passed to sendTyped(). Refusal and a
    // failed send end the same way, with commandEnded and false.
    if (m_engine->refuses(cmd, number == Cmd::Console) || !sendTyped(cmd, number, number == Cmd::DebugMode))
        endOneShot(false);
}

// Shared by reload and reset. A reload can also be the last step of a settings write, and then the
// outcome is reported as the write's result instead of in a message box.
void DeviceInterface::handleRestartAnswer(CommandNumber cmd, const QString &answer)
{
    // Kept in a local because m_write.end() follows, while the branches below still need to know
    // that this restart belonged to a write. A reset never counts as one.
    const bool afterWrite = m_write.isRestarting() && cmd == Cmd::Reload;
    if (afterWrite)
        m_write.end();   // every element went: nothing to report
    // The expectation is dropped and the transport closed whatever the answer says; only the
    // reporting below depends on its wording.
    m_engine->expect(0);
    activeTransport()->close();
    if (AnswerMatch::wordOf(answer) == AnswerMatch::Word::Reloading) {
        if (afterWrite)
            reportWriteEnd(true, false);
        // The link ends with the reason Restart and the port name is cleared before STATE_RELOAD
        // goes out, so whoever handles that state already finds the old link gone.
        endLink(LinkEnd::Restart);
        m_port->setName(QString());
        emit changeDeviceStatus(STATE_RELOAD);
    } else if (afterWrite) {
        // The changes went, but the tracker did not restart with them.
        failWrite(QStringLiteral("the tracker refused the restart"));
    } else {
        askUser(NoticeOnly, Platform::QuestionIcon::Critical, tr("Перезагрузка"), tr("Ошибка перезапуска терминала"),
                Platform::Ok);
    }
}

// The erase closes only the serial port: through the server the session
// stays, and the tracker is met there again once it is back.
void DeviceInterface::handleEraseAnswer(const QString &answer)
{
    m_engine->expect(0);
    // Read once, before the port is closed, so that closing the port and ending the link are
    // decided by the same value.
    const bool remote = isRemote();
    if (!remote)
        m_port->close();
    qCDebug(lcDevice).noquote() << "Erase answer: " << answer;
    // The word may stand anywhere and in any case: "Erase started" passes, "ERROR" does not.
    // Without it no restart is announced.
    if (!answer.contains(QLatin1String("ERASE"), Qt::CaseInsensitive))
        return;
    if (!remote)
        endLink(LinkEnd::Restart);
    m_port->setName(QString());
    emit changeDeviceStatus(STATE_RELOAD);
}

// Runs in two stages: first the slot is closed and the end reported, if this answer was awaited,
// then the answer is judged by command. The second stage also runs for an answer that was not
// awaited, so a case that must not act on one has to test awaited itself.
void DeviceInterface::handleOneShot(CommandNumber cmd, const QString &answer)
{
    // Exactly one digit and one space are required and the case counts: "PIN1 OK" matches, while
    // "PIN OK", "PIN12 OK" and "pin1 ok" do not. The patterns are static, so they are built only
    // once.
    static const QRegularExpression pinOk(QStringLiteral("PIN\\d OK"));
    static const QRegularExpression outputRe(QStringLiteral("OUTPUT\\d"), QRegularExpression::CaseInsensitiveOption);
    // Only the answer to the command this link sent counts: a stray one
    // changes no password.
    const bool awaited = cmd == m_oneShot.command();
    // Taken out of the slot now because the ChangePass case needs it after the command has ended.
    // For an unawaited answer it stays empty and the slot is left alone.
    const QString newPassword = awaited ? m_oneShot.finish() : QString();
    // The switch's state goes out before its end: the window shows the state
    // the tracker answered, or what it held before when the answer says none.
    if (awaited && cmd == Cmd::OutputState)
        reportOutputState(answer);
    if (awaited)
        emit commandEnded(cmd, true);
    switch (cmd) {
    case Cmd::Reload:
    case Cmd::Reset:
        handleRestartAnswer(cmd, answer);
        break;
    case Cmd::ChangePass:
        if (AnswerMatch::wordOf(answer) == AnswerMatch::Word::PassOk) {
            // From here on commands are built with the new password. It is taken over only after
            // the tracker's confirmation, so a refused change leaves the old one in use.
            if (awaited && !newPassword.isEmpty())
                m_devicePassword = newPassword;
            emit changeDeviceStatus(STATE_PASS_CHANGE_OK);
        } else {
            emit changeDeviceStatus(STATE_PASS_CHANGE_ERROR);
        }
        break;
    case Cmd::SetPin:
        emit changeDeviceStatus(pinOk.match(answer).hasMatch() ? STATE_PIN_SET_OK : STATE_PIN_SET_ERROR);
        break;
    case Cmd::DisablePin:
        emit changeDeviceStatus(pinOk.match(answer).hasMatch() ? STATE_PIN_DISABLE_OK : STATE_PIN_DISABLE_ERROR);
        break;
    case Cmd::RemCfgEnable:
        emit changeDeviceStatus(answer.contains(QLatin1String("REMCFG=OK"), Qt::CaseInsensitive)
                                    ? STATE_REMCFG_ENABLE_OK
                                    : STATE_REMCFG_ENABLE_ERROR);
        break;
    case Cmd::RemCfgDisable:
        emit changeDeviceStatus(answer.contains(QLatin1String("REMCFG=OK"), Qt::CaseInsensitive)
                                    ? STATE_REMCFG_DISABLE_OK
                                    : STATE_REMCFG_DISABLE_ERROR);
        break;
    case Cmd::OutputState:
        // While a settings write is sending, an output answer belongs to the write and is passed
        // on to it, and STATE_READY is not announced here.
        if (m_write.isSending()) {
            handleOutputWriteAnswer(answer);
            break;
        }
        if (outputRe.match(answer).hasMatch())
            emit changeDeviceStatus(STATE_READY);
        break;
    case Cmd::EraseMemory:
        handleEraseAnswer(answer);
        break;
    case Cmd::DebugMode:
        // An answer containing SYSLOG=0 calls for a second command. It goes out under number 0 and
        // without taking the slot, so it produces no commandEnded; the debug command itself was
        // already reported as ended above.
        if (answer.contains(QLatin1String("SYSLOG=0"), Qt::CaseInsensitive)) {
            send(Commands::syslogTargetUsb(), 0);
        }
        break;
    default:
        // The console's answer is shown by its echo; nothing more happens.
        break;
    }
}

// ---------------------------------------------------------------------------
// Live-status answers

void DeviceInterface::handlePoll(CommandNumber cmd, const QString &whole)
{
    // getStatus() set this expectation. It is cleared before the answer is parsed, so an
    // unreadable status does not leave it standing.
    if (cmd == Cmd::Status)
        m_engine->expect(0);
    // The same reading that judged the answer its poll's: from its keyword on.
    const QString answer = StatusParsers::answerOf(cmd, answerLines(whole));
    // Null means no answer to this poll was found in the text. An empty string that is not null
    // still goes to its parser.
    bool ok = !answer.isNull();
    // An unrecognised answer is switched as 0, which skips every parser and leads straight to
    // pollFailed below.
    switch (ok ? cmd : 0) {
    case Cmd::Status:
        parceStatus(answer);
        break;
    // The parser fills the value and returns whether it could. On false no reading is emitted and
    // ok carries the failure to the end of the method; the one-wire, temperature and acceleration
    // cases work the same way.
    case Cmd::ImeiStatus: {
        QString imei;
        ok = StatusParsers::parseImei(answer, imei);
        if (ok)
            emit updateImei(imei);
        break;
    }
    case Cmd::Fuel:
        // This parser gives no success flag, so a recognised fuel answer always produces a signal
        // and never pollFailed. Inputs, CAN log, RFID and odometer behave alike.
        emit fuelParams(StatusParsers::parseFuel(answer));
        break;
    case Cmd::AnalogInput:
        emit analogInput(StatusParsers::parseInputs(answer));
        break;
    case Cmd::OneWireStatus: {
        ONEWIRE_STATUS ow;
        ok = StatusParsers::parseOneWire(answer, ow);
        if (ok)
            emit oneWireStatus(ow);
        break;
    }
    case Cmd::InternalTemp: {
        QString temp;
        ok = StatusParsers::parseTemp(answer, temp);
        if (ok)
            emit updateInternalTemp(temp);
        break;
    }
    case Cmd::AccValues: {
        ACC_VALUES acc;
        ok = StatusParsers::parseAcc(answer, acc);
        if (ok)
            emit updateAccValues(acc);
        break;
    }
    case Cmd::CanLogData:
        emit updateCanLogData(StatusParsers::parseCanLog(answer));
        break;
    case Cmd::Rfid: {
        const QList<RFID_PARAMS> list = StatusParsers::parseRfid(answer);
        for (int i = 0; i < list.size(); ++i)
            qCDebug(lcDevice).noquote() << "RFID " << i << " key value :" << list.at(i).keyValue << " radio_label: "
                                        << list.at(i).radioLabel << "/C:15";
        if (!list.isEmpty())
            qCDebug(lcDevice).noquote() << "RFID count: " << list.size();
        // An empty list is sent too and counts as a good answer, so receivers must cope with no
        // entries.
        emit updateRfid(list);
        break;
    }
    case Cmd::Odometer:
        emit updateOdometr(StatusParsers::parseOdometer(answer));
        break;
    default:
        break;
    }
    if (!ok) {
        // Reported, not swallowed: the poll chain must be able to go on.
        qCWarning(lcDevice).noquote() << "Status answer not recognised, cmd: " << cmd << "/C:12";
        // Passes on the whole text, not the cut answer, which is null when nothing was recognised.
        // getStatus() emits the same signal with an empty text when its command could not be sent.
        emit pollFailed(cmd, whole);
    }
}

void DeviceInterface::parceStatus(QString answerStatus)
{
    DEVICE_STATUS status = StatusParsers::statusFields(answerStatus);
    emit statusReaded(&status);
}
