// Form binding on the real main form with the shipped catalogue: filling the
// pages from a configuration, edit capture into the pending changes, firmware
// profile, presets and phone lists.
#include "boundform.h"

#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "config/parametertable.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSlider>
#include <QTemporaryDir>
#include <QWhatsThis>
#include <QtTest>
#include <memory>

namespace {

// The macro comes from the build and must expand to a string literal, because QStringLiteral joins
// its own prefix to it at compile time. Nothing is written into this directory: initTestCase
// copies devices.db out of it and changes the copy.
const QString kFixtures = QStringLiteral(ORVO_FIXTURES_DIR);

// Filled by the message box handler that initTestCase installs and emptied by init() before every
// test function and data row. A test that looks at a later stage by itself has to clear the list
// first, as phoneLists does before deleting a number.
QStringList boxes;                 // "title|text" of every message box shown
// Read at the moment a box would open, so a test can change the answer between two calls. init()
// puts it back to Ok, which keeps the No and Yes of phoneLists from reaching the next test.
int boxAnswer = QMessageBox::Ok;   // the button the "user" presses

// The widgets that the window's clearing empties or disables before a read,
// so that the firmware profile starts from the same state as in the program.
void clearForm(Ui::MainWindow &ui, QMainWindow &w)
{
    // The widgets are looked up by object name, so one loop serves group boxes, check boxes,
    // combos and line edits alike. A name that is not on the form fails the test with that name as
    // the message, but QVERIFY2 leaves just this function and the caller goes on.
    for (const char *name :
         {"hdopGroupBox", "pstatic_checkBox", "outputCheckBox", "inputsSettingsGroupBox", "roamingSim0Check",
          "roamingSim1Check", "onLineGroupBox", "odometrCheckBox", "extVoltageCb", "akbVoltageCb", "serverBox_2",
          "mainServProtoComboBox", "altServProtoComboBox", "thirdServProtoComboBox", "uploadPriorityBox",
          "extParamsGroupBox", "maxPackSizeLine", "owAdrGroupBox", "rs485GroupBox", "rs232GroupBox",
          "rsToUsbGroupBox", "canLogGroupBox", "rfidAdrGroupBox", "tangentaGroupBox", "callsGroupBox",
          "whiteTelsGroupBox", "dialTelsGroupBox", "backUpPowerGroup", "idleBackupLineEdit", "standbyTimeLineEdit",
          "idleTimeLineEdit", "storgeComboBox", "lightCheckBox", "remoteCfgGroupBox", "dutAdrGroupBox"}) {
        QWidget *x = w.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(x, name);
        // Widgets are disabled here, their contents stay. The firmware profile is what enables
        // them again, so a later check such as "rs485GroupBox is disabled for 1.2.5" says
        // something about the profile and not about the form's design-time state.
        x->setEnabled(false);
    }
    // Hides rows 1 to 8 and 13 to 18 of the menu. A profile has to bring back the ones it
    // supports: profileSecondSeries expects rows 14 and 16 visible again, profileUnsupported
    // expects row 14 visible while row 1 stays hidden.
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 13, 14})
        ui.terminalMenu->setRowHidden(row, true);
}

// One form with its binding and documents, which the base class holds, plus what a test needs to
// play the user: scripted answers for the number editor, setters by widget name, and the pending
// changes as plain strings. Tests that alter state build their own Fixture, so nothing carries
// over between them.
struct Fixture : BoundForm
{
    QStringList prompts;        // "current" texts the number editor was opened with
    QString promptAnswer;       // what the number editor delivers ("" = cancel)

    Fixture()
        : BoundForm(clearForm)   // as the window does before its mapper exists
    {
        // Clearing the profile changes combo boxes, and an unblocked index change is recorded as
        // an edit. The block keeps the pending changes empty, so that a test sees what it caused
        // itself. The block has to be lifted again, or no later edit would be captured.
        binding->setCaptureBlocked(true);
        binding->clearFirmwareProfile();
        binding->setCaptureBlocked(false);
        // The lambda holds a pointer to this object, so a Fixture must stay where it was built and
        // cannot be copied or moved while the binding lives. Both members are read at call time,
        // which lets a test set promptAnswer just before adding or editing a number.
        binding->setBlockingNumberPrompt([this](const QString &current) {
            prompts << current;
            return promptAnswer;
        });
    }

    // Takes XML text and hides the base class's fill, which takes an element; tests that already
    // hold an element call BoundForm::fill by its full name. Malformed XML is recorded as a
    // failure, but QVERIFY returns from this helper alone, so the calling test continues with an
    // unfilled form.
    void fill(const QString &xml)
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(xml));
        BoundForm::fill(doc.documentElement());
    }

    // "tag a=1 b=2" of every pending element, attributes sorted by name.
    QStringList changes() const
    {
        QStringList out;
        // The cast lets this const method reach changesDoc(); the document is read here and not
        // altered.
        QDomDocument *doc = const_cast<ConfigDocuments &>(docs).changesDoc();
        // Elements come out in document order and are not sorted, because that order is itself
        // under test: captureGatedAndOrdered compares it, and many tests use constLast() to find
        // the most recent record.
        for (QDomElement e = doc->documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            QStringList attrs;
            const QDomNamedNodeMap map = e.attributes();
            for (int i = 0; i < map.count(); ++i)
                attrs << map.item(i).toAttr().name() + QLatin1Char('=') + map.item(i).toAttr().value();
            // Qt's DOM gives attributes in no dependable order, so they are sorted before
            // comparing. That is why expected texts read "period max=600 min=30", with max ahead
            // of min, whatever order the attributes were set in.
            attrs.sort();
            out << (QStringList{e.tagName()} + attrs).join(QLatin1Char(' '));
        }
        return out;
    }

    // Searches the whole widget tree below the window and returns null when no widget has the
    // name; prop() and set() rely on that null instead of crashing.
    QWidget *w(const QString &name) { return window.findChild<QWidget *>(name); }
    // Returns the property as text, so one string column can hold every kind of expectation: a
    // bool reads "true" or "false", an index its decimal digits. An unknown widget gives
    // "<missing>", which shows up in the failed comparison; a misspelt property name gives an
    // empty string.
    QString prop(const QString &name, const char *property)
    {
        QWidget *x = w(name);
        return x ? x->property(property).toString() : QStringLiteral("<missing>");
    }

    // "name=value": line text, check state (0/1), combo index or slider value.
    void set(const QString &assignment)
    {
        // The split is at the first equals sign and everything after it is the value, further
        // equals signs included. "nameLine=" therefore sets an empty text, which is how the empty
        // name is tested.
        const QString name = assignment.section(QLatin1Char('='), 0, 0);
        const QString value = assignment.section(QLatin1Char('='), 1);
        // Names starting with @ address state kept by the binding itself, such as phone lists and
        // the status mask. Any other name is a widget, and its class decides what the value means.
        // The two characters backslash and n become a real line feed in a line edit. An unknown
        // name fails the test but ends just this helper.
        if (name == QLatin1String("@management"))
            binding->setPhoneNumbers(FormBinding::PhoneList::Management, value.split(QLatin1Char(',')));
        else if (name == QLatin1String("@white"))
            binding->setPhoneNumbers(FormBinding::PhoneList::White, value.split(QLatin1Char(',')));
        else if (name == QLatin1String("@statusMask"))
            binding->setStatusMask(value.toUInt());
        else if (auto *l = qobject_cast<QLineEdit *>(w(name)))
            l->setText(QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        else if (auto *b = qobject_cast<QAbstractButton *>(w(name)))
            b->setChecked(value == QLatin1String("1"));
        else if (auto *c = qobject_cast<QComboBox *>(w(name)))
            c->setCurrentIndex(value.toInt());
        else if (auto *s = qobject_cast<QAbstractSlider *>(w(name)))
            s->setValue(value.toInt());
        else
            QFAIL(qPrintable(QStringLiteral("no widget ") + name));
    }
};

// The text starts right after the opening bracket, because an XML declaration is legal solely at
// the very beginning of a document. Numbering differs by list: phones starts at number_0,
// white_list and dial_list at number_1. A value changed here needs its row in fill_data changed
// too, since those rows state what the form shows for it.
const char *const kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<configuration>
 <fw_ver param="1.2.10"/>
 <device_name name="&lt;b&gt;T7&lt;/b&gt;"/>
 <server_params ip="backup.orvo.example" port="20500" dn="demo.telematics.example" dn_port="21000" third_ip="my.host" third_port="1234"/>
 <gprs_settings_0 apn="m2m.orvo.example" user="u" pass="p"/>
 <gprs_settings_1 apn="custom.apn" user="" pass=""/>
 <quality_track speed_min="5" angle="15" distance="300" speed_change="10"/>
 <phones number_0="+79001112233" number_1="+79004445566"/>
 <period min="30" max="600"/>
 <lls_adreses lls_adr0="1" lls_adr1="" lls_adr2="" lls_adr3="4" lls_adr4="" lls_adr5="" lls_adr6=""/>
 <pstatic param="1"/>
 <digital_output param="1"/>
 <pin0 status="SET"/>
 <pin1 status="CLEAR"/>
 <sim_mode param="2"/>
 <serial_number param="AVL00012345"/>
 <in_static param="2" log_level="1"/>
 <inputs_mode aIn0="2" aIn1="1" dIn0="3" dIn1="1"/>
 <input_limits_0 log0="100" log1="200"/>
 <input_limits_1 log0="300" log1="400"/>
 <max_acc sensitivity="12" delay="60"/>
 <protocol main="EGTS" alt="OTXT" third=""/>
 <roaming_sim0 param="1"/>
 <roaming_sim1 param="0"/>
 <upload_mode param="1"/>
 <owtemp_upload param="1"/>
 <owbtn_upload param="1"/>
 <inttemp_upload param="1"/>
 <acc_upload param="1"/>
 <rssi_upload param="1"/>
 <rs485 rs485_mode="1" rs485_speed="38400"/>
 <rs232 rs232_mode="1" rs232_speed="57600"/>
 <can_log_settings mode="1" params="0x11"/>
 <statusMask param="0xff"/>
 <voice_param loudness="70" mic_gain="8"/>
 <rings_param auto_answer="2" ring_vol="40" ring_melody="3"/>
 <white_list enabled="1" number_1="111" number_2="222"/>
 <dial_list enabled="1" number_1="333"/>
 <traffic record_count="5" keepalive="120" max_pack_size="1024"/>
 <maxhdop param="2.5"/>
 <sathdop coordinates="3" satellites="6"/>
 <odometr param="1"/>
 <rfid rfid_adr0="5" rfid_adr1="" rfid_adr2="7" rfid_adr3=""/>
 <ext_voltage_upload param="1"/>
 <akb_voltage_upload param="0"/>
 <charge_settings enabled="1" capasity="800"/>
 <discharge_settings shutdown="3600" idleBat="600"/>
 <powersave_settings standbyTime="7200" idleTime="300"/>
 <leds_settings param="1"/>
 <storge_settings param="1"/>
 <remote_config param="1"/>
 <ow_adr_settings ow_adr0="28FF00" ow_adr1="" ow_adr2="" ow_adr3=""/>
 <imei imei="356000000000001"/>
</configuration>)";

} // namespace

namespace {

// Compares the host alone and returns the first match, or -1. For the host that initTestCase
// enters twice this gives the earlier twin, so fillRules, which expects the later one, compares
// the preset's name instead of using this index.
int serverIndex(const Fixture &f, const char *host)
{
    const QList<GPS_CONFIG> &list = f.binding->gpsServerList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).ip == QLatin1String(host))
            return i;
    }
    return -1;
}

// Returns the first operator with the access point, or -1. With twin access points that is the
// same one the binding is expected to choose, because it searches operators from the start.
int operatorIndex(const Fixture &f, const char *apn)
{
    const QList<GPRS_CONFIG> &list = f.binding->providerList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).apn == QLatin1String(apn))
            return i;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase once, then init() before
// every test function and again before every data row. A slot ending in _data supplies the rows
// for the slot of the same name. The rows of fill() share one filled form and just read it; the
// other tests build their own.
class TestFormBinding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fill_data();
    void fill();
    void fillRules();
    void melodyNumbersFromOutside_data();
    void melodyNumbersFromOutside();
    void fillInputMirror();
    void longNameShownShortKeptWhole();
    void everyBoundWidgetExists();

    void capture_data();
    void capture();
    void captureInputModes();
    void captureInputLimitsAgainstConfig();
    void captureGatedAndOrdered();
    void keystrokeRefusalShownOnce();
    void untouchedWidgetGivesTheHeldValue();
    void protocolsWithoutTheMainOneRefused_data();
    void protocolsWithoutTheMainOneRefused();

    void profileSecondSeries();
    void profileFirstSeries();
    void profileUnsupported();
    void profileListsStartAfresh_data();
    void profileListsStartAfresh();

    void presets();
    void phoneLists();

private:
    // Stands in for the program's directory: it holds the copied devices.db and the settings.conf
    // that the tests read. Declared before the shared form so that the form is destroyed first,
    // while its directory still exists.
    QTemporaryDir dir;
    // Built once in initTestCase, since fill() has dozens of rows and each needs the same form. It
    // must stay unchanged after that; a test that edits it would alter the result of other rows.
    std::unique_ptr<Fixture> filled;
};

// The order matters. The database copy gets its twins before any form exists, so the preset lists
// loaded later contain them; the directory override and the message box handler are in place
// before the first form is built. If a check fails here, Qt Test runs none of the test functions.
void TestFormBinding::initTestCase()
{
    QVERIFY(dir.isValid());
    // Works on a copy because rows are inserted next, and the shared fixture must stay as shipped
    // for other tests and later runs.
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("/devices.db"), dir.path() + QStringLiteral("/devices.db")));
    {
        // Twin presets: a server with the same host and port as another, an
        // operator with the same access point as another.
        QSqlDatabase extra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("extra"));
        // A connection with its own name leaves Qt's default connection untouched for the code
        // under test.
        extra.setDatabaseName(dir.path() + QStringLiteral("/devices.db"));
        QVERIFY(extra.open());
        QSqlQuery q(extra);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO gpsList VALUES ('Z twin', 'track.orvo.example', '20500', '')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO gprsList VALUES ('Z twin', 'internet.beta.example', 'z', 'z', '')")));
        extra.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery object of a connection left when it is removed. The
    // inner block sees to that: both objects go out of scope at its closing brace, before this
    // call.
    QSqlDatabase::removeDatabase(QStringLiteral("extra"));
    Platform::setApplicationDirOverride(dir.path());
    // Takes the place of showing the box, so no test waits for a click. Title and text are joined
    // with a bar; capture() splits them at the first one, so a title must not contain a bar.
    Platform::setMessageBoxHandler([](QMessageBox &box) {
        boxes << box.windowTitle() + QLatin1Char('|') + box.text();
        return boxAnswer;
    });

    filled.reset(new Fixture);
    // The profile comes before the fill because it puts the entries into several combos.
    // storge_settings with param 1, for example, can select index 1 only once the SDCARD option
    // has given that combo its two entries.
    QVERIFY(filled->profile(QStringLiteral("1.2.10"), QStringLiteral("CAN RS232 SDCARD")));
    filled->fill(QString::fromUtf8(kConfig));
    QVERIFY2(filled->docs.changesText().isEmpty(), qPrintable(filled->docs.changesText()));   // filling records nothing
}

void TestFormBinding::init()
{
    boxes.clear();
    boxAnswer = QMessageBox::Ok;
    // The binding writes tank calibration settings to this file and fillRules reads them back, so
    // a file left by an earlier test could supply the value instead of the code being checked.
    QFile::remove(dir.path() + QStringLiteral("/settings.conf"));
}

// Qt Test calls this after initTestCase, so the shared form is already filled and can be asked for
// preset positions. The helper names each row after widget and property, which keeps the two rows
// for dIn1comboBox apart.
void TestFormBinding::fill_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *n, const char *p, const QByteArray &e) {
        QTest::newRow((QByteArray(n) + ' ' + p).constData()) << QString::fromLatin1(n) << QString::fromLatin1(p)
                                                              << QString::fromUtf8(e);
    };
    // The file holds the escaped form of the tags; the XML parser turns them into real angle
    // brackets, and the field has to show these as characters.
    row("nameLine", "text", "<b>T7</b>");
    // (the header label shows what of it fits its column: longNameShownShortKeptWhole)
    row("snLabel", "text", "AVL00012345");
    // Preset positions depend on the contents of the database, so the expected index is looked up
    // by host instead of being written down.
    row("mainGpsServiceComboBox", "currentIndex",
        QByteArray::number(serverIndex(*filled, "backup.orvo.example")).constData());
    row("altGpsServicecomboBox", "currentIndex",
        QByteArray::number(serverIndex(*filled, "demo.telematics.example")).constData());
    // The presets take indexes 0 to size-1 and the custom entry follows them, so its index equals
    // the size of the list. my.host matches no preset, hence this entry, and the host and port
    // appear in the lines checked by the next two rows.
    row("thirdGpsServicecomboBox", "currentIndex",   // custom entry
        QByteArray::number(filled->binding->gpsServerList().size()));
    row("url_line_3", "text", "my.host");
    row("url_port_line_3", "text", "1234");
    row("provider0Box", "currentIndex", QByteArray::number(operatorIndex(*filled, "m2m.orvo.example")).constData());
    row("provider1Box", "currentIndex", QByteArray::number(filled->binding->providerList().size()));
    row("gprs1_apn_line", "text", "custom.apn");
    row("gprs0_login_line", "text", "u");
    row("angel_line", "text", "15");
    row("managementTelList", "count", "2");
    row("periodMaxLine", "text", "600");
    row("lls_adr0", "text", "1");
    row("lls_adr3", "text", "4");
    // Two of the seven addresses are filled, lls_adr0 and lls_adr3. Together with a leading entry
    // that stands for no sensor (its data is -1, see fillRules) that makes three.
    row("fls1Source", "count", "3");
    row("pstatic_checkBox", "checked", "true");
    row("accSens_line", "enabled", "true");
    row("outputCheckBox", "checked", "true");
    row("usePin0CheckBox", "checked", "true");
    row("usePin1CheckBox", "checked", "false");
    row("simModeBox", "currentIndex", "2");
    row("inStaticCheckBox", "checked", "true");
    row("inStaticInputComboBox", "currentIndex", "2");
    row("inStaticModeComboBox", "currentIndex", "1");
    // Combo index and tracker code are different numbers, tied together by the mode map of the
    // firmware profile. For the analogue inputs code 2 sits at index 1 and code 1 at index 2, so
    // the two must not be used in place of each other.
    row("aIn0comboBox", "currentIndex", "1");   // code 2
    row("in0Log0Line", "enabled", "false");     // analogue mode code 2
    row("aIn1comboBox", "currentIndex", "2");   // code 1
    row("in1Log1Line", "enabled", "true");
    row("dIn0comboBox", "currentIndex", "2");   // code 3
    row("dIn1comboBox", "currentIndex", "1");
    row("dIn1comboBox", "enabled", "true");
    row("in1Log0Line", "text", "300");
    row("accDelay_line", "text", "60");
    row("mainServProtoComboBox", "currentText", "EGTS");
    row("altServProtoComboBox", "currentText", "Orvo Text");
    row("altServProtoComboBox", "enabled", "true");
    // The file gives an empty third protocol, yet the combo shows EGTS and is locked: with no
    // choice of its own the third server is displayed with the main one's protocol.
    row("thirdServProtoComboBox", "currentText", "EGTS");   // follows the main protocol
    row("thirdServProtoComboBox", "enabled", "false");
    row("roamingSim0Check", "checked", "true");
    row("roamingSim1Check", "checked", "false");
    row("uploadPriorityBox", "currentIndex", "1");
    row("owBtnCheckBox", "checked", "true");
    row("rssiSigCheckBox", "checked", "true");
    row("rs485ComboBox", "currentIndex", "1");
    row("rs485SpeedComboBox", "currentText", "38400");
    row("rs232SpeedComboBox", "currentText", "57600");
    row("pollCanLogcheckBox", "checked", "true");
    // The mask 0x11 is 16 + 1, so bits 0 and 4 are set. Boxes can0 and can4 must be checked and
    // can1 must not, which shows that the bit number is the box number.
    row("can0_checkBox", "checked", "true");
    row("can4_checkBox", "checked", "true");
    row("can1_checkBox", "checked", "false");
    row("speakerVolumeSlider", "value", "70");
    row("micGainSlider", "value", "8");
    row("autoAnswerComboBox", "currentIndex", "2");
    row("ringVolumeSlider", "value", "40");
    // Melody 3 in the file is index 2 here, since the file counts from 1 and the combo from 0.
    row("melodyComboBox", "currentIndex", "2");
    // This box works the other way round from its element: enabled="1" leaves it unchecked. The
    // dial list's box below is not inverted. Capture applies the same two rules in reverse, so a
    // change to one direction must be made in both.
    row("enableWhiteList", "checked", "false");   // the list is on
    row("whiteTelList", "count", "2");
    row("enableDialList", "checked", "true");
    row("dialTelList", "count", "1");
    row("maxPackSizeLine", "text", "1024");
    row("maxHdopLine", "text", "2.5");
    row("hdopSatLine", "text", "6");
    row("odometrCheckBox", "checked", "true");
    row("rfid_adr2", "text", "7");
    row("extVoltageCb", "checked", "true");
    row("akbVoltageCb", "checked", "false");
    row("capasityLineEdit", "text", "800");
    row("idleBackupLineEdit", "text", "600");
    row("standbyTimeLineEdit", "text", "7200");
    row("lightCheckBox", "checked", "true");
    row("storgeComboBox", "currentIndex", "1");
    row("enableRemCfg", "checked", "true");
    row("ow_adr0", "text", "28FF00");
}


void TestFormBinding::fill()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    // The property name goes in as Latin-1 bytes because QObject::property takes a plain C string.
    // The shared form is just read here, so rows can run in any number or singly.
    QCOMPARE(filled->prop(name, property.toLatin1().constData()), expected);
    // Tracker text is shown as it is, never as markup.
    QCOMPARE(filled->ui.deviceName_lbl->textFormat(), Qt::PlainText);
}

// The ring melody counts from 1; a number from a file or a tracker answer
// ("RINGS=0,1,-2147483648") may be anything an int holds.
void TestFormBinding::melodyNumbersFromOutside_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("last") << "5" << 4;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("beyond the list") << "6" << -1;
    QTest::newRow("int minimum") << "-2147483648" << -1;
    QTest::newRow("int maximum") << "2147483647" << -1;
    QTest::newRow("beyond int") << "99999999999" << -1;
}

void TestFormBinding::melodyNumbersFromOutside()
{
    QFETCH(QString, number);
    QFETCH(int, index);
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("can rs232 sdcard Hosting")));
    // Fixes the list length on which the rows depend: 5 is the last valid melody, at index 4, and
    // 6 is the first number beyond the list.
    QCOMPARE(f.ui.melodyComboBox->count(), 5);
    // Starts from a valid choice, so an expected -1 proves that the fill cleared the selection.
    // Without this line a fill that ignored a bad number could pass. Taking 1 from the int minimum
    // would overflow, which is why that value has a row of its own.
    f.ui.melodyComboBox->setCurrentIndex(2);
    f.fill(QStringLiteral("<configuration><rings_param auto_answer='0' ring_vol='1' ring_melody='%1'/>"
                          "</configuration>").arg(number));
    QCOMPARE(f.ui.melodyComboBox->currentIndex(), index);
}

// A name far longer than can be typed (a tracker's, a file's): the header
// label shows its start, bounded whatever the length, the field keeps it all.
void TestFormBinding::longNameShownShortKeptWhole()
{
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("SDCARD")));
    // 6 characters plus 500 * 1024 makes 512,006, so any work on the label that grows with the
    // length of the name would be noticeable here. The field must still return the whole text.
    const QString name = QStringLiteral("Truck ") + QString(500 * 1024, QLatin1Char('W'));
    f.fill(QStringLiteral("<configuration><device_name name='%1'/></configuration>").arg(name));
    QCOMPARE(f.ui.nameLine->text(), name);
    const QString shown = f.ui.deviceName_lbl->text();
    // U+2026 is the one-character ellipsis. Finding the start of the name in front and the
    // ellipsis at the end shows that the text was cut at its end and not in the middle.
    QVERIFY2(shown.startsWith(QStringLiteral("Truck W")) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
    const QFontMetrics metrics(f.ui.deviceName_lbl->font());
    // The limit is a width in pixels, 32 average characters of the label's own font, not a number
    // of characters. It therefore holds with whatever font the platform supplies.
    QVERIFY2(metrics.horizontalAdvance(shown) <= 32 * metrics.averageCharWidth(), qPrintable(shown));

    // Markup is shown as text, as far as the label's width goes.
    f.fill(QStringLiteral("<configuration><device_name name='&lt;b&gt;T7&lt;/b&gt;'/></configuration>"));
    QCOMPARE(f.ui.deviceName_lbl->textFormat(), Qt::PlainText);
    const QString markup = f.ui.deviceName_lbl->text();
    // Whether these nine characters fit depends on the font, so both outcomes are accepted: the
    // whole text, or a beginning of it followed by the ellipsis. chopped(1) takes the ellipsis off
    // before the comparison.
    QVERIFY2(markup == QStringLiteral("<b>T7</b>")
                 || (markup.endsWith(QChar(0x2026)) && QStringLiteral("<b>T7</b>").startsWith(markup.chopped(1))),
             qPrintable(markup));

    // A name that fits is shown as it is.
    f.fill(QStringLiteral("<configuration><device_name name='Bus 12'/></configuration>"));
    QCOMPARE(f.ui.deviceName_lbl->text(), QStringLiteral("Bus 12"));
    QCOMPARE(f.ui.nameLine->text(), QStringLiteral("Bus 12"));
}

void TestFormBinding::fillRules()
{
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("SDCARD")));
    // The mask starts at 0, so the 0xff seen after the fill must come from the statusMask element.
    QCOMPARE(f.binding->statusMask(), 0u);

    // A host that matches with another port selects the custom entry; a
    // group given twice is applied twice, the later wins.
    const QString twinPresets = QStringLiteral(
        "<configuration><server_params ip='192.168.1.10' port='20500'/>"
        "<server_params ip='track.orvo.example' port='1'/>"
        "<statusMask param='0xff'/><phones number_0='1' number_2='3'/>"
        "<white_list enabled='1' number_1='a' number_2='b' number_3='c' number_4='d' number_5='e'/>"
        "<pstatic param='2'/><lls_adreses lls_adr0='-'/><can_log_settings mode='0' params='0xffff'/>"
        "<rings_param ring_melody=''/></configuration>");
    // These three states are set against what the input could change. The two check boxes must
    // survive the fill, while the menu row, shown here by hand, must be hidden again because the
    // input says there are no sensors.
    f.ui.pstatic_checkBox->setChecked(true);
    f.ui.can1_checkBox->setChecked(true);
    f.ui.terminalMenu->setRowHidden(8, false);
    f.fill(twinPresets);
    QCOMPARE(f.ui.mainGpsServiceComboBox->currentIndex(), f.binding->gpsServerList().size());   // port differs: custom entry
    QCOMPARE(f.ui.host0_ip_line->text(), QStringLiteral("track.orvo.example"));
    QCOMPARE(f.binding->statusMask(), 0xffu);
    // The input carries a status mask and no priority mask; the second must not pick up the value
    // of the first.
    QCOMPARE(f.binding->priorityMask(), 0u);
    // The input has number_0 and number_2 but no number_1. Reading stops at the first gap, so the
    // list is just "1" and the "3" behind the gap is not taken.
    QCOMPARE(f.binding->phoneNumbers(FormBinding::PhoneList::Management), QStringList{"1"});
    // Five entries are read, and texts such as "a" are taken as they stand: filling shows what the
    // tracker or file holds, and the rule for typed numbers is not applied here.
    QCOMPARE(f.binding->phoneNumbers(FormBinding::PhoneList::White).size(), 5);
    QVERIFY(f.ui.pstatic_checkBox->isChecked());   // "2" changes nothing
    // A dash in lls_adr0 means no sensors. The list then stays completely empty, without even the
    // entry that stands for no sensor.
    QCOMPARE(f.ui.fls1Source->count(), 0);
    QVERIFY(f.ui.terminalMenu->isRowHidden(8));
    QVERIFY(f.ui.can1_checkBox->isChecked());       // mode 0 leaves the boxes
    QVERIFY(!f.ui.pollCanLogcheckBox->isChecked());
    QCOMPARE(f.ui.melodyComboBox->currentIndex(), -1);

    f.fill(QStringLiteral("<configuration><server_params ip='backup.orvo.example' port='20500'/>"
                          "<server_params ip='192.168.1.10' port='20500'/>"
                          "<pstatic param='Not supported.'/><in_static param='' log_level=''/>"
                          "<lls_adreses lls_adr0='10' lls_adr3='13'/>"
                          "<storge_settings param='0'/></configuration>"));
    QCOMPARE(f.ui.mainGpsServiceComboBox->currentIndex(), serverIndex(f, "192.168.1.10"));
    // A tracker that answers "Not supported." for this setting gets the box hidden, unlike the
    // unknown "2" earlier, which left it as it was.
    QVERIFY(f.ui.pstatic_checkBox->isHidden());
    // Empty attributes still switch the option on, with the input selectable and the mode at index
    // 0. Off is written as param -1, as the row "17 off" in capture_data shows, so empty must not
    // be read as off.
    QVERIFY(f.ui.inStaticCheckBox->isChecked());
    QVERIFY(f.ui.inStaticInputComboBox->isEnabled());
    QCOMPARE(f.ui.inStaticModeComboBox->currentIndex(), 0);
    QCOMPARE(f.ui.fls2Source->count(), 3);
    QCOMPARE(f.ui.fls2Source->itemData(0).toInt(), -1);
    // The entry's data is the sensor's place, not its address: lls_adr3 with address 13 gives data
    // 3 and the text "LLS3" with 13 in brackets. Code that uses the selected entry has to keep the
    // two apart.
    QCOMPARE(f.ui.fls2Source->itemData(2).toInt(), 3);
    QCOMPARE(f.ui.fls2Source->itemText(2), QStringLiteral("LLS3 (адр: 13)"));
    QVERIFY(!f.ui.terminalMenu->isRowHidden(8));
    QSettings settings(dir.path() + QStringLiteral("/settings.conf"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("TankCalibration/TankCalibrationDisable")).toBool(), false);
    QCOMPARE(f.ui.storgeComboBox->currentIndex(), 0);

    // Twin presets: servers are searched from the end, operators from the start.
    f.fill(QStringLiteral("<configuration><server_params ip='track.orvo.example' port='20500'/>"
                          "<gprs_settings_0 apn='internet.beta.example' user='other'/></configuration>"));
    const QList<GPS_CONFIG> &servers = f.binding->gpsServerList();
    // Compared by name, because serverIndex() would return the first of the two equal servers
    // while the search from the end finds the last.
    QCOMPARE(servers.at(f.ui.mainGpsServiceComboBox->currentIndex()).name, QStringLiteral("Z twin"));
    QCOMPARE(f.ui.provider0Box->currentIndex(), operatorIndex(f, "internet.beta.example"));
    // The login comes from the element, "other", although the chosen preset has one too. Selecting
    // a preset during a fill must not replace what the configuration says.
    QCOMPARE(f.ui.gprs0_login_line->text(), QStringLiteral("other"));

    // Without a memory card the storage choice stays and the element is ignored.
    Fixture g;
    QVERIFY(g.profile(QStringLiteral("1.2.10")));
    QVERIFY(!g.ui.storgeComboBox->isEnabled());
    // The entry is added by hand so that the combo has a current index of 0 to keep. Were the
    // element applied, param 1 would move the index away from 0.
    g.ui.storgeComboBox->addItem(QStringLiteral("x"));
    g.fill(QStringLiteral("<configuration><storge_settings param='1'/></configuration>"));
    QCOMPARE(g.ui.storgeComboBox->currentIndex(), 0);
}

void TestFormBinding::fillInputMirror()
{
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10")));
    // Counted after the profile, which supplies the regular entries, so the tests below compare
    // against the list without the mirror entry.
    const int entries = f.ui.dIn1comboBox->count();
    const QString both = QStringLiteral("<configuration><inputs_mode aIn0='0' aIn1='0' dIn0='5' dIn1='0'/>"
                                        "</configuration>");
    // Code 5 on the first input uses both inputs. The second combo then gets one extra entry with
    // the first one's text and is locked. Filling twice shows that the old mirror entry is removed
    // before a new one is added.
    f.fill(both);
    f.fill(both);
    QCOMPARE(f.ui.dIn1comboBox->count(), entries + 1);   // one mirror entry, not two
    QCOMPARE(f.ui.dIn1comboBox->currentText(), f.ui.dIn0comboBox->currentText());
    QVERIFY(!f.ui.dIn1comboBox->isEnabled());
    // While mirrored, the combo's signals are blocked, so a change to its index cannot be captured
    // as a choice for the second input.
    QVERIFY(f.ui.dIn1comboBox->signalsBlocked());

    // Code 1 uses the first input alone, so the mirror has to be undone completely: extra entry
    // gone, combo enabled, signals flowing. Code 3 then selects index 2. If the signals stayed
    // blocked, later choices would be lost without any message.
    f.fill(QStringLiteral("<configuration><inputs_mode dIn0='1' dIn1='3'/></configuration>"));
    QCOMPARE(f.ui.dIn1comboBox->count(), entries);
    QVERIFY(f.ui.dIn1comboBox->isEnabled());
    QVERIFY(!f.ui.dIn1comboBox->signalsBlocked());
    QCOMPARE(f.ui.dIn1comboBox->currentIndex(), 2);
    f.ui.dIn1comboBox->setCurrentIndex(0);   // its changes reach the capture again
    QVERIFY(f.changes().join(QLatin1Char(';')).contains(QStringLiteral("inputs_mode")));
}

void TestFormBinding::everyBoundWidgetExists()
{
    // Every object name the binding uses is a widget of the form, of the
    // expected class; the catalogue relies on the same names.
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("CAN RS232 SDCARD")));
    f.fill(QString::fromUtf8(kConfig));
    // 47 is the last capture group; the first row of capture_data checks that 48 does nothing.
    // Profile, fill and every capture are run so that each has looked up its widgets by name
    // before the list of names not found is compared. A new group means raising this bound.
    for (int group = 1; group <= 47; ++group)
        f.binding->changeConfig(group);
    QCOMPARE(f.binding->missingWidgets(), QStringList());
}

// Each row sets some widgets, captures one group and lists the outcome. Three outcomes recur:
// accepted and recorded; cleaned or warned about but still recorded; refused, which leaves no
// pending element and keeps the typed text in the line. Row names start with the group number.
void TestFormBinding::capture_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("expected");   // pending elements, attributes sorted
    QTest::addColumn<QStringList>("warnings");   // texts of the warnings, in order
    QTest::addColumn<QStringList>("after");      // "line=text" checked afterwards

    const QString same = QStringLiteral("Задание одинаковых серверов ни к чему хорошему не приведет!");
    // A value out of its rule is refused and named, never corrected unasked.
    const QString notSaved = QStringLiteral("\nИзменение не сохранено.");
    // Returns the sentence without the closing "not saved" line. One box can list several faults,
    // joined by line feeds, and has that closing line once at the end, so the rows add it
    // themselves. The helper for a minimum above its maximum includes it already.
    auto range = [&notSaved](const char *field, int low, int high) {
        return QStringLiteral("Значение «%1» должно быть в диапазоне %2...%3.").arg(QLatin1String(field)).arg(low).arg(high);
    };
    auto empty = [](const char *field) {
        return QStringLiteral("Значение «%1» не может быть пустым.").arg(QLatin1String(field));
    };
    auto above = [&notSaved](const char *low, const char *high) {
        return QStringLiteral("Значение «%1» не может быть больше значения «%2».").arg(QLatin1String(low), QLatin1String(high))
               + notSaved;
    };
    const QString control = QStringLiteral("Управляющие символы (перевод строки, возврат каретки, нулевой символ и "
                                           "другие) недопустимы в значениях и удалены.");

    QTest::newRow("out of range") << QStringList() << 48 << QStringList() << QStringList() << QStringList();
    QTest::newRow("1 name") << QStringList{"nameLine=Bus_12"} << 1 << QStringList{"device_name name=Bus_12"}
                            << QStringList() << QStringList();
    // A refused name stays in the field as typed, so the user can correct it, and nothing is
    // recorded. The empty name in the next row is allowed and recorded.
    QTest::newRow("1 name with a blank")
        << QStringList{"nameLine=Bus 12"} << 1 << QStringList()
        << QStringList{QStringLiteral("Значение «device_name.name» недопустимо: «Bus 12».") + notSaved}
        << QStringList{"nameLine=Bus 12"};
    QTest::newRow("1 empty name") << QStringList{"nameLine="} << 1 << QStringList{"device_name name="}
                                  << QStringList() << QStringList();
    // Control characters are treated differently from forbidden ones: they are taken out, the line
    // is rewritten, the user is told, and the rest is recorded. "ab", line feed, "cd" becomes
    // "abcd".
    QTest::newRow("1 line feed stripped")
        << QStringList{"nameLine=ab\\ncd"} << 1 << QStringList{"device_name name=abcd"} << QStringList{control}
        << QStringList{"nameLine=abcd"};
    // ESC and the other control characters would reach the tracker as commands of their own.
    QTest::newRow("3 escape sequence stripped")
        << QStringList{QString("gprs0_apn_line=ab") + QChar(0x1b) + "[2J" + QChar(0x9b) + "cd" + QChar(0x7f)} << 3
        << QStringList{"gprs_settings_0 apn=ab[2Jcd pass= user="} << QStringList{control}
        << QStringList{"gprs0_apn_line=ab[2Jcd"};
    // Values a tracker command cannot carry are refused, not written as something else.
    // A quote is no character a name may be typed with.
    QTest::newRow("1 quote ending the name")
        << QStringList{"nameLine=ab\""} << 1 << QStringList()
        << QStringList{QStringLiteral("Значение «device_name.name» недопустимо: «ab\"».") + notSaved}
        << QStringList{"nameLine=ab\""};
    // The comma is refused instead of removed, because the access point would then silently be
    // another one. The warning names both the attribute and the offending character.
    QTest::newRow("3 comma in the access point")
        << QStringList{"gprs0_apn_line=my,apn"} << 3 << QStringList()
        << QStringList{QStringLiteral("Значение «gprs_settings_0.apn» содержит «,»: терминал не сохранит "
                                      "его без искажений.") + notSaved}
        << QStringList();
    QTest::newRow("5 blank in a host")
        << QStringList{"host0_ip_line=a b", "port0_line=1"} << 5 << QStringList()
        << QStringList{QStringLiteral("Значение «server_params.ip» содержит «пробел»: терминал не сохранит "
                                      "его без искажений.") + notSaved}
        << QStringList();
    // The tracker keeps an empty place of the list as one.
    QTest::newRow("9 sensor after an empty place")
        << QStringList{"lls_adr0=1", "lls_adr2=3"} << 9
        << QStringList{"lls_adreses lls_adr0=1 lls_adr1= lls_adr2=3 lls_adr3= lls_adr4= lls_adr5= lls_adr6="}
        << QStringList() << QStringList();
    // A no-break space or a tab in a host is a blank there, refused with its field named.
    QTest::newRow("5 no-break space after a host")
        << QStringList{QStringLiteral("host0_ip_line=192.0.2.10\u00a0"), "port0_line=20100"} << 5 << QStringList()
        << QStringList{QStringLiteral("Значение «server_params.ip» содержит «пробел»: терминал не сохранит "
                                      "его без искажений.") + notSaved}
        << QStringList();
    // U+3000 is a wide space and counts as a blank like the tab. Both faults are collected before
    // the box opens, so the user gets one message with two sentences and a single closing line.
    QTest::newRow("5 tab in both hosts, both named")
        << QStringList{"host0_ip_line=a\tb", "port0_line=1", QStringLiteral("url_line=c\u3000d"), "url_port_line=2"}
        << 5 << QStringList()
        << QStringList{QStringLiteral("Значение «server_params.ip» содержит «пробел»: терминал не сохранит "
                                      "его без искажений.\nЗначение «server_params.dn» содержит «пробел»: терминал "
                                      "не сохранит его без искажений.") + notSaved}
        << QStringList();
    // An emptied list is a change too. The element without attributes is recorded so that it can
    // replace the numbers held before.
    QTest::newRow("2 empty list") << QStringList() << 2 << QStringList{"phones"} << QStringList() << QStringList();
    QTest::newRow("2 control in a number")
        << QStringList{"@management=+7900\r1,+7901"} << 2 << QStringList{"phones number_0=+79001 number_1=+7901"}
        << QStringList{control} << QStringList();
    // In a phone number a tab is stripped like other control characters, while in a host name it
    // is a blank and leads to refusal. Half of a surrogate pair is no valid character by itself
    // and is removed as well.
    QTest::newRow("2 tab and a lone surrogate in a number")
        << QStringList{QString("@management=+7900\t1,+79") + QChar(0xD800) + "01"} << 2
        << QStringList{"phones number_0=+79001 number_1=+7901"} << QStringList{control} << QStringList();
    QTest::newRow("5 port too big")
        << QStringList{"host0_ip_line=a.example", "port0_line=65536"} << 5 << QStringList()
        << QStringList{range("server_params.port", 0, 65535) + notSaved} << QStringList{"port0_line=65536"};
    // The alternative server has a host but no port and so counts as not set. The third may not
    // stand without it: its attributes are recorded empty, the alternative's are left out, and the
    // main server is still saved.
    QTest::newRow("5 third before alternative")
        << QStringList{"host0_ip_line=a", "port0_line=1", "url_line=b", "url_line_3=c", "url_port_line_3=3"} << 5
        << QStringList{"server_params ip=a port=1 third_ip= third_port="}
        << QStringList{QStringLiteral("Вначале необходимо задать настройки альтернотивного сервера!\nВ противном "
                                      "случае настройки дополнительного сервера записаны не будут!")}
        << QStringList();
    // Two equal servers bring a warning, but the values are recorded all the same. This is advice
    // to the user, not a refusal, so the box lacks the "not saved" line.
    QTest::newRow("5 main equals alternative")
        << QStringList{"host0_ip_line=a", "port0_line=1", "url_line=a", "url_port_line=1", "url_line_3=c",
                       "url_port_line_3=3"}
        << 5 << QStringList{"server_params dn=a dn_port=1 ip=a port=1 third_ip=c third_port=3"}
        << QStringList{same} << QStringList();
    // Two boxes in a fixed order: first the explanation that the other servers need a main one,
    // then the refusal naming both empty attributes.
    QTest::newRow("5 main missing")
        << QStringList{"url_line=b", "url_port_line=2"} << 5 << QStringList()
        << QStringList{QStringLiteral("Необходимо задать настройки основного сервера, иначе настройки остальных "
                                      "записаны не будут!"),
                       empty("server_params.ip") + "\n" + empty("server_params.port") + notSaved}
        << QStringList();
    QTest::newRow("7 valid") << QStringList{"periodMinLine=30", "periodMaxLine=600"} << 7
                             << QStringList{"period max=600 min=30"} << QStringList() << QStringList();
    // One bad attribute holds back the whole element: the maximum of 600 is fine, but nothing is
    // recorded, so a half-valid pair cannot become pending.
    QTest::newRow("7 minimum too small") << QStringList{"periodMinLine=5", "periodMaxLine=600"} << 7 << QStringList()
                                         << QStringList{range("period.min", 10, 3600) + notSaved}
                                         << QStringList{"periodMinLine=5"};
    QTest::newRow("7 empty maximum") << QStringList{"periodMinLine=30"} << 7 << QStringList()
                                     << QStringList{empty("period.max") + notSaved} << QStringList{"periodMaxLine="};
    QTest::newRow("7 moving above parked") << QStringList{"periodMinLine=600", "periodMaxLine=300"} << 7
                                           << QStringList() << QStringList{above("period.min", "period.max")}
                                           << QStringList{"periodMaxLine=300"};
    // Both limits are inclusive, 10 and 3600 themselves being accepted.
    QTest::newRow("7 both at their bounds") << QStringList{"periodMinLine=10", "periodMaxLine=3600"} << 7
                                            << QStringList{"period max=3600 min=10"} << QStringList() << QStringList();
    QTest::newRow("8 pstatic off") << QStringList{"pstatic_checkBox=0"} << 8 << QStringList{"pstatic param=0"}
                                   << QStringList() << QStringList();
    // With all address lines empty a dash is recorded, the same mark that the fill reads as "no
    // sensors". The RFID addresses of group 39 follow this rule as well; the ow_adr lines of group
    // 47 do not and are recorded as four empty attributes.
    QTest::newRow("9 no sensor") << QStringList() << 9 << QStringList{"lls_adreses lls_adr0=-"} << QStringList()
                                 << QStringList();
    QTest::newRow("9 address too big")
        << QStringList{"lls_adr0=7", "lls_adr1=255"} << 9 << QStringList()
        << QStringList{range("lls_adreses.lls_adr1", 0, 254) + notSaved} << QStringList{"lls_adr1=255"};
    QTest::newRow("11 sim mode") << QStringList{"simModeBox=3"} << 11 << QStringList{"sim_mode param=3"}
                                 << QStringList() << QStringList();
    // The input breaks two rules, since 50000 is over the ceiling and also above the second value,
    // 30000. Just the range is reported: the comparison of the two values does not add a second
    // complaint.
    QTest::newRow("13 ceiling")
        << QStringList{"in0Log0Line=50000", "in0Log1Line=30000"} << 13 << QStringList()
        << QStringList{range("input_limits_0.log0", 0, 40000) + notSaved}
        << QStringList{"in0Log0Line=50000", "in0Log1Line=30000"};
    QTest::newRow("14 order") << QStringList{"in0Log0Line=500", "in0Log1Line=300"} << 14 << QStringList()
                              << QStringList{above("input_limits_0.log0", "input_limits_0.log1")}
                              << QStringList{"in0Log0Line=500", "in0Log1Line=300"};
    // Equal values pass, since the order rule objects solely to a first value greater than the
    // second.
    QTest::newRow("16 at the ceiling") << QStringList{"in1Log0Line=40000", "in1Log1Line=40000"} << 16
                                       << QStringList{"input_limits_1 log0=40000 log1=40000"} << QStringList()
                                       << QStringList();
    // The edits run in the order given, so the box is switched on and then off again. Off is
    // recorded as param -1, while the mode chosen in the other combo is still written.
    QTest::newRow("17 off") << QStringList{"inStaticCheckBox=1", "inStaticCheckBox=0", "inStaticModeComboBox=1"} << 17
                            << QStringList{"in_static log_level=1 param=-1"} << QStringList() << QStringList();
    // Changing one SIM's box records the elements of both, so the pending changes hold the
    // complete roaming state.
    QTest::newRow("20 both roaming elements")
        << QStringList{"roamingSim1Check=1"} << 20 << QStringList{"roaming_sim0 param=0", "roaming_sim1 param=1"}
        << QStringList() << QStringList();
    // Bits 0, 1 and 20 are set: 0x1 + 0x2 + 0x100000 = 0x100003. With logging on and no field
    // chosen the mask is written as 0x0, as the next row shows.
    QTest::newRow("28 fields") << QStringList{"pollCanLogcheckBox=1", "can0_checkBox=1", "can1_checkBox=1",
                                              "can20_checkBox=1"}
                               << 28 << QStringList{"can_log_settings mode=1 params=0x100003"} << QStringList()
                               << QStringList();
    QTest::newRow("28 none") << QStringList{"pollCanLogcheckBox=1"} << 28
                             << QStringList{"can_log_settings mode=1 params=0x0"} << QStringList() << QStringList();
    QTest::newRow("29 masks") << QStringList{"@statusMask=31"} << 29 << QStringList{"statusMask param=0x1f"}
                              << QStringList() << QStringList();
    QTest::newRow("31 sliders") << QStringList{"speakerVolumeSlider=60", "micGainSlider=4"} << 31
                                << QStringList{"voice_param loudness=60 mic_gain=4"} << QStringList() << QStringList();
    // The checked box is written as enabled=0, the same inversion that the fill applies. Numbering
    // starts at number_1, in contrast to the management phones.
    QTest::newRow("33 any number accepted")
        << QStringList{"enableWhiteList=1", "@white=111,222"} << 33
        << QStringList{"white_list enabled=0 number_1=111 number_2=222"} << QStringList() << QStringList();
    QTest::newRow("34 empty dial list") << QStringList{"enableDialList=0"} << 34 << QStringList{"dial_list enabled=0"}
                                        << QStringList() << QStringList();
    QTest::newRow("35 packet too small")
        << QStringList{"maxPackSizeLine=100", "recordCountLine=5", "keepAliveLine=60"} << 35 << QStringList()
        << QStringList{range("traffic.max_pack_size", 536, 1460) + notSaved} << QStringList{"maxPackSizeLine=100"};
    // All three attributes are checked before the box opens and each fault gets its own sentence,
    // in the order of the element's attributes and not stopping at the first.
    QTest::newRow("35 packet too big, every field named")
        << QStringList{"maxPackSizeLine=2000"} << 35 << QStringList()
        << QStringList{empty("traffic.record_count") + "\n" + empty("traffic.keepalive") + "\n"
                       + range("traffic.max_pack_size", 536, 1460) + notSaved}
        << QStringList{"maxPackSizeLine=2000"};
    QTest::newRow("35 at the bounds")
        << QStringList{"maxPackSizeLine=536", "recordCountLine=0", "keepAliveLine=9999"} << 35
        << QStringList{"traffic keepalive=9999 max_pack_size=536 record_count=0"} << QStringList() << QStringList();
    QTest::newRow("39 no reader") << QStringList() << 39 << QStringList{"rfid rfid_adr0=-"} << QStringList()
                                  << QStringList();
    QTest::newRow("39 address too big")
        << QStringList{"rfid_adr0=300"} << 39 << QStringList()
        << QStringList{range("rfid.rfid_adr0", 0, 254) + notSaved} << QStringList{"rfid_adr0=300"};
    QTest::newRow("42 empty capacity") << QStringList{"fastChargeCheckBox=1"} << 42 << QStringList()
                                       << QStringList{empty("charge_settings.capasity") + notSaved}
                                       << QStringList{"capasityLineEdit="};
    QTest::newRow("42 capacity typed above")
        << QStringList{"fastChargeCheckBox=1", "capasityLineEdit=2000"} << 42 << QStringList()
        << QStringList{range("charge_settings.capasity", 250, 1100) + notSaved}
        << QStringList{"capasityLineEdit=2000"};
    QTest::newRow("43 ceiling") << QStringList{"backUpTimeLineEdit=86400", "idleBackupLineEdit=5"} << 43
                                << QStringList()
                                << QStringList{range("discharge_settings.shutdown", 0, 84600) + notSaved}
                                << QStringList{"backUpTimeLineEdit=86400"};
    QTest::newRow("44 ceilings") << QStringList{"standbyTimeLineEdit=600000", "idleTimeLineEdit=90000"} << 44
                                 << QStringList()
                                 << QStringList{range("powersave_settings.standbyTime", 0, 592200) + "\n"
                                                + range("powersave_settings.idleTime", 0, 84600) + notSaved}
                                 << QStringList();
    QTest::newRow("47 unchecked") << QStringList() << 47
                                  << QStringList{"ow_adr_settings ow_adr0= ow_adr1= ow_adr2= ow_adr3="}
                                  << QStringList() << QStringList();
}

void TestFormBinding::capture()
{
    QFETCH(QStringList, edits);
    QFETCH(int, group);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, after);

    Fixture f;
    // Setting a combo or check box from code can trigger its capture group. With capture blocked,
    // the single changeConfig call below is the sole source of pending changes and warnings, so
    // each row tests exactly its own group.
    f.binding->setCaptureBlocked(true);   // the edits themselves are set by code
    for (const QString &e : edits)
        f.set(e);
    f.binding->setCaptureBlocked(false);
    // Switched off so that the check at the end proves something. The button must come on for
    // every row, the refused ones and the unknown group 48 included.
    f.ui.saveFileButton->setEnabled(false);
    boxes.clear();

    f.binding->changeConfig(group);

    QCOMPARE(f.changes(), expected);
    QStringList shown;
    for (const QString &b : qAsConst(boxes)) {
        QCOMPARE(b.section(QLatin1Char('|'), 0, 0), QStringLiteral("Ошибка ввода"));
        shown << b.section(QLatin1Char('|'), 1);
    }
    QCOMPARE(shown, warnings);
    // Shows what the line holds after the capture: the text as typed when it was refused, or the
    // cleaned text when control characters were taken out.
    for (const QString &a : after)
        QCOMPARE(f.prop(a.section(QLatin1Char('='), 0, 0), "text"), a.section(QLatin1Char('='), 1));
    QVERIFY(f.ui.saveFileButton->isEnabled());
    // Whatever was typed, no pending value can break a tracker command line.
    for (QDomElement e = f.docs.changesDoc()->documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        for (const QString &value : attributePairs(e))
            QVERIFY(ConfigDocuments::isCommandSafe(value) && value == ParameterTable::withPlainBlanks(value));
    }
}

void TestFormBinding::keystrokeRefusalShownOnce()
{
    // The sensor address lines record on every keystroke: typing an address
    // beside "-" (no sensors) warns once, not at each key, and again after a fix.
    Fixture f;
    auto type = [&f](const char *assignment) {
        f.set(QString::fromLatin1(assignment));
        f.binding->changeConfig(9);   // as the line's textEdited does
    };
    // A single dash is a complete answer, "no sensors", and is recorded at once. The lone address
    // typed next contradicts it and is refused.
    type("lls_adr0=-");
    type("lls_adr1=2");
    type("lls_adr1=25");
    // The second keystroke, 2 becoming 25, meets the same refusal and stays silent. The pending
    // element is still the one from the first step, since a refused capture leaves the earlier
    // record in place.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(f.changes(),
             QStringList{"lls_adreses lls_adr0=- lls_adr1= lls_adr2= lls_adr3= lls_adr4= lls_adr5= lls_adr6="});
    type("lls_adr0=1");
    QCOMPARE(f.changes(),
             QStringList{"lls_adreses lls_adr0=1 lls_adr1=25 lls_adr2= lls_adr3= lls_adr4= lls_adr5= lls_adr6="});
    // The accepted edit in between ended the silence, so making the same mistake again is reported
    // again. Without that reset the user would get no sign that the later change was not saved.
    type("lls_adr0=-");
    QCOMPARE(boxes.size(), 2);
}

void TestFormBinding::untouchedWidgetGivesTheHeldValue()
{
    // A slider cannot show 150: left as the fill put it, it gives 150; moved,
    // what it shows; and never a value the documents no longer hold.
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10")));
    QDomDocument read;
    QVERIFY(read.setContent(QStringLiteral("<configuration><voice_param loudness='150' mic_gain='6'/></configuration>")));
    // Handing the document over first matters here: the documents then hold loudness 150, and the
    // capture can ask them for it when the slider has not been touched.
    f.docs.takeReadConfiguration(read);
    f.BoundForm::fill(f.docs.configDoc()->documentElement());
    // The slider ends at 100 and clamps the 150, so widget and configuration differ although
    // nobody edited anything.
    QCOMPARE(f.ui.speakerVolumeSlider->value(), 100);
    f.ui.micGainSlider->setValue(11);
    // Moving the other slider records the whole element. Taking the untouched loudness from the
    // widget would turn 150 into 100 without the user having asked for it.
    QCOMPARE(f.changes(), QStringList{"voice_param loudness=150 mic_gain=11"});
    f.ui.speakerVolumeSlider->setValue(90);
    // Two steps are needed, because setting 100 while the slider already stands at 100 emits no
    // signal. After 90 and back, the position is the user's own choice and 100 is recorded,
    // although it looks the same as after the fill.
    f.ui.speakerVolumeSlider->setValue(100);
    QCOMPARE(f.changes(), QStringList{"voice_param loudness=100 mic_gain=11"});

    f.docs.clearChanges();
    f.docs.takeReadConfiguration(read);
    f.BoundForm::fill(f.docs.configDoc()->documentElement());
    f.docs.clearConfig();   // the form cleared for another tracker
    // With the configuration cleared there is no held value to fall back on, so the loudness is
    // what the slider shows, 100.
    f.ui.micGainSlider->setValue(12);
    QCOMPARE(f.changes(), QStringList{"voice_param loudness=100 mic_gain=12"});
}

// The form refuses an empty main protocol, one of blanks, and no protocol at
// all, as a file and a write do: the command would move the alternative into
// its place, or carry nothing.
void TestFormBinding::protocolsWithoutTheMainOneRefused_data()
{
    QTest::addColumn<QString>("main");    // the code chosen; "none": no entry
    QTest::addColumn<bool>("others");     // the alternative and third ones left as read
    QTest::newRow("main cleared") << "none" << true;
    QTest::newRow("main of blanks") << " " << true;
    QTest::newRow("main of a no-break space") << QStringLiteral("\u00a0") << true;
    QTest::newRow("none at all") << "none" << false;
}

void TestFormBinding::protocolsWithoutTheMainOneRefused()
{
    QFETCH(QString, main);
    QFETCH(bool, others);
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10")));
    QDomDocument read;
    QVERIFY(read.setContent(QStringLiteral("<configuration><protocol main='EGTS' alt='OTXT' third='EGTS'/></configuration>")));
    f.docs.takeReadConfiguration(read);
    f.BoundForm::fill(f.docs.configDoc()->documentElement());
    // Confirms that the fill really set an alternative protocol; otherwise the rows that keep the
    // others would test nothing.
    QVERIFY(f.ui.altServProtoComboBox->isEnabled());
    boxes.clear();
    f.binding->setCaptureBlocked(true);
    // Index -1 means no choice at all. The other rows add an entry whose hidden data is a blank or
    // a no-break space, since the capture uses the entry's data and not its visible text.
    if (main == QLatin1String("none")) {
        f.ui.mainServProtoComboBox->setCurrentIndex(-1);
    } else {
        f.ui.mainServProtoComboBox->addItem(QStringLiteral("?"), main);
        f.ui.mainServProtoComboBox->setCurrentIndex(f.ui.mainServProtoComboBox->count() - 1);
    }
    if (!others) {
        f.ui.altServProtoComboBox->setCurrentIndex(-1);
        f.ui.thirdServProtoComboBox->setCurrentIndex(-1);
    }
    f.binding->setCaptureBlocked(false);
    f.binding->changeConfig(19);
    QCOMPARE(f.changes(), QStringList());
    // Every row ends in the same single message about the main protocol, whether the others are
    // set or not, and blanks of either kind count as empty.
    QCOMPARE(boxes, QStringList{QStringLiteral("Ошибка ввода|Значение «protocol.main» не может быть пустым.\n"
                                               "Изменение не сохранено.")});
}

void TestFormBinding::captureInputModes()
{
    Fixture f;
    // Which code belongs to which entry comes from the firmware profile. Without one, the element
    // is recorded with no attributes instead of with invented codes.
    f.binding->changeConfig(12);   // no firmware profile yet: no codes known
    QCOMPARE(f.changes(), QStringList{"inputs_mode"});

    QVERIFY(f.profile(QStringLiteral("1.2.10")));
    const int entries = f.ui.dIn1comboBox->count();
    f.ui.aIn0comboBox->setCurrentIndex(1);   // analogue, code 2
    QVERIFY(!f.ui.in0Log0Line->isEnabled());
    // Index 3 is code 5 in the map of this profile, and that mode uses both inputs. The capture
    // writes 5 for both, whatever entry the second combo showed before, and mirrors the text
    // there.
    f.ui.dIn0comboBox->setCurrentIndex(3);   // flow sensor on both inputs, code 5
    QCOMPARE(f.changes().constLast(), QStringLiteral("inputs_mode aIn0=2 aIn1=0 dIn0=5 dIn1=5"));
    QVERIFY(!f.ui.dIn1comboBox->isEnabled());
    QCOMPARE(f.ui.dIn1comboBox->count(), entries + 1);
    QCOMPARE(f.ui.dIn1comboBox->currentText(), f.ui.dIn0comboBox->currentText());

    f.ui.dIn1comboBox->setCurrentIndex(0);   // locked: reaches no group
    QCOMPARE(f.changes().constLast(), QStringLiteral("inputs_mode aIn0=2 aIn1=0 dIn0=5 dIn1=5"));

    f.ui.dIn0comboBox->setCurrentIndex(2);   // counting input, code 3
    QVERIFY(f.ui.dIn1comboBox->isEnabled());
    QCOMPARE(f.ui.dIn1comboBox->count(), entries);
    // Leaving the shared mode frees the second input, which is written as 0 and no longer as 5.
    // The whole list is compared: recording a group again replaces its pending element and does
    // not add a second one.
    QCOMPARE(f.changes(), QStringList{"inputs_mode aIn0=2 aIn1=0 dIn0=3 dIn1=0"});
}

void TestFormBinding::captureInputLimitsAgainstConfig()
{
    Fixture f;
    f.fill(QStringLiteral("<configuration><input_limits_1 log0='300' log1='400'/></configuration>"));
    // Puts the values into the documents; clearing the changes afterwards leaves the configuration
    // holding them with nothing pending. That is the state after a read, against which the next
    // capture compares.
    f.docs.replaceElement(QStringLiteral("input_limits_1"), {"log0", "300", "log1", "400"});
    f.docs.clearChanges();
    f.binding->changeConfig(15);   // unchanged against the configuration
    QVERIFY(!f.docs.hasPendingChanges());
    // QLineEdit::setText does not emit textEdited, so the capture has to be called by hand here.
    // Groups 15 and 16 both record input_limits_1.
    f.ui.in1Log1Line->setText(QStringLiteral("450"));
    f.binding->changeConfig(16);
    QCOMPARE(f.changes().constLast(), QStringLiteral("input_limits_1 log0=300 log1=450"));
}

void TestFormBinding::captureGatedAndOrdered()
{
    Fixture f;
    f.binding->setCaptureBlocked(true);
    f.ui.simModeBox->setCurrentIndex(2);
    QVERIFY(!f.docs.hasPendingChanges());
    f.binding->setCaptureBlocked(false);

    // Edits by the user reach their groups through the mapper.
    f.ui.periodMinLine->setText(QStringLiteral("20"));
    f.ui.periodMaxLine->setText(QStringLiteral("40"));
    // Leaving the first line records the period with both values, ahead of the server. Leaving the
    // maximum line later records it again, and the renewed element moves to the end. So the
    // expected order is server first, then period, in the configuration document as well.
    emit f.ui.periodMinLine->editingFinished();
    f.ui.host0_ip_line->setText(QStringLiteral("h"));
    f.ui.port0_line->setText(QStringLiteral("1"));
    emit f.ui.port0_line->editingFinished();
    emit f.ui.periodMaxLine->editingFinished();
    QCOMPARE(f.changes(), (QStringList{"server_params ip=h port=1", "period max=40 min=20"}));
    QCOMPARE(f.docs.configDoc()->documentElement().lastChildElement().tagName(), QStringLiteral("period"));

    // The write button follows only while the tracker is ready.
    f.ui.writeConfigButton->setEnabled(false);
    f.ui.nameLine->setText(QStringLiteral("x"));
    // Emitted by hand because setText alone does not count as typing. The write button must stay
    // off, since the device has not been reported ready.
    emit f.ui.nameLine->textEdited(QStringLiteral("x"));
    QVERIFY(!f.ui.writeConfigButton->isEnabled());
    f.binding->setDeviceReady(true);
    // clearForm disabled this box, and click() does nothing on a disabled button.
    f.ui.roamingSim0Check->setEnabled(true);
    f.ui.roamingSim0Check->click();
    QVERIFY(f.ui.writeConfigButton->isEnabled());
    QVERIFY(f.changes().contains(QStringLiteral("roaming_sim0 param=1")));
}

void TestFormBinding::profileSecondSeries()
{
    Fixture f;
    // Both spies are set up before the profile is applied, because the signals come from within
    // that call.
    QSignalSpy updater(f.binding, &FormBinding::startUpdaterRequested);
    QSignalSpy analog(f.binding, &FormBinding::analogInputPollAvailable);
    // Supplies the firmware version available locally. 1.2.11 is newer than the tracker's 1.2.10,
    // which is what enables the update button below; any other device gets 0.0.0, which is older.
    f.binding->setLocalFirmwareLookup([](const QString &dev) {
        return dev == QLatin1String("500") ? QStringLiteral("1.2.11") : QStringLiteral("0.0.0");
    });
    f.ui.updateFwButton->setToolTip(QStringLiteral("old"));
    // The options are in lower case on purpose of the checks below: sdcard is still recognised and
    // gives the storage combo two entries, while rs232 is not and leaves its group disabled with
    // one entry.
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("can rs232 sdcard Hosting")));
    QVERIFY(boxes.isEmpty());
    QVERIFY(f.binding->fwSupported());
    QCOMPARE(f.binding->statusBitMask(), 2147483647u);
    QCOMPARE(f.ui.softVer_lbl->text(), QStringLiteral("1.2.10"));
    QVERIFY(!f.ui.terminalMenu->isRowHidden(14));
    QVERIFY(!f.ui.terminalMenu->isRowHidden(16));
    QVERIFY(f.ui.storgeComboBox->isEnabled());
    QCOMPARE(f.ui.storgeComboBox->count(), 2);
    QCOMPARE(f.ui.rs232ComboBox->count(), 1);   // "RS232" is case-sensitive
    QCOMPARE(f.ui.rs232SpeedComboBox->currentText(), QStringLiteral("9600"));
    QVERIFY(!f.ui.rs232GroupBox->isEnabled());
    QVERIFY(f.ui.rs485GroupBox->isEnabled());
    QCOMPARE(f.ui.rs485SpeedComboBox->count(), 5);
    // The Hosting option locks the host line but leaves the port editable. The later profile
    // without that option has to unlock the host again.
    QVERIFY(!f.ui.host0_ip_line->isEnabled());     // hosted servers
    QVERIFY(f.ui.port0_line->isEnabled());
    QCOMPARE(f.ui.altServProtoComboBox->count(), 3);
    QCOMPARE(f.ui.thirdServProtoComboBox->itemData(1).toString(), QStringLiteral("EGTS"));
    QVERIFY(f.ui.mainServProtoComboBox->isEnabled());
    QVERIFY(f.ui.tangentaGroupBox->isEnabled());
    QCOMPARE(f.ui.melodyComboBox->count(), 5);
    // Code 5 maps to a pair whose first number is the combo index, the index 3 that
    // captureInputModes selects to get code 5.
    QCOMPARE(f.binding->dIn0Modes().value(5), qMakePair(3, 1));
    QVERIFY(f.ui.serverBox_2->isEnabled());
    QVERIFY(f.ui.updateFwButton->isEnabled());     // newer local firmware
    QCOMPARE(f.ui.updateFwButton->toolTip(), QStringLiteral("old"));   // window not active: no hint
    QCOMPARE(updater.count(), 1);
    QCOMPARE(analog.count(), 1);

    // In the active window the hint names the newer version.
    f.window.show();
    // The hint depends on the window being active, and activation arrives through the event loop.
    // Applying the profile before the wait has succeeded would leave the old tooltip.
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(f.profile(QStringLiteral("1.2.10"), QStringLiteral("RS232")));
    QVERIFY(f.ui.host0_ip_line->isEnabled());
    QVERIFY(f.ui.rs232GroupBox->isEnabled());
    QCOMPARE(f.ui.updateFwButton->toolTip(), QStringLiteral("Обновить прошивку терминала до версии 1.2.11"));
    // Closes the What's This text if one is open, so that no popup outlives this test.
    QWhatsThis::hideText();
}

void TestFormBinding::profileFirstSeries()
{
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.5"), QStringLiteral("CAN RS232 SDCARD")));
    QVERIFY(f.binding->fwSupported());
    // Differs from the second series' mask, 0x7fffffff, in three bits: 1068498943 is 0x3fafffff,
    // where bits 20, 22 and 30 are clear.
    QCOMPARE(f.binding->statusBitMask(), 1068498943u);
    // The second series of parameters stays closed.
    for (QWidget *w : QList<QWidget *>{f.ui.extParamsGroupBox, f.ui.uploadPriorityBox, f.ui.rs485GroupBox,
                                       f.ui.rs232GroupBox, f.ui.rsToUsbGroupBox, f.ui.tangentaGroupBox,
                                       f.ui.callsGroupBox, f.ui.whiteTelsGroupBox, f.ui.onLineGroupBox,
                                       f.ui.hdopGroupBox, f.ui.rfidAdrGroupBox, f.ui.backUpPowerGroup,
                                       f.ui.storgeComboBox, f.ui.remoteCfgGroupBox, f.ui.owAdrGroupBox,
                                       f.ui.serverBox_2, f.ui.canLogGroupBox})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The RS485 combos still get one fixed mode and speed for display although their group stays
    // locked.
    QCOMPARE(f.ui.rs485ComboBox->currentText(), QStringLiteral("ДУТ по LLS"));
    QCOMPARE(f.ui.rs485SpeedComboBox->currentText(), QStringLiteral("19200"));
    QVERIFY(f.ui.dutAdrGroupBox->isEnabled());
    QCOMPARE(f.ui.storgeComboBox->currentText(), QStringLiteral("Терминал"));
    QCOMPARE(f.ui.autoAnswerComboBox->count(), 0);
    QVERIFY(f.ui.pstatic_checkBox->isEnabled());
    QVERIFY(f.ui.inputsSettingsGroupBox->isEnabled());
    QCOMPARE(f.ui.dIn0comboBox->count(), 3);
    QCOMPARE(f.ui.mainServProtoComboBox->count(), 3);
}

void TestFormBinding::profileUnsupported()
{
    Fixture f;
    QVERIFY(f.profile(QStringLiteral("1.2.10")));
    const InputModeMap modes = f.binding->aIn0Modes();
    // Repeats the steps for a change of tracker: block capture, clear the form, clear the profile.
    // Otherwise widgets enabled by 1.2.10 would still be enabled and the checks below would say
    // nothing about 1.0.0.
    f.binding->setCaptureBlocked(true);
    clearForm(f.ui, f.window);
    f.binding->clearFirmwareProfile();
    f.binding->setCaptureBlocked(false);
    QSignalSpy updater(f.binding, &FormBinding::startUpdaterRequested);
    QVERIFY(!f.profile(QStringLiteral("1.0.0"), QStringLiteral("CAN")));
    // From the event loop: the caller is handling the tracker's answer.
    QVERIFY(boxes.isEmpty());
    // The box is queued, so this macro runs the event loop until the text appears or its time runs
    // out. A plain comparison at this point would still find the list empty, as the line before
    // shows.
    QTRY_COMPARE(boxes, QStringList{QStringLiteral("Предупреждение|Версия прошивки терминала не поддерживается "
                                                   "конфигуратором")});
    QVERIFY(!f.binding->fwSupported());
    QVERIFY(!f.ui.terminalMenu->isRowHidden(14));
    QVERIFY(f.ui.terminalMenu->isRowHidden(1));
    QVERIFY(!f.ui.inputsSettingsGroupBox->isEnabled());
    QCOMPARE(f.ui.aIn0comboBox->count(), 0);
    // The combos are emptied but the code map is not, so code reading the map must not take it for
    // a sign that a supported tracker is connected; fwSupported() tells that.
    QCOMPARE(f.binding->aIn0Modes(), modes);   // kept from the previous tracker
    QVERIFY(!f.ui.updateFwButton->isEnabled());
    // The updater is requested for an unsupported version as well.
    QCOMPARE(updater.count(), 1);
}

void TestFormBinding::profileListsStartAfresh_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("options");
    QTest::newRow("second series, every option") << "1.2.10" << "CAN RS232 SDCARD";
    QTest::newRow("second series, none") << "1.2.10" << "";
    QTest::newRow("first series") << "1.2.5" << "CAN RS232 SDCARD";
}

// What the profile puts into a list is taken out again when the tracker goes:
// the next tracker's profile shows its own entries once, none of the last one's.
void TestFormBinding::profileListsStartAfresh()
{
    QFETCH(QString, firmware);
    QFETCH(QString, options);
    Fixture f;
    const QList<QComboBox *> combos = f.window.findChildren<QComboBox *>();
    // Combos without entries get no key in the map, so a missing key means an empty combo. The
    // check after clearing relies on this.
    auto entries = [&] {
        QMap<QString, QStringList> out;
        for (QComboBox *c : combos) {
            for (int i = 0; i < c->count(); ++i)
                out[c->objectName()] << c->itemText(i);
        }
        return out;
    };
    const QMap<QString, QStringList> before = entries();
    QVERIFY(f.profile(firmware, options));
    const QMap<QString, QStringList> profiled = entries();
    // Guards against an empty test: if the profile filled no list, the comparisons below would
    // pass without proving anything.
    QVERIFY(profiled != before);

    f.binding->setCaptureBlocked(true);
    f.binding->clearFirmwareProfile();
    f.binding->setCaptureBlocked(false);
    const QMap<QString, QStringList> cleared = entries();
    for (auto it = profiled.cbegin(); it != profiled.cend(); ++it) {
        // Leaves out combos that the profile did not change, whose entries belong to the form, and
        // those whose names begin with fls. The rest must be empty after clearing. The final
        // comparison covers all combos again, these included.
        if (it.value() == before.value(it.key()) || it.key().startsWith(QLatin1String("fls")))
            continue;
        QVERIFY2(!cleared.contains(it.key()), qPrintable(it.key()));
    }

    QVERIFY(f.profile(firmware, options));
    // Equality catches both faults at once: an entry added twice by the second profile, and one
    // that is missing after the clearing.
    QCOMPARE(entries(), profiled);
}

void TestFormBinding::presets()
{
    Fixture f;
    QCOMPARE(f.ui.provider0Box->count(), f.binding->providerList().size() + 1);
    QCOMPARE(f.ui.thirdGpsServicecomboBox->itemText(f.ui.thirdGpsServicecomboBox->count() - 1),
             QStringLiteral("Другой"));

    f.ui.gprs0_apn_line->setText(QStringLiteral("typed"));
    // The signal is emitted by hand because setting the index from code does not emit activated,
    // which is reserved for the user's choice. The custom entry empties the lines and records the
    // empty values, dropping the typed access point.
    emit f.ui.provider0Box->activated(f.ui.provider0Box->count() - 1);   // "Другой"
    QCOMPARE(f.ui.gprs0_apn_line->text(), QString());
    QCOMPARE(f.changes(), QStringList{"gprs_settings_0 apn= pass= user="});

    emit f.ui.provider1Box->activated(operatorIndex(f, "m2m.orvo.example"));
    QCOMPARE(f.changes().constLast(), QStringLiteral("gprs_settings_1 apn=m2m.orvo.example pass=orvo user=orvo"));

    // Copied, and used below for both host and port: %1 and %2 each appear twice in the expected
    // text because main and alternative server are the same.
    const GPS_CONFIG first = f.binding->gpsServerList().first();
    emit f.ui.mainGpsServiceComboBox->activated(0);
    QVERIFY(boxes.isEmpty());
    emit f.ui.altGpsServicecomboBox->activated(0);   // same server twice
    QCOMPARE(boxes, QStringList{QStringLiteral("Ошибка ввода|Задание одинаковых серверов ни к чему хорошему не приведет!")});
    QCOMPARE(f.changes().constLast(), QStringLiteral("server_params dn=%1 dn_port=%2 ip=%1 port=%2")
                                          .arg(first.ip, first.port));
    emit f.ui.thirdGpsServicecomboBox->activated(-1);   // outside the list: lines emptied
    QCOMPARE(f.ui.url_line_3->text(), QString());
}

void TestFormBinding::phoneLists()
{
    using PL = FormBinding::PhoneList;
    Fixture f;
    f.promptAnswer = QStringLiteral("+79000000001");
    // Five equal numbers are accepted, as the list has no rule against duplicates. Each addition
    // records the group again, yet one pending element remains, holding the current list.
    for (int i = 0; i < 5; ++i)
        f.binding->addPhoneNumber(PL::Management);
    QCOMPARE(f.ui.managementTelList->count(), 5);
    QCOMPARE(f.changes().size(), 1);
    QVERIFY(f.changes().first().startsWith(QStringLiteral("phones number_0=+79000000001")));
    f.prompts.clear();
    f.binding->addPhoneNumber(PL::Management);
    QCOMPARE(boxes, QStringList{QStringLiteral("Ошибка добавления номера|Максимум 5 номеров.")});
    // The limit is checked before the editor opens, so the user does not type a number that cannot
    // be added.
    QVERIFY(f.prompts.isEmpty());

    // The event list has no limit and is not part of the configuration.
    f.docs.clearChanges();
    for (int i = 0; i < 6; ++i)
        f.binding->addPhoneNumber(PL::Event);
    QCOMPARE(f.ui.eventTelList->count(), 6);
    QVERIFY(!f.docs.hasPendingChanges());

    // White list: edit acts on the first of two equal numbers.
    f.binding->setPhoneNumbers(PL::White, {"111", "222", "111"});
    f.binding->refreshPhoneList(PL::White);
    // The group was disabled by clearForm, and a widget inside a disabled parent reports itself
    // disabled, so without this the button check below could not succeed.
    f.ui.whiteTelsGroupBox->setEnabled(true);
    // Row 2 is the second "111". The edit nevertheless changes position 0, because the number is
    // found by its text and the first match is taken.
    f.binding->phoneRowClicked(PL::White, f.ui.whiteTelList->model()->index(2, 0));
    QVERIFY(f.ui.editWhiteTelButton->isEnabled());
    f.promptAnswer = QStringLiteral("111");
    f.binding->editPhoneNumber(PL::White);   // same text: nothing changes
    QCOMPARE(f.prompts.constLast(), QStringLiteral("111"));
    QVERIFY(!f.docs.hasPendingChanges());
    f.promptAnswer = QStringLiteral("333");
    f.binding->editPhoneNumber(PL::White);
    QCOMPARE(f.binding->phoneNumbers(PL::White), (QStringList{"333", "222", "111"}));
    // The edit button goes off after a successful edit, so another edit needs a new click on a
    // row.
    QVERIFY(!f.ui.editWhiteTelButton->isEnabled());
    QCOMPARE(f.changes().constLast().section(QLatin1Char(' '), 0, 0), QStringLiteral("white_list"));

    // Delete asks first; No leaves everything.
    f.docs.clearChanges();
    boxes.clear();
    boxAnswer = QMessageBox::No;
    // No row was clicked since the edit, and the deletion still concerns 111, the number clicked
    // before it. The question names the number, which lets the user see what would be removed.
    f.binding->deletePhoneNumber(PL::White);
    QCOMPARE(boxes, QStringList{QStringLiteral("Удаление номера|Удалить номер 111 из списка?")});
    QCOMPARE(f.binding->phoneNumbers(PL::White).size(), 3);
    QVERIFY(!f.docs.hasPendingChanges());
    boxAnswer = QMessageBox::Yes;
    f.binding->deletePhoneNumber(PL::White);
    QCOMPARE(f.binding->phoneNumbers(PL::White), (QStringList{"333", "222"}));
    // The enabled value is the opposite of the check box, as in the fill, so the expectation is
    // derived from the box and not fixed.
    QCOMPARE(f.changes(), QStringList{QStringLiteral("white_list enabled=%1 number_1=333 number_2=222")
                                          .arg(f.ui.enableWhiteList->isChecked() ? 0 : 1)});

    // A number the list's rule refuses joins no list, added or edited, and is named.
    f.docs.clearChanges();
    boxes.clear();
    f.promptAnswer = QStringLiteral("hello 1");
    f.binding->addPhoneNumber(PL::White);
    f.binding->phoneRowClicked(PL::White, f.ui.whiteTelList->model()->index(0, 0));
    f.promptAnswer = QStringLiteral("+7;DROP1");
    f.binding->editPhoneNumber(PL::White);
    QCOMPARE(f.binding->phoneNumbers(PL::White), (QStringList{"333", "222"}));
    QCOMPARE(f.ui.whiteTelList->count(), 2);
    QVERIFY(!f.docs.hasPendingChanges());
    // One box for each refusal, the added number and the edited one. Neither text reaches the
    // list, its widget or the pending changes.
    QCOMPARE(boxes.size(), 2);
    for (const QString &box : qAsConst(boxes))
        QVERIFY2(box.startsWith(QStringLiteral("Ошибка ввода|")), qPrintable(box));
    QVERIFY(boxes.first().contains(QStringLiteral("hello 1")));

    // A cancelled editor adds nothing; a late second answer of the same editor is ignored.
    FormBinding::NumberDelivery saved;
    // This prompt returns at once and hands the answer over later through the callback, unlike the
    // blocking one of the fixture. The list must stay unchanged until the callback runs, and the
    // callback takes effect once: +7111 is added, +7222 is not.
    f.binding->setNumberPrompt([&saved](const QString &, FormBinding::NumberDelivery d) { saved = d; });
    f.binding->addPhoneNumber(PL::Dial);
    QCOMPARE(f.binding->phoneNumbers(PL::Dial).size(), 0);
    saved(QStringLiteral("+7111"));
    saved(QStringLiteral("+7222"));
    QCOMPARE(f.binding->phoneNumbers(PL::Dial), QStringList{"+7111"});
    QCOMPARE(f.changes().constLast(), QStringLiteral("dial_list enabled=%1 number_1=+7111")
                                          .arg(f.ui.enableDialList->isChecked() ? 1 : 0));
}

// Creates the QApplication that widgets need and runs the test class. The moc include has to
// follow, because the class with Q_OBJECT is defined in this source file and its generated code
// must be compiled along with it.
QTEST_MAIN(TestFormBinding)
#include "tst_formbinding.moc"
