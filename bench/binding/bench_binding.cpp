// Cost of showing an identified tracker: catalogue lookup, firmware profile
// and filling every page from a full configuration; and of one edit capture.
// Prints the median times and their ratio to the 50 ms goal.
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times two operations on one form in 31 rounds: filling it from this configuration, and capturing
// a single edited field. The setup in main gives the form a temporary catalogue copy and parses
// the XML once, so neither the copy nor the parsing is in the figures. Each round empties the
// lists, fills the form with capture blocked, then unblocks it and times the edit. The medians
// decide the exit code.
const char *const kConfig = R"(<configuration>
 <fw_ver param="1.2.10"/><device_name name="Bus 12"/>
 <server_params ip="track.orvo.example" port="20500" dn="demo.telematics.example" dn_port="21000" third_ip="h" third_port="1"/>
 <gprs_settings_0 apn="m2m.orvo.example" user="orvo" pass="orvo"/><gprs_settings_1 apn="x" user="" pass=""/>
 <quality_track speed_min="5" angle="15" distance="300" speed_change="10"/><phones number_0="+79001112233"/>
 <period min="30" max="600"/><lls_adreses lls_adr0="1" lls_adr1="2" lls_adr2="" lls_adr3="" lls_adr4="" lls_adr5="" lls_adr6=""/>
 <pstatic param="1"/><digital_output param="0"/><pin0 status="SET"/><pin1 status="CLEAR"/><sim_mode param="1"/>
 <serial_number param="AVL00012345"/><in_static param="-1" log_level="0"/><inputs_mode aIn0="2" aIn1="0" dIn0="5" dIn1="5"/>
 <input_limits_0 log0="100" log1="200"/><input_limits_1 log0="300" log1="400"/><max_acc sensitivity="12" delay="60"/>
 <protocol main="ORVO" alt="EGTS" third=""/><roaming_sim0 param="1"/><roaming_sim1 param="0"/><upload_mode param="0"/>
 <owtemp_upload param="1"/><owbtn_upload param="1"/><inttemp_upload param="0"/><acc_upload param="0"/><rssi_upload param="1"/>
 <rs485 rs485_mode="0" rs485_speed="19200"/><rs232 rs232_mode="1" rs232_speed="9600"/><can_log_settings mode="1" params="0x1f"/>
 <statusMask param="0xff" priority="0x3"/><voice_param loudness="70" mic_gain="8"/><rings_param auto_answer="1" ring_vol="50" ring_melody="2"/>
 <white_list enabled="1" number_1="111"/><dial_list enabled="0"/><traffic record_count="5" keepalive="120" max_pack_size="1024"/>
 <maxhdop param="2.5"/><sathdop coordinates="3" satellites="6"/><odometr param="1"/><rfid rfid_adr0="-"/>
 <ext_voltage_upload param="1"/><akb_voltage_upload param="1"/><charge_settings enabled="1" capasity="800"/>
 <discharge_settings shutdown="3600" idleBat="600"/><powersave_settings standbyTime="7200" idleTime="300"/>
 <leds_settings param="1"/><storge_settings param="1"/><remote_config param="0"/>
 <ow_adr_settings ow_adr0="" ow_adr1="" ow_adr2="" ow_adr3=""/><imei imei="356000000000001"/>
</configuration>)";

// Takes the samples by value, so sorting leaves the caller's order alone. The vector must not be
// empty. With 31 samples index 15 is the true middle; an even count would give the upper of the
// two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // value already set in the environment wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops all Qt log output, so printing it adds nothing to the timings; Qt warnings are
    // therefore invisible here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // Declared before the window and the database worker, so it is destroyed after them and the
    // folder outlasts their use.
    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(ORVO_FIXTURES_DIR "/devices.db"), dir.path() + QStringLiteral("/devices.db"))) {
        std::fprintf(stderr, "devices.db fixture missing\n");
        return 1;
    }
    Platform::setApplicationDirOverride(dir.path());
    // Answers each box with Ok at once, since nobody is there to click in an offscreen run.
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Ok); });

    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    DB_Worker db;
    db.checkDb();
    ConfigDocuments docs;
    FormBinding binding(&window, &db, &docs);
    binding.loadPresets();
    binding.connectConfigWidgets();
    QDomDocument doc;
    doc.setContent(QString::fromUtf8(kConfig));

    std::vector<double> show, edit;
    // An odd count gives one middle sample, and a slow first round hardly moves the median.
    for (int run = 0; run < 31; ++run) {
        // What the window's clearing leaves before each read.
        binding.setCaptureBlocked(true);
        for (QComboBox *c : {ui.aIn0comboBox, ui.aIn1comboBox, ui.dIn0comboBox, ui.dIn1comboBox,
                             ui.mainServProtoComboBox, ui.altServProtoComboBox, ui.thirdServProtoComboBox,
                             ui.uploadPriorityBox, ui.rs485ComboBox, ui.rs485SpeedComboBox, ui.rs232ComboBox,
                             ui.rs232SpeedComboBox, ui.rsSourseComboBox, ui.rsSpeedComboBox, ui.autoAnswerComboBox,
                             ui.melodyComboBox, ui.storgeComboBox})
            c->clear();

        // Started after the lists are emptied, so clearing is not counted.
        QElapsedTimer t;
        t.start();
        binding.setCurrentFwVer(QStringLiteral("1.2.10"), QStringLiteral("CAN RS232 SDCARD"), QStringLiteral("500"),
                                QStringLiteral("ORVO500"));
        binding.updateGui(doc.documentElement());
        show.push_back(t.nsecsElapsed() / 1e6);
        binding.setCaptureBlocked(false);

        // The port differs in each round, 20000 to 20030, and never equals the 20500 in the
        // configuration. The text is set before the clock restarts, so only changeConfig is timed.
        ui.port0_line->setText(QString::number(20000 + run));
        t.restart();
        binding.changeConfig(5);
        edit.push_back(t.nsecsElapsed() / 1e6);
    }
    const double goal = 50.0;
    const double s = median(show), e = median(edit);
    std::printf("identification to filled form: %.2f ms (ratio to 50 ms goal: %.3f)\n", s, s / goal);
    std::printf("one edit capture (server group): %.3f ms (ratio to 50 ms goal: %.4f)\n", e, e / goal);
    // Both medians must be strictly below the goal: exactly 50 ms returns 2. A failed catalogue
    // copy returns 1, so scripts can tell the two apart.
    return s < goal && e < goal ? 0 : 2;
}
