/*
 * Tests how the status poller asks for the tracker's readings and how it shows the answers. The
 * chain test lets the poll timer start a cycle while ChainDriver plays the tracker, recording each
 * request and answering it from within the signal, up to cycleEnded. The other tests call the
 * poller's slots directly and read the labels, signals, timer or global state afterwards. The
 * global state ties these together: an answer is normally handed in under STATE_STATUS_REQUEST,
 * and the ready state is what lets the timer poll again. Timers run at a hundredth of their
 * length, so real waits stay short.
 */
#include "statefixture.h"

#include "app/pictures.h"
#include "app/settings/settingsform.h"
#include "device/devicetypes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextDocument>
#include <QtTest>

namespace {
// Makes a firmware group table in the fixture's catalogue copy: the first
// series without the listed commands.
bool makeGroup(const QString &dir, const QString &name, const QList<int> &without)
{
    // Declared outside the inner block because the result must outlast the database handle, which
    // has to be gone before the connection is removed.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(dir + QStringLiteral("/devices.db"));
        QStringList numbers;
        for (int n : without)
            numbers << QString::number(n);
        // Rows whose cmd is NULL are kept by name, since in SQL NULL NOT IN (...) is not true and
        // would drop them. For the list {15, 14} the condition ends in NOT IN (15,14). If open()
        // fails the statement is not run, and a table name already in use makes exec() return
        // false.
        ok = db.open()
             && QSqlQuery(db).exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM fw500_1 WHERE cmd IS NULL OR cmd "
                                                  "NOT IN (%2)")
                                       .arg(name, numbers.join(QLatin1Char(','))));
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed. The closing
    // brace above destroyed both, which also frees the name "maker" for the next data row.
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return ok;
}

// Answers every request of the poller at once, as a tracker would, and
// records the requests in order.
class ChainDriver : public QObject
{
public:
    // The driver is the context object of each connection, so the answers stop when it is
    // destroyed. It needs no Q_OBJECT, because it only connects lambdas and declares no signals or
    // slots of its own.
    ChainDriver(StatusPoller *p)
        : poller(p)
    {
        connect(p, &StatusPoller::getStatus, this, [this] {
            // Each handler records its request before answering. The answer may bring the next
            // request from inside the same call, and recording afterwards would then turn the
            // order round.
            sent << "STATUS";
            // Runs after the request is recorded and before the answer, so that a test can set the
            // state the answer should meet. An empty function is skipped.
            if (beforeStatus)
                beforeStatus();
            DEVICE_STATUS s;
            s.satCnt = QStringLiteral("9+3");
            s.stat = QStringLiteral("0x20000");
            s.rssi = QStringLiteral("-80");
            // The record is a local, so the pointer is good only for the length of this call.
            poller->statusUpdate(&s);
        });
        connect(p, &StatusPoller::getImeiStatus, this, [this] {
            sent << "IMEI";
            poller->updateImei(QStringLiteral("356000000000001"));
        });
        connect(p, &StatusPoller::getFuel, this, [this] {
            sent << "FUEL";
            poller->updateFuel({{QStringLiteral("1200"), QStringLiteral("21")}});
        });
        connect(p, &StatusPoller::getAnalogInput, this, [this] {
            sent << "INPUTS";
            poller->viewAnalogInput(QStringLiteral("1,0,12.5,0"));
        });
        connect(p, &StatusPoller::getOWStatus, this, [this] {
            sent << "OWSTATUS";
            // An answer without readings still moves the chain on: the expected cycles go from
            // OWSTATUS to TEMP, and from RFID to ODM, on empty data.
            poller->updateOneWire({});
        });
        connect(p, &StatusPoller::getInternalTemp, this, [this] {
            sent << "TEMP";
            poller->updateInternalTemp(QStringLiteral("25"));
        });
        connect(p, &StatusPoller::getAccValues, this, [this] {
            sent << "ACC";
            poller->updateAccValues({});
        });
        connect(p, &StatusPoller::getCanLogData, this, [this] {
            sent << "CANLOG";
            poller->updateCanLOgData({});
        });
        connect(p, &StatusPoller::getRfid, this, [this] {
            sent << "RFID";
            poller->updateRfid({});
        });
        connect(p, &StatusPoller::getOdometr, this, [this] {
            sent << "ODM";
            poller->updateOdometr(QStringLiteral("1234"));
        });
    }
    StatusPoller *poller;
    // Request words in the order sent. The chain test joins them with spaces to compare them with
    // the expected column.
    QStringList sent;
    std::function<void()> beforeStatus;
};
} // namespace

// Each test that needs the window builds its own StateFixture, so no label, state or timer carries
// over from one data row to the next.
class TestStatusPoller : public QObject
{
    Q_OBJECT
private slots:
    // The scale is global, so cleanup() puts it back to 1.0. QtTest runs this pair around each
    // data row, also when the row fails.
    void init() { Platform::setTimerScale(0.01); }
    void cleanup() { Platform::setTimerScale(1.0); }

    void chainFollowsTheFirmware_data();
    void chainFollowsTheFirmware();
    void timerPollsOnlyWhenReadyAndOffQuietPages();
    void statusReadings();
    void statusWordLink_data();
    void statusWordLink();
    void trackerTextIsNeverMarkup();
    void listsAndFlags();
    void temperaturesCarryTheirUnit_data();
    void temperaturesCarryTheirUnit();
    void signalLevelPictures_data();
    void signalLevelPictures();
    void waitEndReadStatus();
    void lateAnswerDoesNotMakeTheWindowReady();
};

// A non-empty "without" list makes the test build the named group table first; the other rows use
// groups the catalogue already has. The rows differ in what shortens the chain: a setting, the
// firmware support flag or a command missing from the group.
void TestStatusPoller::chainFollowsTheFirmware_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QList<int>>("without");
    QTest::addColumn<bool>("fwSupported");
    QTest::addColumn<bool>("dutSurvey");
    QTest::addColumn<bool>("canLogChosen");
    QTest::addColumn<QString>("expected");

    const QList<int> none;
    QTest::newRow("fw500_1") << "fw500_1" << none << true << true << false
                             << "STATUS IMEI FUEL INPUTS OWSTATUS TEMP ACC RFID ODM";
    QTest::newRow("fw500_2 with CAN-LOG") << "fw500_2" << none << true << true << true
                                          << "STATUS IMEI FUEL INPUTS OWSTATUS TEMP ACC CANLOG RFID ODM";
    QTest::newRow("fuel sensors off") << "fw510_1" << none << true << false << false
                                      << "STATUS IMEI INPUTS OWSTATUS TEMP ACC RFID ODM";
    // The support flag outweighs the rest: fuel survey and CAN-LOG are both on here, yet nothing
    // follows IMEI.
    QTest::newRow("firmware not supported") << "fw500_2" << none << false << true << true << "STATUS IMEI";
    // Compare with the next row: one missing command ends the cycle at its place, another is
    // passed over and the chain goes on to RFID.
    QTest::newRow("no TEMP ends the cycle") << "fwtest" << QList<int>{209} << true << true << true
                                            << "STATUS IMEI FUEL INPUTS OWSTATUS";
    QTest::newRow("no CANLOG is skipped") << "fwtest" << QList<int>{225} << true << true << true
                                          << "STATUS IMEI FUEL INPUTS OWSTATUS TEMP ACC RFID ODM";
    // FUEL still goes out because the fuel survey is on, and the cycle ends after its answer.
    QTest::newRow("fuel asked without catalogue entry") << "fwtest" << QList<int>{15, 14} << true << true << false
                                                        << "STATUS IMEI FUEL";
}

// Starts the poll through the timer instead of calling the poller, so the check covers the whole
// round: ready state, timer, chain of requests, end of cycle, ready state and timer again.
void TestStatusPoller::chainFollowsTheFirmware()
{
    QFETCH(QString, group);
    QFETCH(QList<int>, without);
    QFETCH(bool, fwSupported);
    QFETCH(bool, dutSurvey);
    QFETCH(bool, canLogChosen);
    QFETCH(QString, expected);

    StateFixture f(false);
    if (!without.isEmpty())
        QVERIFY(makeGroup(f.dir.path(), group, without));
    f.db->setCurrentFwGroup(group);
    SettingsForm settings(&f.window);
    settings.dutSurvey = dutSurvey;
    f.poller->setSettingsForm(&settings);
    f.poller->setFwSupported(fwSupported);
    if (canLogChosen) {
        // The entry is added first because setCurrentText() on a box that is not editable can only
        // pick text already in its list.
        f.ui.rs232ComboBox->addItem(QStringLiteral("CAN-LOG"));
        f.ui.rs232ComboBox->setCurrentText(QStringLiteral("CAN-LOG"));
    }
    ChainDriver driver(f.poller);

    // Passes through a poll in flight to reach the ready state, which must leave the timer running
    // for the first STATUS.
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    f.state->setGlobalState(STATE_READY);
    // No events are processed between here and QTRY_VERIFY, so the timer cannot fire before the
    // two hooks below are set.
    QVERIFY(f.poller->statusPollTimer()->isActive());
    // The link reports a poll in flight when it sends STATUS.
    driver.beforeStatus = [&] { f.state->setGlobalState(STATE_STATUS_REQUEST); };
    // The 9 ms test interval may start further cycles while the test waits;
    // only the first one is compared, taken when it has ended.
    int firstEnd = -1;
    // State and timer are sampled inside the slot, because a further cycle may have changed both
    // by the time the wait returns.
    int stateAtEnd = -1;
    bool timerAtEnd = false;
    connect(f.poller, &StatusPoller::cycleEnded, &driver, [&] {
        // firstEnd stays at -1 until a cycle has ended, so later cycles leave the samples alone.
        if (firstEnd >= 0)
            return;
        firstEnd = driver.sent.size();
        stateAtEnd = f.state->globalState();
        timerAtEnd = f.poller->statusPollTimer()->isActive();
    });
    // Runs the event loop until the slot has fired. Asking for more than zero also fails a cycle
    // that ended without a single request.
    QTRY_VERIFY(firstEnd > 0);
    const QStringList firstCycle = driver.sent.mid(0, firstEnd);
    QCOMPARE(firstCycle.join(QLatin1Char(' ')), expected);
    // The cycle ended in the ready state, which started the next 900 ms.
    QCOMPARE(stateAtEnd, int(STATE_READY));
    QVERIFY(timerAtEnd);
    QCOMPARE(f.poller->statusPollTimer()->interval(), Platform::scaledMs(900));
    // The settings form is a local destroyed before the fixture, so the poller has to let go of it
    // first.
    f.poller->setSettingsForm(nullptr);
}

// Calls the timeout slot directly, so the result does not hang on timing. Both cases hold the poll
// back but treat the timer differently: the console page leaves it running, a state other than
// ready stops it.
void TestStatusPoller::timerPollsOnlyWhenReadyAndOffQuietPages()
{
    StateFixture f(false);
    int polls = 0;
    connect(f.poller, &StatusPoller::getStatus, [&] { ++polls; });
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    f.state->setGlobalState(STATE_READY);

    f.ui.stackedWidget->setCurrentWidget(f.ui.terminalPage);
    f.poller->statusTimerTimeout();
    QCOMPARE(polls, 0);
    QVERIFY(f.poller->statusPollTimer()->isActive());   // left running on the console page

    // Leaves the console page so that the state alone is the cause tested next.
    f.ui.stackedWidget->setCurrentIndex(0);
    f.state->setGlobalState(STATE_READ_CONFIG);
    f.poller->statusTimerTimeout();
    QCOMPARE(polls, 0);
    QVERIFY(!f.poller->statusPollTimer()->isActive());

    // The state is still STATE_READ_CONFIG: this direct switch starts the timer regardless of it.
    f.poller->changeStatusTimerState(true);
    QVERIFY(f.poller->statusPollTimer()->isActive());
    f.poller->changeStatusTimerState(false);
    QVERIFY(!f.poller->statusPollTimer()->isActive());
}

void TestStatusPoller::statusReadings()
{
    StateFixture f(false);
    // Starts at a word no check expects, so a signal that never comes fails the comparison.
    uint shownWord = 1;
    QObject::connect(f.poller, &StatusPoller::statusWordChanged, [&](uint w) { shownWord = w; });
    f.poller->setFwSupported(true);
    f.state->setGlobalState(STATE_STATUS_REQUEST);

    DEVICE_STATUS s;
    s.gps = QStringLiteral("A");
    s.satCnt = QStringLiteral("12+5");
    s.stat = QStringLiteral("0x2a0f1");
    s.rssi = QStringLiteral("-97");
    f.poller->statusUpdate(&s);
    QCOMPARE(f.ui.sat_lbl->text(), QStringLiteral("12/5"));
    // One word in three forms: statusCode() drops the prefix and keeps the case (2a0f1), the link
    // raises the digits but not the prefix (0x2A0F1), and the signal carries the number.
    QCOMPARE(f.poller->statusCode(), QStringLiteral("2a0f1"));
    QCOMPARE(f.ui.status_lbl->text(), QStringLiteral("<A HREF='0x2A0F1'>0x2A0F1</A>"));
    QCOMPARE(f.ui.outputState->text(), QStringLiteral("Включен"));
    QCOMPARE(shownWord, 0x2a0f1u);
    QCOMPARE(f.ui.sigLevelDbm->toolTip(), QStringLiteral("-97 dBm"));

    // A null record keeps the labels and redraws the previous word.
    shownWord = 1;
    f.poller->statusUpdate(nullptr);
    QCOMPARE(f.ui.gps_lbl->text(), QStringLiteral("A"));
    QCOMPARE(shownWord, 0x2a0f1u);

    // Fifteen zeros count as no IMEI, so a text and a hint take their place. The next real number
    // must replace that text.
    f.poller->updateImei(QStringLiteral("000000000000000"));
    QCOMPARE(f.ui.imei_lbl->text(), QStringLiteral("не определён"));
    QVERIFY(f.ui.imei_lbl->toolTip().startsWith(QStringLiteral("Для определения IMEI")));
    f.poller->updateImei(QStringLiteral("356000000000001"));
    QCOMPARE(f.ui.imei_lbl->text(), QStringLiteral("356000000000001"));
    QVERIFY(!f.ui.imei_lbl->toolTip().isEmpty());
}

void TestStatusPoller::statusWordLink_data()
{
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("word");
    QTest::newRow("eight digits") << "0000001F" << "<A HREF='0x0000001F'>0x0000001F</A>" << 0x1fu;
    // The link target is cut to eight digits while the visible text keeps all ten; both still mean
    // 0xff.
    QTest::newRow("leading zeros past eight") << "00000000FF" << "<A HREF='0x000000FF'>0x00000000FF</A>" << 0xffu;
    QTest::newRow("upper-case prefix") << "0X1F" << "<A HREF='0x1F'>0x1F</A>" << 0x1fu;
    // Ten hex digits starting with 1 need 37 bits, more than the 32-bit word holds, so the text is
    // shown as it came, without a link.
    QTest::newRow("too large") << "1FFFFFFFFF" << "1FFFFFFFFF" << 0u;
}

void TestStatusPoller::statusWordLink()
{
    QFETCH(QString, stat);
    QFETCH(QString, label);
    QFETCH(uint, word);
    StateFixture f(false);
    uint shownWord = 0;
    QObject::connect(f.poller, &StatusPoller::statusWordChanged, [&](uint w) { shownWord = w; });
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    DEVICE_STATUS s;
    s.stat = stat;
    f.poller->statusUpdate(&s);
    QCOMPARE(f.ui.status_lbl->text(), label);
    QCOMPARE(shownWord, word);
}

// Covers two ways of showing tracker text: labels without markup of their own are set to plain
// text, while labels that add a link or a degree sign must escape the reading.
void TestStatusPoller::trackerTextIsNeverMarkup()
{
    StateFixture f(false);
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    DEVICE_STATUS s;
    // The quote would end the HREF value early if this text were put into a link. It is no hex
    // number, so no link may appear.
    s.stat = QStringLiteral("1' onclick='x<b>");
    s.gps = QStringLiteral("<b>A</b>");
    f.poller->statusUpdate(&s);
    QVERIFY(!f.ui.status_lbl->text().contains(QLatin1String("HREF")));
    QVERIFY(!f.ui.status_lbl->text().contains(QLatin1String("<B>")));
    QCOMPARE(f.ui.gps_lbl->textFormat(), Qt::PlainText);

    ONEWIRE_STATUS ow;
    ow.ow1 = QStringLiteral("<img src=x>");
    ow.ib = QStringLiteral("<i>key</i>");
    f.poller->updateOneWire(ow);
    QCOMPARE(f.ui.tSensor1_lbl->text(), QStringLiteral("&lt;img src=x&gt; &#176;C"));
    QCOMPARE(f.ui.iButton_lbl->textFormat(), Qt::PlainText);

    // The reading's own ampersand must be escaped too, giving 25&amp;amp;. The unit is added after
    // escaping, or its &#176; would be shown as letters.
    f.poller->updateInternalTemp(QStringLiteral("25&amp;"));
    QCOMPARE(f.ui.internalTemp->text(), QStringLiteral("25&amp;amp; &#176;C"));
    f.poller->updateFuel({{QStringLiteral("?"), QStringLiteral("<u>3</u>")}});
    QCOMPARE(f.ui.dut0_temp->text(), QStringLiteral("&lt;u&gt;3&lt;/u&gt;"));
}

void TestStatusPoller::temperaturesCarryTheirUnit_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("shown");
    QTest::newRow("reading") << "21.5" << "21.5 °C";
    QTest::newRow("below zero") << "-7" << "-7 °C";
    QTest::newRow("no reading") << "" << "";
    // A lone space counts as an empty reading.
    QTest::newRow("blank") << " " << "";
}

// Both the 1-Wire sensors and the internal sensor read "°C"; an empty reading
// shows nothing rather than a lone unit.
void TestStatusPoller::temperaturesCarryTheirUnit()
{
    QFETCH(QString, reading);
    QFETCH(QString, shown);
    StateFixture f(false);
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    ONEWIRE_STATUS ow;
    ow.ow1 = ow.ow2 = ow.ow3 = ow.ow4 = reading;
    f.poller->updateOneWire(ow);
    f.poller->updateInternalTemp(reading);
    for (QLabel *label : {f.ui.tSensor1_lbl, f.ui.tSensor4_lbl, f.ui.internalTemp}) {
        // The labels hold rich text with the degree sign as an entity, so the document turns it
        // into the characters the user sees before comparing.
        QTextDocument doc;
        doc.setHtml(label->text());
        QCOMPARE(doc.toPlainText(), shown);
    }
}

void TestStatusPoller::listsAndFlags()
{
    StateFixture f(false);
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    // The first field does not go to input1: of "1,2" the 2 lands there, and input2, which has no
    // field, stays empty.
    f.poller->viewAnalogInput(QStringLiteral("1,2"));
    QCOMPARE(f.ui.input1->text(), QStringLiteral("2"));
    QCOMPARE(f.ui.input2->text(), QString());

    QList<FUEL_PARAMS> fuel;
    // Sensor i reports 100 + i, so row 7 must show 107 beside its number 7.
    for (int i = 0; i < 10; ++i)
        fuel.append({QString::number(100 + i), QString()});
    f.poller->updateFuel(fuel);
    QCOMPARE(f.ui.dut7_level->text(), QStringLiteral("107"));
    QCOMPARE(f.ui.dutN7_lbl->text(), QStringLiteral("7"));
    const QPixmap green = cachedPicture(QStringLiteral(":/pict/svg/green_booble.svg"));
    // Copies of one pixmap share a cacheKey, so equal keys prove that the label holds the cached
    // picture itself. A numeric level gives green, "?" gives red.
    QCOMPARE(f.ui.dut0_signal->pixmap(Qt::ReturnByValue).cacheKey(), green.cacheKey());
    // Fewer sensors: the rows no longer reported are emptied, pictures too;
    // a row whose reading changed shows the new one.
    f.poller->updateFuel({{QStringLiteral("?"), QStringLiteral("5")}});
    QCOMPARE(f.ui.dut0_level->text(), QStringLiteral("?"));
    QCOMPARE(f.ui.dut0_signal->pixmap(Qt::ReturnByValue).cacheKey(),
             cachedPicture(QStringLiteral(":/pict/svg/red_booble.svg")).cacheKey());
    QCOMPARE(f.ui.dut0_temp->text(), QStringLiteral("5"));
    QCOMPARE(f.ui.dut1_level->text(), QString());
    QCOMPARE(f.ui.dutN1_lbl->text(), QString());
    QVERIFY(f.ui.dut1_signal->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(f.ui.dut7_signal->pixmap(Qt::ReturnByValue).isNull());
    f.poller->updateFuel({});
    QCOMPARE(f.ui.dut0_level->text(), QString());

    QStringList flags;
    connect(f.poller, &StatusPoller::updateWAflags, [&](const QString &s) { flags << s; });
    CANLOG_DATA can;
    can.sFlags = QStringLiteral("1F");
    can.engineRpm = QStringLiteral("900");
    // Old text is planted so that a field missing from the record must clear its label, not just
    // leave it alone.
    f.ui.can17_lbl->setText(QStringLiteral("old"));
    f.poller->updateCanLOgData(can);
    QCOMPARE(f.ui.can6_lbl->text(), QStringLiteral("0x1F"));
    QCOMPARE(f.ui.can1_lbl->text(), QStringLiteral("900"));
    QCOMPARE(f.ui.can17_lbl->text(), QString());
    // The signal comes once even with nothing to report. The sFlags value 1F does not travel with
    // it but appears in can6_lbl.
    QCOMPARE(flags, QStringList{QString()});

    // Unlike the fuel rows, which a shorter list empties, only row 0 is overwritten here.
    f.poller->updateRfid({{QStringLiteral("A1"), QStringLiteral("L1")}, {QStringLiteral("A2"), QStringLiteral("L2")}});
    f.poller->updateRfid({{QStringLiteral("B1"), QStringLiteral("M1")}});
    QCOMPARE(f.ui.rfid0Key_lbl->text(), QStringLiteral("B1"));
    QCOMPARE(f.ui.rfid1Key_lbl->text(), QStringLiteral("A2"));   // rows beyond the list stay
}

// The rows stand in pairs on both sides of each limit: -111 is dead, -110 to -106 is network_0,
// -105 to -96 is network_1, -95 to -76 is network_2, and -75 upwards is the full picture. Text
// that is no number converts to 0 and so falls into the top band.
void TestStatusPoller::signalLevelPictures_data()
{
    QTest::addColumn<int>("dbm");
    QTest::addColumn<QString>("picture");
    QTest::newRow("-111") << -111 << "network_dead";
    QTest::newRow("-110") << -110 << "network_0";
    QTest::newRow("-106") << -106 << "network_0";
    QTest::newRow("-105") << -105 << "network_1";
    QTest::newRow("-96") << -96 << "network_1";
    QTest::newRow("-95") << -95 << "network_2";
    QTest::newRow("-76") << -76 << "network_2";
    QTest::newRow("-75") << -75 << "network";
    QTest::newRow("0 (not a number)") << 0 << "network";
}

void TestStatusPoller::signalLevelPictures()
{
    QFETCH(int, dbm);
    QFETCH(QString, picture);
    const QString path = StatusPoller::gsmPicture(dbm);
    QCOMPARE(path, QStringLiteral(":/pict/raster/") + picture + QStringLiteral(".png"));
    // A wrong resource path gives a null pixmap without an error, so the picture is loaded as well
    // as named.
    QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
}

void TestStatusPoller::waitEndReadStatus()
{
    StateFixture f(false);
    // Whatever the state, the hand-over stops the timer and waits for
    // nothing: an event due now has not run when it returns, so a refresh
    // after a failed read asks the tracker at once.
    for (int code : {int(STATE_READY), int(STATE_STATUS_REQUEST), int(STATE_NOT_RESPOND), int(STATE_READ_ERROR)}) {
        f.state->setGlobalState(code);
        // Switched on by hand so that there is a running timer to stop in each of the states.
        f.poller->changeStatusTimerState(true);
        bool ranInside = false;
        QTimer::singleShot(0, [&] { ranInside = true; });
        f.poller->waitEndReadStatus();
        QVERIFY2(!ranInside, qPrintable(QString::number(code)));
        QVERIFY(!f.poller->statusPollTimer()->isActive());
        // Proves the event really was due, and lets it run while ranInside still exists, since the
        // lambda writes to it by reference.
        QTRY_VERIFY(ranInside);
    }
}

// ODM closes the full chain, so its answer would normally end the cycle in the ready state; after
// a disconnect it must not. A failed poll that was in flight does return to ready.
void TestStatusPoller::lateAnswerDoesNotMakeTheWindowReady()
{
    StateFixture f(false);
    f.state->setGlobalState(STATE_DISCONNECTED);
    f.poller->updateOdometr(QStringLiteral("1"));
    QCOMPARE(f.state->globalState(), int(STATE_DISCONNECTED));
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    f.poller->pollFailed(Cmd::Status, QStringLiteral("garbage"));
    QCOMPARE(f.state->globalState(), int(STATE_READY));
}

// The test class is declared in a .cpp, so its moc output must be included here for the test slots
// to be found.
QTEST_MAIN(TestStatusPoller)
#include "tst_statuspoller.moc"
