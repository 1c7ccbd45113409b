/*
 * Turns device state codes into what the window shows: the status line and picture, the enabled
 * controls, message boxes, and signals to the poller and the link. A code enters through
 * setGlobalState(), which stores it, announces it, runs react() and announces that it was handled.
 * The table in reactionFor() holds the regular effects, and the enter and result methods hold the
 * rest. Some of these call setGlobalState() again, so states nest and the inner one finishes
 * first. The firmware upload flags, the timed notes on the status line and the timers that look
 * for a tracker depend on the same stored state.
 */
#include "devicestatecontroller.h"

#include "app/pictures.h"

#include "applog.h"
#include "fieldnames.h"
#include "config/db_worker.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/selectdeviceform.h"
#include "files_updates/firmwareupload.h"
#include "platform/desktop.h"
#include "platform/hotplug.h"
#include "platform/timerscale.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <utility>

namespace {
// These intervals pass through Platform::scaledMs() before use, so the figures are the unscaled
// ones.
constexpr int kStartEnumerateMs = 100;
constexpr int kChangeEnumerateMs = 300;
constexpr int kIdleEnumerateMs = 1500;
constexpr int kRebootMs = 10000;
constexpr int kRebootBoxMs = 7000;
// A tracker whose restart no hot-plug notice reports is found this often.
constexpr int kIdleScanMs = 3000;
constexpr int kSessionLineMs = 10000;

// The lookup happens at each call, so a source string kept in a static table comes out in the
// language in use at that moment.
QString windowText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}
} // namespace

// The regular part of a state's reaction: its log line, its status picture
// and text, which controls it switches and what it says of the busy flag.
// What is irregular about a state is code in react().
struct DeviceStateController::Reaction {
    // The condition is tested when the state is shown: showState() asks isRemote() for Remote and
    // reads m_fwUpdateInProgress for FirmwareUpload.
    enum class Variant { None, Remote, FirmwareUpload };

    int code;
    const char *logLine;     // nullptr: no line
    int picture;             // -1: picture and text unchanged
    const char *text;
    const char *variantText; // shown instead of `text` when `variant` holds
    Variant variant;
    // read, restart, save, refresh, write, erase, update firmware, navigation,
    // abort transfer: '1' on, '0' off, '_' untouched.
    const char *controls;
    char busy;               // '1', '0' or '_' (untouched)
};

// Gives nullptr for a code with no regular part, such as STATE_RELOAD or the PIN results. The
// cases in react() that use *regular do so without a check, so a row they rely on must not be
// removed from the table.
const DeviceStateController::Reaction *DeviceStateController::reactionFor(int code)
{
    using V = Reaction::Variant;
    // Each controls string is read by position. "00_10001_" of the disconnected state switches
    // read and restart off, leaves save alone, switches refresh on, switches write, erase and
    // firmware update off, switches navigation on and leaves abort alone.
    static const Reaction table[] = {
        {STATE_DISCONNECTED, "\n-----------------DEVICE STATUS: disconnected-----------------\n", 0,
         QT_TRANSLATE_NOOP("MainWindow", "Ожидание подключения терминала"), nullptr, V::None, "00_10001_", '0'},
        {STATE_CONNECTED, "\n-------------------DEVICE STATUS: connected------------------\n", 1,
         QT_TRANSLATE_NOOP("MainWindow", "Терминал подключен"), nullptr, V::None, "11_______", '_'},
        {STATE_READY, nullptr, 1, QT_TRANSLATE_NOOP("MainWindow", "Терминал подключен"),
         QT_TRANSLATE_NOOP("MainWindow", "Терминал подключен удаленно"), V::Remote, "111111__0", '0'},
        {STATE_READ_CONFIG, "\n------------------DEVICE STATUS: read config-----------------\n", 2,
         QT_TRANSLATE_NOOP("MainWindow", "Считывание конфигурации"),
         QT_TRANSLATE_NOOP("MainWindow", "Удаленное считывание конфигурации"), V::Remote, "0000_000_", '1'},
        {STATE_WRITE_CONFIG, "\n-----------------DEVICE STATUS: write config----------------\n", 2,
         QT_TRANSLATE_NOOP("MainWindow", "Запись конфигурации"),
         QT_TRANSLATE_NOOP("MainWindow", "Удаленная запись конфигурации"), V::Remote, "00_00000_", '1'},
        // A read or write that ended in an error: the window must not stay busy
        // with every action switched off; refresh and read start a new attempt.
        {STATE_READ_ERROR, "\n-----------------DEVICE STATUS: read error------------------\n", 3,
         QT_TRANSLATE_NOOP("MainWindow", "Ошибка чтения конфигурации"), nullptr, V::None, "1__1___1_", '0'},
        {STATE_WRITE_ERROR, "\n-----------------DEVICE STATUS: write error-----------------\n", 3,
         QT_TRANSLATE_NOOP("MainWindow", "Ошибка записи конфигурации"), nullptr, V::None, "1__1___1_", '0'},
        {STATE_NOT_RESPOND, "\n-----------------DEVICE STATUS: not respond-----------------\n", 3,
         QT_TRANSLATE_NOOP("MainWindow", "Терминал не отвечает"), nullptr, V::None, "_1_1___1_", '0'},
        {STATE_AUTH_ERROR, nullptr, 3, QT_TRANSLATE_NOOP("MainWindow", "Ошибка авторизации"), nullptr, V::None,
         "___1_____", '0'},
        {STATE_READ_FILE, "\n-------------------DEVICE STATUS: read file--------------------\n", 2,
         QT_TRANSLATE_NOOP("MainWindow", "Чтение файла"), nullptr, V::None, "000000001", '1'},
        {STATE_WRITE_FILE, "\n-------------------DEVICE STATUS: write file--------------------\n", 2,
         QT_TRANSLATE_NOOP("MainWindow", "Запись файла"), QT_TRANSLATE_NOOP("MainWindow", "Обновление прошивки"),
         V::FirmwareUpload, "000000001", '1'},
        {STATE_UPDATE_APP, "\n----------------------STATUS: UPDATE APP------------------------\n", 2,
         QT_TRANSLATE_NOOP("MainWindow", "Загрузка обновления"), nullptr, V::None, "00000000_", '1'},
    };
    for (const Reaction &r : table) {
        if (r.code == code)
            return &r;
    }
    return nullptr;
}

DeviceStateController::DeviceStateController(Ui::MainWindow *ui_, DeviceInterface *link, DB_Worker *db,
                                             QWidget *window, QObject *parent)
    : QObject(parent)
    , ui(ui_)
    , m_link(link)
    , m_db(db)
    , m_window(window)
    , m_enumerateTimer(new QTimer(this))
    , m_rebootTimer(new QTimer(this))
    , m_idleScanTimer(new QTimer(this))
    , m_hotPlug(new Platform::HotPlugNotifier(this))
    , m_noteTimer(new QTimer(this))
{
    m_noteTimer->setSingleShot(true);
    // fitText() cuts the text for the label's present width and font, so later changes of either
    // have to be noticed.
    ui->globalStatusText->installEventFilter(this);
    // When a note's time is up the stored line comes back, which may be one that was set while the
    // note covered it.
    connect(m_noteTimer, &QTimer::timeout, this, [this] { showLine(); });
    m_enumerateTimer->setSingleShot(true);
    // This timer is not single shot: rebootComplite() stops it, and so do the connected and ready
    // states when the tracker is back sooner.
    connect(m_rebootTimer, &QTimer::timeout, this, &DeviceStateController::rebootComplite);
    connect(m_idleScanTimer, &QTimer::timeout, this, &DeviceStateController::idleScan);
    connect(m_hotPlug, &Platform::HotPlugNotifier::devicesChanged, this, &DeviceStateController::devicesChanged);
    // showDeviceList() makes its dialog through this function, so another maker can be put in its
    // place. The dialog needs a selectDeviceIndex(int) signal, because that connection is made by
    // name.
    m_deviceChooser = [](QWidget *parent, const QStringList &devices) -> QDialog * {
        return new SelectDeviceForm(parent, devices);
    };
    // The enumeration timer asks through the same signal as the refresh.
    connect(m_enumerateTimer, &QTimer::timeout, this, &DeviceStateController::enumerateDevices);
}

DeviceStateController::~DeviceStateController() = default;

// Joins the controller and the link in both directions. It is meant to run once for a link: a
// second call would repeat the connections, and a state from the link would then be handled twice.
void DeviceStateController::connectLink()
{
    if (!m_link)
        return;
    connect(m_link, &DeviceInterface::changeDeviceStatus, this, &DeviceStateController::setGlobalState);
    connect(m_link, &DeviceInterface::selectDevice, this, &DeviceStateController::showDeviceList);
    connect(this, &DeviceStateController::enumerateDevices, m_link, &DeviceInterface::enumerateDevices);
    connect(this, &DeviceStateController::searchIfTrackerPresent, m_link, &DeviceInterface::searchIfTrackerPresent);
    connect(this, &DeviceStateController::rebootDev, m_link, &DeviceInterface::reloadDevice);
    // The link's questions are asked from the event loop, never inside its
    // answer handling; the link reads on meanwhile and takes the answer back.
    // A question whose request ended meanwhile is closed, or never shown.
    connect(m_link, &DeviceInterface::questionAsked, this, [this](int kind, const Platform::Question &question) {
        // A notice wants no answer, so it gets no serial and no entry in m_openQuestions, and a
        // withdrawal does not reach it.
        if (kind == DeviceInterface::NoticeOnly) {
            QMetaObject::invokeMethod(this, [question] { Platform::ask(question); }, Qt::QueuedConnection);
            return;
        }
        // The serial tells a question from a later one of the same kind, whose entry replaces it.
        // If question 5 is followed by question 6 before its queued call runs, the stored serial
        // is 6 and the call for 5 returns without showing anything.
        const quint64 serial = ++m_questionSerial;
        m_openQuestions.insert(kind, {serial, question});
        QMetaObject::invokeMethod(
            this,
            [this, kind, serial, question] {
                if (m_openQuestions.value(kind).serial != serial)
                    return;
                const int button = Platform::ask(question);
                // The question may have been withdrawn or replaced while its box was open; the
                // button then belongs to no request and is not passed on.
                if (m_openQuestions.value(kind).serial != serial)
                    return;
                // The entry goes before the link hears the answer, so a new question of the same
                // kind asked from within answerQuestion() keeps its own entry.
                m_openQuestions.remove(kind);
                if (m_link)
                    m_link->answerQuestion(kind, button);
            },
            Qt::QueuedConnection);
    });
    connect(m_link, &DeviceInterface::questionWithdrawn, this, [this](int kind) {
        // take() removes the entry before the box is withdrawn, so when Platform::ask() returns,
        // the serial no longer matches and no answer is sent.
        if (m_openQuestions.contains(kind))
            Platform::withdraw(m_openQuestions.take(kind).question);
    });
    connect(m_link, &DeviceInterface::readGroupsMissed, this, [this](const QStringList &tags) {
        resultBox(int(QMessageBox::Warning), tr("Чтение конфигурации"),
                  tr("Эти параметры не удалось прочитать из терминала:") + QLatin1Char('\n')
                      + FieldNames::quotedGroups(tags));
    });
    connect(m_link, &DeviceInterface::sessionLost, this, [this](const QString &text) {
        // The note leaves the line after kSessionLineMs, or sooner when a grey or red state
        // arrives, while the log keeps the text.
        qCWarning(lcApp).noquote() << text;
        showNote(text, kSessionLineMs);
    });
    // The file system requests are joined by signature: the link may add them later.
    const QMetaObject *mo = m_link->metaObject();
    // indexOfSlot() gives -1 for a link without this slot. The connection is then left out, and
    // the signal from fileSystemLoggedIn() does not reach the link.
    if (mo->indexOfSlot("getRootDirectories()") >= 0)
        connect(this, SIGNAL(getRootDirectories()), m_link, SLOT(getRootDirectories()));
}

bool DeviceStateController::isRemote() const
{
    return m_link && m_link->isRemote();
}

// The flag is stored before the signal goes out, so a slot that reads the controller back finds
// the new value. Setting the value it already has emits nothing, which also ends loops between two
// sides that set each other. The last argument is a pointer to the signal to emit.
void DeviceStateController::setFlag(bool &flag, bool on, void (DeviceStateController::*changed)(bool))
{
    if (flag == on)
        return;
    flag = on;
    emit(this->*changed)(on);
}

// pinResult() puts the SIM number into its message and uses 0 and 1 to choose a check box; -1 is
// the value it leaves when the operation is over.
void DeviceStateController::setPinSimNum(int sim)
{
    if (m_pinSimNum == sim)
        return;
    m_pinSimNum = sim;
    emit pinSimNumChanged(sim);
}

void DeviceStateController::startEnumeration()
{
    m_enumerateTimer->start(Platform::scaledMs(kStartEnumerateMs));
}

// Silences the mapper as a whole, not single fields. The disconnected, read configuration and
// firmware write states switch the block on, and the ready state lifts it.
void DeviceStateController::setEditCaptureBlocked(bool blocked)
{
    if (m_paramMapper)
        m_paramMapper->blockSignals(blocked);
}

// The numbers are those of the picture column in the reaction table. Any other number gives a null
// string, and setLine() then leaves the present picture in place.
QString DeviceStateController::pictureFor(int stat)
{
    switch (stat) {
    case 0: return QStringLiteral(":/pict/raster/gray.png");
    case 1: return QStringLiteral(":/pict/raster/green.png");
    case 2: return QStringLiteral(":/pict/raster/yellow.png");
    case 3: return QStringLiteral(":/pict/raster/red.png");
    default: return QString();
    }
}

// A text passed in this form has no source string, so retranslate() shows it again in the language
// it was made in.
void DeviceStateController::displayDeviceStatus(uchar stat, const QString &statStr)
{
    setLine(stat, statStr, nullptr);
}

// The pointer is kept beside the translated text so that lineText() can look it up again after a
// language change. It must therefore outlive the line, as a string literal does.
void DeviceStateController::displayDeviceStatus(uchar stat, const char *source)
{
    setLine(stat, windowText(source), source);
}

void DeviceStateController::setLine(uchar stat, const QString &text, const char *source)
{
    // A line set here is a lasting one. setPassingLine() comes through here too and raises the
    // flag again afterwards.
    m_passingLine = false;
    m_lineStat = stat;
    m_lineText = text;
    m_lineSource = source;
    // Grey and red say the tracker is gone or something failed: no note hides that.
    if (m_noteTimer->isActive() && (stat == 0 || stat == 3))
        m_noteTimer->stop();
    // While a note is up, the new line is only stored and the end of the note brings it out. The
    // picture below changes at once, so for that time a yellow picture can stand beside the note's
    // text.
    if (!m_noteTimer->isActive())
        showLine();
    const QString picture = pictureFor(stat);
    if (!picture.isEmpty())
        showPicture(ui->globalStatusPict, cachedPicture(picture));
}

QString DeviceStateController::lineText() const
{
    return m_lineSource ? windowText(m_lineSource) : m_lineText;
}

void DeviceStateController::showLine()
{
    fitText(lineText());
}

// Remembers both the full text and the shortened one: the first to cut it again for another width,
// the second to recognise its own text on the label. The tooltip carries the full text only when
// something was cut off.
void DeviceStateController::fitText(const QString &text)
{
    QLabel *line = ui->globalStatusText;
    line->ensurePolished();   // the style sheet's font
    const QFontMetrics metrics(line->font());
    // The margin is taken off on both sides: a contents width of 200 with a margin of 4 leaves 192
    // pixels. With no room at all, as before the label has a size, the text goes in uncut.
    const int room = line->contentsRect().width() - 2 * line->margin();
    m_fittedText = text;
    m_shownText = room > 0 ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    line->setText(m_shownText);
    line->setToolTip(m_shownText == text ? QString() : text);
}

bool DeviceStateController::eventFilter(QObject *watched, QEvent *event)
{
    // Given another width or font, the line is cut again to it.
    const bool refit = event->type() == QEvent::Resize || event->type() == QEvent::FontChange;
    if (watched == ui->globalStatusText && refit && ui->globalStatusText->text() == m_shownText
        && !m_fittedText.isEmpty())
        fitText(m_fittedText);
    // The event is only observed: the base class lets it through, so the label still handles it
    // itself.
    return QObject::eventFilter(watched, event);
}

// Covers the status line for a time without touching the stored one. A second note replaces the
// first and starts the time again.
void DeviceStateController::showNote(const QString &text, int ms)
{
    fitText(text);
    m_noteTimer->start(Platform::scaledMs(ms));
}

// A running note is dropped rather than translated, and the stored line is looked up afresh from
// its source.
void DeviceStateController::retranslate()
{
    // The form put its placeholder back on the line.
    m_noteTimer->stop();
    showLine();
}

void DeviceStateController::displayPassingStatus(uchar stat, const QString &statStr)
{
    setPassingLine(stat, statStr, nullptr);
}

void DeviceStateController::displayPassingStatus(uchar stat, const char *source)
{
    setPassingLine(stat, windowText(source), source);
}

// Shows a line that lasts only until the next state. setGlobalState() puts the covered line back
// before the new state reacts, so a state that sets no line of its own leaves the earlier one
// standing, not the passing one.
void DeviceStateController::setPassingLine(uchar stat, const QString &text, const char *source)
{
    // Copied first, because setLine() overwrites all three.
    const uchar coveredStat = m_lineStat;
    const QString coveredText = m_lineText;
    const char *coveredSource = m_lineSource;
    setLine(stat, text, source);
    m_passingLine = true;
    m_coveredStat = coveredStat;
    m_coveredText = coveredText;
    m_coveredSource = coveredSource;
}

// Shown without a nested event loop: a state arrives from inside the link's
// answer handling, and the link must go on reading while the box is open.
void DeviceStateController::resultBox(int icon, const QString &title, const QString &text)
{
    Platform::openMessageBox(new QMessageBox(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, m_window));
}

void DeviceStateController::setGlobalState(int code)
{
    // The stored state is the low byte, while the signals and react() get the code as it came: 260
    // would be stored as 4.
    m_globalState = static_cast<quint8>(code & 0xFF);
    if (m_passingLine)
        setLine(m_coveredStat, m_coveredText, m_coveredSource);
    // Slots of this signal already read the new state from the controller, but the controls and
    // the status line still show the old one.
    emit stateChanged(code);
    // The reaction may set a further state, so the test after it reads the stored state and not
    // the code. After STATE_RELOAD the stored state is STATE_DISCONNECTED, and the idle scan has
    // to keep running.
    react(code);
    // Without a tracker the program keeps looking for one, quietly.
    if (m_globalState == STATE_DISCONNECTED) {
        // A repeated disconnected state leaves the running interval alone; restarting it each time
        // could put the scan off again and again.
        if (!m_idleScanTimer->isActive())
            m_idleScanTimer->start(Platform::scaledMs(kIdleScanMs));
    } else {
        m_idleScanTimer->stop();
    }
    // With nested states the inner one is reported first. For STATE_PASS_CHANGE_OK the order is
    // changed for the password code, changed for ready, handled for ready, handled for the
    // password code.
    emit stateHandled(code);
}

// Logging and showing are separate methods so that a state can do work between them, as the read
// configuration and disconnected states do.
void DeviceStateController::apply(const Reaction &r)
{
    logState(r);
    showState(r);
}

void DeviceStateController::logState(const Reaction &r)
{
    if (r.logLine)
        qCDebug(lcApp).noquote() << QString::fromLatin1(r.logLine);
}

// The variant text is chosen at this moment, so flags such as m_fwUpdateInProgress must have their
// final value before the call.
void DeviceStateController::showState(const Reaction &r)
{
    if (r.picture >= 0) {
        bool variant = false;
        if (r.variant == Reaction::Variant::Remote)
            variant = isRemote();
        else if (r.variant == Reaction::Variant::FirmwareUpload)
            variant = m_fwUpdateInProgress;
        displayDeviceStatus(uchar(r.picture), variant ? r.variantText : r.text);
    }
    QWidget *const controls[] = {ui->readConfigButton, ui->restartButton,  ui->saveFileButton,
                                 ui->refreshButton,    ui->writeConfigButton, ui->eraseMemButton,
                                 ui->updateFwButton,   ui->terminalMenu,   ui->abortFSOperate};
    // The loop relies on nine characters in each controls string and nine widgets in the same
    // order. A control added to one side needs its place in the other and in this bound.
    for (int i = 0; i < 9; ++i) {
        if (r.controls[i] != '_')
            controls[i]->setEnabled(r.controls[i] == '1');
    }
    if (r.busy != '_')
        setDeviceBusy(r.busy == '1');
}

void DeviceStateController::react(int code)
{
    const Reaction *regular = reactionFor(code);
    switch (code) {
    case STATE_DISCONNECTED:
        enterDisconnected(*regular);
        return;
    case STATE_CONNECTED:
        // The tracker is back before the reboot wait ran out. rebootComplite() will not run then,
        // and the refresh button comes back with the ready state's row.
        if (m_rebootTimer->isActive())
            m_rebootTimer->stop();
        apply(*regular);
        return;
    case STATE_READY:
        enterReady(*regular);
        return;
    case STATE_READ_CONFIG:
        logState(*regular);
        // Blocked before the labels are cleared, so that signals the mapper would send because of
        // the clearing do not get out.
        setEditCaptureBlocked(true);
        emit clearLabelsRequested();
        emit pollStopRequested();
        showState(*regular);
        return;
    case STATE_NOT_RESPOND:
        // Through the server the session closes right after: its status line
        // would be gone at once, so the person is told in a box.
        if (isRemote())
            resultBox(QMessageBox::Warning, windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование")),
                      windowText(QT_TRANSLATE_NOOP("MainWindow", "Терминал не отвечает серверу конфигурирования!")));
        // A silent tracker and a refused login end alike: the row is shown, then the
        // authentication request is taken back.
        Q_FALLTHROUGH();
    case STATE_AUTH_ERROR:
        apply(*regular);
        setAuthenticationRequested(false);
        return;
    case STATE_RELOAD:
        enterReload();
        return;
    case STATE_PIN_SET_OK:
    case STATE_PIN_SET_ERROR:
    case STATE_PIN_DISABLE_OK:
    case STATE_PIN_DISABLE_ERROR:
        pinResult(code);
        return;
    case STATE_PASS_CHANGE_OK:
        resultBox(QMessageBox::Information, windowText(QT_TRANSLATE_NOOP("MainWindow", "Смена пароля")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Пароль успешно измёнен")));
        // The box does not hold up the code, so the ready state is set while the box may still be
        // open.
        setGlobalState(STATE_READY);
        return;
    case STATE_PASS_CHANGE_ERROR:
        resultBox(QMessageBox::Critical, windowText(QT_TRANSLATE_NOOP("MainWindow", "Смена пароля")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Ошибка изменения пароля")));
        setGlobalState(STATE_READY);
        return;
    case STATE_READ_FILE:
        // A progress bar whose minimum and maximum are both 0 shows a moving busy indicator
        // instead of a share done. Block files get that, other files a scale of 100000.
        ui->progressBar->setMaximum(m_selectedIsBlockFile ? 0 : 100000);
        apply(*regular);
        ui->reciveFileFromDevice->setEnabled(false);
        return;
    case STATE_WRITE_FILE:
        logState(*regular);
        // Only a firmware write takes the device out of ready and clears the labels; an ordinary
        // file write leaves the shown configuration as it is.
        if (m_fwUpdateInProgress) {
            setDeviceReady(false);
            setEditCaptureBlocked(true);
            emit clearLabelsRequested();
        }
        ui->progressBar->setMaximum(100000);
        showState(*regular);
        ui->sendFileToDevice->setEnabled(false);
        return;
    case STATE_READ_FILE_DONE:
    case STATE_WRITE_FILE_DONE:
    case STATE_READ_FILE_ERROR:
    case STATE_WRITE_FILE_ERROR:
        fileResult(code);
        return;
    case STATE_UPDATE_APP:
        logState(*regular);
        emit pollStopRequested();
        showState(*regular);
        emit navigationRowRequested(0);
        return;
    case STATE_FS_LOGIN_OK:
        // The login's own end lists the folders; the upload's steps keep their state line.
        if (!m_fwUpdateInProgress)
            setGlobalState(STATE_READY);
        return;
    // This and the next three codes have no row in the table: they open a box and leave the line
    // and the controls as they were, although the code itself is stored as the current state.
    case STATE_REMOTE_NOT_REGISTERED:
        resultBox(QMessageBox::Warning, windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Терминал не подключен к серверу!")));
        return;
    case STATE_REMOTE_BUSY:
        resultBox(QMessageBox::Warning, windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Терминал уже конфигурируется!")));
        return;
    case STATE_REMOTE_SERVER_UNAVAILABLE:
        resultBox(QMessageBox::Warning, windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Сервер конфигурирования недоступен!")));
        return;
    case STATE_REMOTE_EXCHANGE_ERROR:
        resultBox(QMessageBox::Critical, windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование")),
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Ошибка обмена данными с сервером конфигурирования!")));
        return;
    case STATE_REMCFG_ENABLE_OK:
    case STATE_REMCFG_ENABLE_ERROR:
    case STATE_REMCFG_DISABLE_OK:
    case STATE_REMCFG_DISABLE_ERROR:
        remoteSwitchResult(code);
        return;
    default:
        // The regular states; 4 (a poll in flight) and codes without a reaction
        // only change the stored state.
        if (regular)
            apply(*regular);
        return;
    }
}

// Brings the window back to having no device. enterReload() passes through here as well, so
// whatever it needs from the old state it has to take before.
void DeviceStateController::enterDisconnected(const Reaction &regular)
{
    setTerminalDebugMode(false);
    ui->mainTitleWindow->setText(windowText(QT_TRANSLATE_NOOP("MainWindow", "Конфигуратор")));
    setEditCaptureBlocked(true);
    emit pollStopRequested();
    emit navigationRowRequested(0);
    logState(regular);
    if (m_db)
        m_db->closeDb();
    setAuthenticationRequested(false);
    showState(regular);
    setDeviceReady(false);
    ui->progressBar->setValue(0);
    ui->deviceFs->clearContents();
    ui->deviceFs->setEnabled(false);
    // With the flag down, the next login counts as new and fileSystemLoggedIn() asks for the
    // folders again.
    setFsSessionOpened(false);
    ui->reciveFileFromDevice->setEnabled(false);
    ui->sendFileToDevice->setEnabled(false);
    // Losing the device also ends an upload, in the controller and in the link, so no later state
    // is taken for one of its steps.
    setFwUpdateInProgress(false);
    m_fwWriteEnded = false;
    if (m_link)
        m_link->setFwUpdateMode(false);
    emit clearLabelsRequested();
}

void DeviceStateController::enterReady(const Reaction &regular)
{
    // Sent before the mapper is released: if it was blocked, its signals stay silent while the
    // slots of this one run.
    emit readyStatus();
    setEditCaptureBlocked(false);
    if (m_rebootTimer->isActive())
        m_rebootTimer->stop();
    // The ready row leaves the firmware update button and the navigation untouched, and the two
    // conditions that follow decide about them.
    apply(regular);
    // Only ever switched on here: the update check decides when it goes off.
    if (m_fwUpdateAvailable)
        ui->updateFwButton->setEnabled(true);
    // A running tank calibration keeps the navigation locked.
    if (!m_calibrationActive)
        ui->terminalMenu->setEnabled(true);
    // Raised last, when the controls and the busy flag already stand as the ready state wants
    // them.
    setDeviceReady(true);
}

void DeviceStateController::enterReload()
{
    qCDebug(lcApp).noquote() << "\n-------------------DEVICE STATUS: reload--------------------\n";
    // Taken now, because the disconnected state set below clears the flag and the box still needs
    // it for its title and text.
    const bool wasFwUpdate = m_fwUpdateInProgress;
    // The signal does not end the method: the reboot wait, the disconnected state and the box
    // follow in any case.
    if (m_quitAfterWrite)
        emit quitRequested();
    // Started before the disconnected state, since idleScan() does nothing while this timer runs.
    // With unscaled times, scans due 3, 6 and 9 seconds later are skipped, and at 10 seconds
    // rebootComplite() makes one itself.
    m_rebootTimer->start(Platform::scaledMs(kRebootMs));
    setGlobalState(STATE_DISCONNECTED);
    // The disconnected row has just switched refresh on, so this has to come after it. The button
    // stays off until the reboot wait is over or another state switches it on.
    ui->refreshButton->setEnabled(false);
    ui->updateFwButton->setEnabled(false);

    // After a firmware upload the restart is the update's last step: the box says so in its title too.
    auto *box = new QMessageBox(QMessageBox::Information,
                                wasFwUpdate ? windowText(QT_TRANSLATE_NOOP("MainWindow", "Обновление прошивки"))
                                            : windowText(QT_TRANSLATE_NOOP("MainWindow", "Перезагрузка")),
                                wasFwUpdate ? windowText(QT_TRANSLATE_NOOP("MainWindow", "Обновление прошивки..."))
                                            : windowText(QT_TRANSLATE_NOOP("MainWindow", "Терминал перезагружается...")),
                                QMessageBox::Ok, m_window);
    box->setWindowFlags(box->windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    // The closing timer is a child of the box: it can never outlive the box
    // and act on a box the user has already closed.
    auto *closer = new QTimer(box);
    closer->setSingleShot(true);
    connect(closer, &QTimer::timeout, box, [box] { box->done(QMessageBox::Ok); });
    // At 7 seconds against 10 the box is gone before the reboot wait ends and the search begins,
    // scaling aside.
    closer->start(Platform::scaledMs(kRebootBoxMs));
    Platform::openMessageBox(box);
}

void DeviceStateController::pinResult(int code)
{
    const QString n = QString::number(m_pinSimNum);
    const QString title = windowText(QT_TRANSLATE_NOOP("MainWindow", "Установка PIN"));
    if (code == STATE_PIN_SET_OK) {
        resultBox(QMessageBox::Information, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "PIN на SIM")) + n
                      + windowText(QT_TRANSLATE_NOOP("MainWindow", " успешно установлен")));
    } else if (code == STATE_PIN_SET_ERROR) {
        resultBox(QMessageBox::Critical, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "PIN на SIM")) + n
                      + windowText(QT_TRANSLATE_NOOP("MainWindow", " не установлен")));
        // The PIN was not set, so the tick is taken back. For a number other than 0 and 1 neither
        // check box is touched.
        if (m_pinSimNum == 0)
            ui->usePin0CheckBox->setChecked(false);
        else if (m_pinSimNum == 1)
            ui->usePin1CheckBox->setChecked(false);
    } else if (code == STATE_PIN_DISABLE_OK) {
        resultBox(QMessageBox::Information, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "PIN на SIM")) + n
                      + windowText(QT_TRANSLATE_NOOP("MainWindow", " успешно отключен")));
    } else {
        resultBox(QMessageBox::Critical, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Ошибка отключения PIN на SIM")) + n);
        // The reverse of the failed setting: the PIN could not be disabled and is still in use, so
        // the tick is put back.
        if (m_pinSimNum == 0)
            ui->usePin0CheckBox->setChecked(true);
        else if (m_pinSimNum == 1)
            ui->usePin1CheckBox->setChecked(true);
    }
    // Reset only now, after the message and the check boxes have used the number, and before the
    // ready state is announced.
    setPinSimNum(-1);
    setGlobalState(STATE_READY);
}

void DeviceStateController::remoteSwitchResult(int code)
{
    const QString title = windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование"));
    if (code == STATE_REMCFG_ENABLE_OK)
        resultBox(QMessageBox::Information, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование успешно включено")));
    else if (code == STATE_REMCFG_ENABLE_ERROR)
        resultBox(QMessageBox::Critical, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Ошибка включения удаленного конфигурирования")));
    else if (code == STATE_REMCFG_DISABLE_OK)
        resultBox(QMessageBox::Information, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Удаленное конфигурирование успешно отключено")));
    else
        resultBox(QMessageBox::Critical, title,
                  windowText(QT_TRANSLATE_NOOP("MainWindow", "Ошибка отключения удаленного конфигурирования")));
    // The tick shows the setting in force, not the one asked for: on after a successful enable or
    // a failed disable, off after a failed enable or a successful disable.
    ui->enableRemCfg->setChecked(code == STATE_REMCFG_ENABLE_OK || code == STATE_REMCFG_DISABLE_ERROR);
    setGlobalState(STATE_READY);
}

void DeviceStateController::fileResult(int code)
{
    // Gives the bar a real range again; after reading a block file its maximum was 0 and it would
    // go on showing the busy indicator.
    ui->progressBar->setMaximum(1000);
    switch (code) {
    case STATE_READ_FILE_DONE:
        // A read for viewing opens its viewer from its own end (MainWindow::fileTransferEnded).
        setGlobalState(STATE_READY);
        return;
    // The mark left by firmwareWriteEnded() is read and cleared in one step. Only when it was set
    // and the upload is still in progress does the state stay, as a restart is on its way. An
    // ordinary file, or an upload that endFirmwareUpload() has already closed, goes back to ready.
    case STATE_WRITE_FILE_DONE:
        // A whole image restarts the tracker: that follows the write's own end.
        if (!std::exchange(m_fwWriteEnded, false) || !m_fwUpdateInProgress)
            setGlobalState(STATE_READY);
        return;
    default:
        // A failed transfer's box follows its own end (MainWindow::fileTransferEnded).
        m_fwWriteEnded = false;
        setGlobalState(STATE_READY);
        return;
    }
}

// The folders are requested once for a session, however often the login is reported.
void DeviceStateController::fileSystemLoggedIn()
{
    if (m_fsSessionOpened)
        return;
    // The flag goes up before the request, so a login reported again while the request is handled
    // does not start a second listing.
    setFsSessionOpened(true);
    emit getRootDirectories();
}

// Returns true when the end of the write has been dealt with here as part of an upload. A read, a
// write outside an upload and a stopped transfer give false, and no flag is changed.
bool DeviceStateController::firmwareWriteEnded(bool writing, int end, const QString &why)
{
    if (!writing || !m_fwUpdateInProgress || end == int(TransferEnd::Stopped))
        return false;
    m_fwWriteEnded = true;
    // A transfer that reports Done is not enough by itself: the upload must also say that its
    // write was not aborted.
    if (end == int(TransferEnd::Done) && !(m_firmwareUpload && m_firmwareUpload->writeAborted())) {
        // m_fwUpdateInProgress stays true on this path. fileResult() needs it to hold back the
        // ready state and enterReload() to name its box, and the disconnected state clears it in
        // the end.
        emit rebootDev();
        if (m_link)
            m_link->setFwUpdateMode(false);
        return true;
    }
    // A failed write, or one stopped and ended "as if complete": the tracker
    // must not restart with part of an image. The state code that follows (or
    // the link's end) sets the status line.
    qCWarning(lcApp).noquote() << "Firmware upload: the image write did not end whole:" << why;
    // This lowers m_fwUpdateInProgress, so a following STATE_WRITE_FILE_DONE takes the ordinary
    // way back to ready although m_fwWriteEnded is set.
    endFirmwareUpload();
    return true;
}

void DeviceStateController::attachFirmwareUpload(FirmwareUpload *upload)
{
    m_firmwareUpload = upload;
    // The controller's flag and the link's update mode are switched together here and when the
    // upload is declined, so the two agree on whether a write belongs to an upload.
    connect(upload, &FirmwareUpload::started, this, [this] {
        setFwUpdateInProgress(true);
        if (m_link)
            m_link->setFwUpdateMode(true);
    });
    connect(upload, &FirmwareUpload::declined, this, [this] {
        setFwUpdateInProgress(false);
        if (m_link)
            m_link->setFwUpdateMode(false);
    });
    connect(upload, &FirmwareUpload::failed, this, &DeviceStateController::failFirmwareUpload);
}

// Both flags go before the box: its event loop must not see a half-ended upload.
void DeviceStateController::endFirmwareUpload()
{
    setFwUpdateInProgress(false);
    if (m_link)
        m_link->setFwUpdateMode(false);
    ui->progressBar->setValue(0);
    resultBox(QMessageBox::Critical, windowText(QT_TRANSLATE_NOOP("MainWindow", "Обновление прошивки")),
              windowText(QT_TRANSLATE_NOOP(
                  "MainWindow", "Ошибка обновления прошивки. Перезагрузите терминал и повторите обновление.")));
}

void DeviceStateController::failFirmwareUpload()
{
    // A failure reported after the upload has ended, for example because firmwareWriteEnded()
    // closed it, brings no second box and no change of state.
    if (!m_fwUpdateInProgress)
        return;
    endFirmwareUpload();
    // Back to ready from the upload's own steps; a lost or silent tracker
    // keeps the state that says so.
    if (m_globalState == STATE_READY || m_globalState == STATE_FS_LOGIN_OK || m_globalState == STATE_WRITE_FILE
        || m_globalState == STATE_WRITE_FILE_DONE)
        setGlobalState(STATE_READY);
}

void DeviceStateController::rebootComplite()
{
    // Stopped before the scan below, because idleScan() returns at once while this timer is
    // active.
    m_rebootTimer->stop();
    ui->refreshButton->setEnabled(true);
    // The tracker should be back: look for it even if no notice came.
    idleScan();
}

void DeviceStateController::idleScan()
{
    // The quiet search gives way to anything already going on: a busy device, an open device
    // chooser, a remote session, the reboot wait or a search that is about to start. A skipped
    // scan is not made up for; the next timeout tries again.
    if (m_globalState != STATE_DISCONNECTED || m_deviceBusy || m_selectDeviceForm || isRemote()
        || m_rebootTimer->isActive() || m_enumerateTimer->isActive())
        return;
    emit searchIfTrackerPresent();
}

void DeviceStateController::showDeviceList(QStringList devices)
{
    setDeviceReady(false);
    // One chooser at a time: a list that arrives while a dialog exists is dropped, and that dialog
    // keeps the devices it was made with.
    if (m_selectDeviceForm || !m_deviceChooser)
        return;
    QDialog *dialog = m_deviceChooser(m_window, devices);
    if (!dialog)
        return;
    // Joined by name because the chooser function returns a plain QDialog, whose type declares no
    // such signal.
    if (m_link)
        connect(dialog, SIGNAL(selectDeviceIndex(int)), m_link, SLOT(setCurrentDevice(int)));
    // QDialog::finished comes for accepted and rejected dialogs alike, so the slot also runs after
    // a device was chosen.
    connect(dialog, &QDialog::finished, this, &DeviceStateController::cancelSelectDevice);
    // The pointer is cleared only when the dialog is really gone; until then further lists and
    // idle scans are held back.
    connect(dialog, &QObject::destroyed, this, &DeviceStateController::selectDevFormClosed);
    m_selectDeviceForm = dialog;
    dialog->show();
}

void DeviceStateController::cancelSelectDevice(int result)
{
    emit pollResumeRequested();
    qCDebug(lcApp).noquote() << "Select device canceled " << result;
    // The call comes from the dialog's own signal, so the dialog must not be deleted on the spot.
    // The event loop deletes it later, and its destroyed signal then leads to
    // selectDevFormClosed().
    if (m_selectDeviceForm)
        m_selectDeviceForm->deleteLater();
}

void DeviceStateController::selectDevFormClosed()
{
    m_selectDeviceForm = nullptr;
}

void DeviceStateController::devicesChanged()
{
    qCDebug(lcApp).noquote() << "Serial devices changed.";
    // A notice during an exchange is dropped, not put off: neither the poll nor the enumeration
    // timer is touched.
    if (m_deviceBusy)
        return;
    emit pollStopRequested();
    // Each notice restarts the one timer, so a burst ends in a single search. Without a tracker
    // the first notice sets 1500 ms; a second one 50 ms later finds the timer running and sets 300
    // ms, so the search starts about 350 ms after the first.
    if (m_globalState == STATE_DISCONNECTED && !m_enumerateTimer->isActive())
        m_enumerateTimer->start(Platform::scaledMs(kIdleEnumerateMs));
    else
        m_enumerateTimer->start(Platform::scaledMs(kChangeEnumerateMs));
}
