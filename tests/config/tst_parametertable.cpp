// The parameter table as the one place a group is described: a row added to
// it is parsed, filled, captured and written with no other change, and a
// value is checked by its attribute's rule whether it comes from the form, a
// file or the tracker.
#include "boundform.h"
#include "trackerfixture.h"
#include "windowsettings.h"

#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "config/parametertable.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "ui_mainwindow.h"

#include <QBuffer>
#include <QDomDocument>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList boxes;   // texts of the message boxes shown

QDomElement element(QDomDocument &doc, const QString &tag, const QStringList &pairs)
{
    return createConfigElement(doc, tag, pairs);
}

} // namespace

class TestParameterTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namedFunctionsMatchTheTable();
    void rowAddedToACopyOfTheTable();
    void valueRules_data();
    void valueRules();
    void trackerValueShownWholeAndFlagged();
    void unknownGroupOfAFileLeftOut();
    void fileVerdictKnowsNoFormList();
    void tabbingThroughAGroupQueuesNothing();
    void widgetLookup();

private:
    QTemporaryDir dir;
};

void TestParameterTable::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURES_DIR "/devices.db"), dir.filePath(QStringLiteral("devices.db"))));
    Platform::setApplicationDirOverride(dir.path());
    writeWindowTestSettings(dir.path());   // the simulated tracker's password
    Platform::setMessageBoxHandler([](QMessageBox &box) {
        boxes << box.text();
        return int(QMessageBox::Ok);
    });
}

void TestParameterTable::init()
{
    boxes.clear();
}

void TestParameterTable::cleanup()
{
    ParameterTable::resetGroups();
}

void TestParameterTable::namedFunctionsMatchTheTable()
{
    // A group the table marks as irregular without a named function would be
    // parsed or built as a regular one, and the other way round.
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        QCOMPARE(ParameterGroups::hasOwnAnswer(g.readNumber), g.ownAnswer);
        if (g.writeMark != ParameterTable::WriteMark::None)
            QVERIFY2(ParameterGroups::hasOwnCommand(g.readNumber) == g.ownCommand, qPrintable(g.element));
        QVERIFY2(FormBinding::hasOwnCapture(g.element) == g.ownCapture, qPrintable(g.element));
    }
}

void TestParameterTable::rowAddedToACopyOfTheTable()
{
    // A new firmware's parameter: one row in the table and its line in the form.
    QVector<ParameterTable::Group> table = ParameterTable::groups();
    ParameterTable::Group speed;
    speed.element = QStringLiteral("speed_limit");
    // Numbers no tracker's catalogue uses, so a real next group never meets them.
    speed.readNumber = 9001;
    speed.writeNumber = 9002;
    speed.readText = QStringLiteral("SPEEDLIM");
    speed.answerKey = QStringLiteral("SPEEDLIM=");
    speed.formNumbers = {9001};
    ParameterTable::Attribute kmh;
    kmh.name = QStringLiteral("kmh");
    kmh.kind = ParameterTable::Kind::Number;
    kmh.widget = QStringLiteral("speedLimitLine");
    kmh.min = 0;
    kmh.max = 250;
    kmh.pattern = QStringLiteral("\\d+");
    kmh.holds = QStringLiteral("\\d+");
    speed.fields = {kmh};
    speed.attributes = QStringList{kmh.name};
    table << speed;
    // An irregular group keeps its named capture wherever its row puts it in the form.
    for (ParameterTable::Group &g : table) {
        if (g.element == QLatin1String("period"))
            g.formNumbers = {9003};
    }
    ParameterTable::setGroups(table);

    QLineEdit *line = nullptr;
    BoundForm form([&line](Ui::MainWindow &ui, QMainWindow &) {
        line = new QLineEdit(ui.gpsPage);
        line->setObjectName(QStringLiteral("speedLimitLine"));
    });

    // The link reads it in its walk, knowing nothing of it but the row.
    TrackerFixture tracker;
    QVERIFY(tracker.sim.loadProfile(QStringLiteral("fw500_2")));
    tracker.sim.addAnswer(QStringLiteral("^SPEEDLIM$"), QStringLiteral("SPEEDLIM=90"));
    tracker.sim.addAnswer(QStringLiteral("^SPEEDLIM (\\d+)$"), QStringLiteral("SPEEDLIM=\\1"));
    QVERIFY2(tracker.start(), qPrintable(tracker.sim.lastError()));
    DeviceInterface *link = tracker.link({101, 1, 9001, 9002});
    const QDomDocument read = tracker.read();
    QVERIFY(tracker.sim.receivedCommands().contains(QStringLiteral("SPEEDLIM")));
    const QDomElement readGroup = read.documentElement().firstChildElement(QStringLiteral("speed_limit"));
    QCOMPARE(readGroup.attribute(QStringLiteral("kmh")), QStringLiteral("90"));

    form.fill(read.documentElement());
    QCOMPARE(line->text(), QStringLiteral("90"));
    form.docs.takeReadConfiguration(read);

    line->setText(QStringLiteral("110"));
    emit line->editingFinished();
    QCOMPARE(form.pending(QStringLiteral("speed_limit")), QStringLiteral("kmh=110"));
    form.ui.periodMinLine->setText(QStringLiteral("20"));
    form.ui.periodMaxLine->setText(QStringLiteral("600"));
    emit form.ui.periodMaxLine->editingFinished();
    QCOMPARE(form.pending(QStringLiteral("period")), QStringLiteral("max=600 min=20"));

    tracker.sim.clearReceived();
    QBuffer changes;
    changes.setData(form.docs.changesText().toUtf8());
    link->writeConfiguration(&changes);
    QTRY_VERIFY_WITH_TIMEOUT(tracker.sim.receivedCommands().contains(QStringLiteral("RELOAD")), 10000);
    QVERIFY2(tracker.sim.receivedCommands().contains(QStringLiteral("SPEEDLIM 110")),
             qPrintable(tracker.sim.receivedCommands().join(QStringLiteral(" | "))));
    QVERIFY2(tracker.sim.receivedCommands().contains(QStringLiteral("PERIOD 20,600")),
             qPrintable(tracker.sim.receivedCommands().join(QStringLiteral(" | "))));

    // Its range is for typing; what it may hold is judged for a file too.
    line->setText(QStringLiteral("300"));
    emit line->editingFinished();
    QCOMPARE(form.pending(QStringLiteral("speed_limit")), QStringLiteral("kmh=110"));
    QCOMPARE(line->text(), QStringLiteral("110"));
    QCOMPARE(boxes.size(), 1);
    QDomDocument doc;
    QVERIFY(fileGroupRefusal(element(doc, QStringLiteral("speed_limit"), {"kmh", "300"})).isEmpty());
    QVERIFY(!fileGroupRefusal(element(doc, QStringLiteral("speed_limit"), {"kmh", "fast"})).isEmpty());
}

void TestParameterTable::valueRules_data()
{
    // A value of each kind against both rules: what breaks the typing rule the
    // form refuses and a line shows whole and flagged; only what the attribute
    // cannot hold (text where a number is needed, a code beyond 32 bits, a
    // text longer than any answer) a file leaves out. Whatever a read keeps
    // is held.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("breaks");
    QTest::addColumn<bool>("unheld");
    QTest::newRow("number not a number") << "quality_track" << "speed_min" << "abc" << true << true;
    QTest::newRow("number negative") << "quality_track" << "angle" << "-5" << true << false;
    QTest::newRow("number beyond any integer") << "quality_track" << "distance" << "99999999999999999999" << true << true;
    QTest::newRow("number at its bound") << "quality_track" << "distance" << "99999" << false << false;
    QTest::newRow("number below its range") << "period" << "min" << "9" << true << false;
    QTest::newRow("number empty") << "period" << "max" << "" << true << false;
    QTest::newRow("login empty") << "gprs_settings_1" << "user" << "" << false << false;
    QTest::newRow("name empty") << "device_name" << "name" << "" << false << false;
    QTest::newRow("decimal") << "maxhdop" << "param" << "2.5" << false << false;
    QTest::newRow("decimal twice pointed") << "maxhdop" << "param" << "2.5.1" << true << true;
    QTest::newRow("text too long") << "device_name" << "name" << QString(10000, QLatin1Char('x')) << true << true;
    QTest::newRow("text as long as an answer") << "gprs_settings_0" << "apn" << QString(1368, QLatin1Char('a')) << false << false;
    QTest::newRow("text longer than an answer") << "gprs_settings_0" << "apn" << QString(1369, QLatin1Char('a')) << true << true;
    QTest::newRow("name with a blank") << "device_name" << "name" << "Orvo500 demo" << true << false;
    QTest::newRow("name at its length") << "device_name" << "name" << "Orvo_500_1" << false << false;
    QTest::newRow("name above its length") << "device_name" << "name" << "Orvo_500_12" << true << false;
    QTest::newRow("phone number") << "phones" << "number_1" << "+7(900)111-22-33" << false << false;
    QTest::newRow("phone number with words") << "phones" << "number_1" << "+7;DROP" << true << true;
    QTest::newRow("phone number beyond 32 bits") << "phones" << "number_0" << "89001234567" << false << false;
    QTest::newRow("white list number beyond 32 bits") << "white_list" << "number_1" << "89001234567" << false << false;
    QTest::newRow("phone number with a wait") << "dial_list" << "number_1" << "+79001234567w123" << true << false;
    QTest::newRow("choice below its list") << "rings_param" << "auto_answer" << "-1" << true << false;
    QTest::newRow("choice beyond 32 bits") << "rings_param" << "ring_melody" << "4294967296" << true << true;
    QTest::newRow("choice as the tracker's word") << "storge_settings" << "param" << "SD" << true << false;
    QTest::newRow("flag other than 0 or 1") << "leds_settings" << "param" << "2" << true << false;
    QTest::newRow("flag with its word") << "pstatic" << "param" << "Not supported." << false << false;
    QTest::newRow("flag with the tracker's word") << "odometr" << "param" << "Not supported." << true << false;
    QTest::newRow("flag beyond 32 bits") << "leds_settings" << "param" << "2147483648" << true << true;
    QTest::newRow("choice not a position") << "sim_mode" << "param" << "one" << true << false;
    QTest::newRow("list entry above 254") << "lls_adreses" << "lls_adr2" << "255" << true << false;
    QTest::newRow("list none mark") << "lls_adreses" << "lls_adr0" << "-" << false << false;
    QTest::newRow("list entry after a blank") << "lls_adreses" << "lls_adr1" << " 2" << true << false;
    QTest::newRow("mask too wide") << "statusMask" << "param" << "0x123456789" << true << true;
    // Each field's own bounds: as many digits as its line takes, a slider's
    // scale, the battery capacity the form offers.
    QTest::newRow("number holding the tracker's words") << "max_acc" << "sensitivity" << "SETLIM1=5" << true << true;
    QTest::newRow("number longer than its line") << "max_acc" << "delay" << "100000" << true << false;
    QTest::newRow("slider below its scale") << "voice_param" << "mic_gain" << "-12" << true << false;
    QTest::newRow("slider at its end") << "rings_param" << "ring_vol" << "100" << false << false;
    QTest::newRow("battery below its range") << "charge_settings" << "capasity" << "100" << true << false;
    QTest::newRow("battery at its top") << "charge_settings" << "capasity" << "1100" << false << false;
    QTest::newRow("battery above its range") << "charge_settings" << "capasity" << "2600" << true << false;
    QTest::newRow("phone number with blanks") << "white_list" << "number_2" << "+7 (900) 111-22-33" << true << false;
    QTest::newRow("number beyond 32 bits") << "charge_settings" << "capasity" << "2147483648" << true << true;
    QTest::newRow("number beyond 32 bits after a blank") << "charge_settings" << "capasity" << " 2147483648" << true << true;
    QTest::newRow("number after a blank") << "charge_settings" << "capasity" << " 500" << true << false;
    QTest::newRow("number before a blank") << "powersave_settings" << "standbyTime" << "3600 " << true << false;
    QTest::newRow("number with a blank inside") << "traffic" << "keepalive" << "6 0" << true << true;
    QTest::newRow("mask after a blank") << "statusMask" << "priority" << " 00000003" << true << false;
    QTest::newRow("limit beyond its ceiling") << "input_limits_0" << "log1" << "50000" << true << false;
    QTest::newRow("text with blanks at its ends") << "gprs_settings_0" << "apn" << " internet " << false << false;
}

void TestParameterTable::valueRules()
{
    QFETCH(QString, tag);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(bool, breaks);
    QFETCH(bool, unheld);

    const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
    QVERIFY(g);
    const ParameterTable::Attribute *a = g->field(attribute);
    QVERIFY(a);
    QCOMPARE(!ParameterTable::ruleBreach(tag, *a, value).isEmpty(), breaks);

    QCOMPARE(!ParameterTable::holdBreach(tag, *a, value).isEmpty(), unheld);

    // A file: a value the attribute cannot hold leaves the group out of the
    // writing, with the field named; any other is taken as it is.
    QDomDocument doc;
    const QString refusal = fileGroupRefusal(element(doc, tag, {attribute, value}));
    QCOMPARE(refusal.contains(QStringLiteral("«%1»").arg(ParameterTable::shownName(tag, attribute))), unheld);

    // The tracker: a line shows the value whole and is flagged; nothing is cut.
    BoundForm form;
    const QString widgetName = g->widgetOf(*a, 0);
    form.fill(tag, {attribute, value});
    auto *line = widgetName.isEmpty() || g->ownFill ? nullptr : form.window.findChild<QLineEdit *>(widgetName);
    if (line) {
        QCOMPARE(line->text(), value);
        QCOMPARE(line->property("ruleBreach").isValid(), breaks);

        // The form: the value typed is refused, not recorded.
        boxes.clear();
        form.binding->changeConfig(g->formNumbers.value(0));
        if (breaks && g->fields.size() == 1)
            QVERIFY(form.pending(tag).isEmpty());
    }
}

void TestParameterTable::trackerValueShownWholeAndFlagged()
{
    // The name takes ten letters, digits or "_"; a longer name read from the
    // tracker is shown whole and flagged, and an edit that keeps it so is refused
    // rather than written back cut or as something else.
    BoundForm form;
    form.fill(QStringLiteral("device_name"), {"name", "Orvo500 demo"});
    QCOMPARE(form.ui.nameLine->text(), QStringLiteral("Orvo500 demo"));
    QVERIFY(form.ui.nameLine->property("ruleBreach").isValid());
    form.ui.nameLine->backspace();
    form.ui.nameLine->insert(QStringLiteral("O"));
    emit form.ui.nameLine->textEdited(form.ui.nameLine->text());
    QVERIFY(form.pending(QStringLiteral("device_name")).isEmpty());
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.at(0).contains(QStringLiteral("device_name.name")));

    // A shorter name gives the field its typing limit back.
    form.fill(QStringLiteral("device_name"), {"name", "Bus"});
    QCOMPARE(form.ui.nameLine->maxLength(), 10);

    // A value that breaks its rule is marked, and unmarked by the next good one.
    form.fill(QStringLiteral("quality_track"), {"speed_min", "abc"});
    QCOMPARE(form.ui.speedMin_line->text(), QStringLiteral("abc"));
    QVERIFY(!form.ui.speedMin_line->property("ruleBreach").toString().isEmpty());
    form.fill(QStringLiteral("quality_track"), {"speed_min", "5"});
    QVERIFY(!form.ui.speedMin_line->property("ruleBreach").isValid());
}

void TestParameterTable::unknownGroupOfAFileLeftOut()
{
    QDomDocument doc;
    QVERIFY(fileGroupRefusal(element(doc, QStringLiteral("frobnicate"), {})).contains(QStringLiteral("frobnicate")));
    QVERIFY(fileGroupRefusal(element(doc, QStringLiteral("fw_ver"), {"param", "1.2.5"})).isEmpty());
    QVERIFY(fileGroupRefusal(element(doc, QStringLiteral("pin0"), {"status", "SET"})).isEmpty());
}

void TestParameterTable::fileVerdictKnowsNoFormList()
{
    // The lists a tracker's profile fills decide what may be chosen, not what
    // a file may hold: the verdict is the same before and after a tracker.
    QDomDocument doc;
    const QDomElement mode = element(doc, QStringLiteral("sim_mode"), {"param", "3"});
    const QString before = fileGroupRefusal(mode);
    ParameterTable::setChoiceLister([](const QString &, const QString &) { return QStringList{"0", "1"}; });
    const QString after = fileGroupRefusal(mode);
    const ParameterTable::Attribute *param = ParameterTable::groupForElement(QStringLiteral("sim_mode"))->field("param");
    const QString typed = ParameterTable::ruleBreach(QStringLiteral("sim_mode"), *param, QStringLiteral("3"));
    ParameterTable::setChoiceLister({});
    QCOMPARE(before, QString());
    QCOMPARE(after, QString());
    QVERIFY(!typed.isEmpty());
}

void TestParameterTable::tabbingThroughAGroupQueuesNothing()
{
    BoundForm form;
    const QStringList battery{"shutdown", "3600", "idleBat", "600"};
    form.fill(QStringLiteral("discharge_settings"), battery);
    form.docs.replaceElement(QStringLiteral("discharge_settings"), battery);
    form.docs.clearChanges();
    emit form.ui.backUpTimeLineEdit->editingFinished();
    QVERIFY(!form.docs.hasPendingChanges());
    form.ui.idleBackupLineEdit->setText(QStringLiteral("700"));
    emit form.ui.idleBackupLineEdit->editingFinished();
    QCOMPARE(form.pending(QStringLiteral("discharge_settings")), QStringLiteral("idleBat=700 shutdown=3600"));
}

void TestParameterTable::widgetLookup()
{
    QCOMPARE(ParameterTable::widgetFor(QStringLiteral("gprs_settings_1"), QStringLiteral("apn")),
             QStringLiteral("gprs1_apn_line"));
    QCOMPARE(ParameterTable::widgetFor(QStringLiteral("input_limits_0"), QStringLiteral("log1")),
             QStringLiteral("in0Log1Line"));
    QCOMPARE(ParameterTable::widgetFor(QStringLiteral("traffic"), QStringLiteral("keepalive")),
             QStringLiteral("keepAliveLine"));
    QVERIFY(ParameterTable::widgetFor(QStringLiteral("phones"), QStringLiteral("number_0")).isEmpty());
    QVERIFY(ParameterTable::widgetFor(QStringLiteral("frobnicate"), QStringLiteral("x")).isEmpty());
}

QTEST_MAIN(TestParameterTable)
#include "tst_parametertable.moc"
