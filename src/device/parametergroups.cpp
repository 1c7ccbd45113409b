#include "parametergroups.h"

#include <QDebug>
#include <QRegularExpression>

namespace ParameterGroups {

namespace {

using WM = WriteMark;

Row makeRow(const QString &element, const QStringList &attributes, quint16 readNumber,
            const QString &readText, quint16 writeNumber, WriteMark mark,
            bool twoInstances = false, bool openEnded = false)
{
    Row r;
    r.element = element;
    r.twoInstances = twoInstances;
    r.attributes = attributes;
    r.readNumber = readNumber;
    r.writeNumber = writeNumber;
    r.writeMark = mark;
    r.readText = readText;
    r.openEnded = openEnded;
    return r;
}

QVector<Row> buildRows()
{
    QVector<Row> t;
    // First series.
    t << makeRow("device_name", {"name"}, 101, "Name", 1, WM::Always);
    t << makeRow("server_params", {"ip", "port", "dn", "dn_port", "third_ip", "third_port"},
                 109, "SETSERV", 9, WM::Always);
    t << makeRow("gprs_settings_", {"apn", "user", "pass"}, 107, "SETGPRS", 7, WM::Always, true);
    t << makeRow("quality_track", {"speed_min", "angle", "distance", "speed_change"},
                 144, "TRACK", 44, WM::Always);
    t << makeRow("phones", {"number_0", "number_1", "number_2", "number_3", "number_4"},
                 103, "PHONES ", 3, WM::Always, false, true);
    t << makeRow("period", {"min", "max"}, 113, "PERIOD", 13, WM::Always);
    t << makeRow("lls_adreses", {"lls_adr0", "lls_adr1", "lls_adr2", "lls_adr3", "lls_adr4",
                                 "lls_adr5", "lls_adr6"},
                 157, "LLS485", 57, WM::Always, false, true);
    t << makeRow("sim_mode", {"param"}, 203, "SIMMODE", 204, WM::Always);
    t << makeRow("pstatic", {"param"}, 153, "PSTATIC", 53, WM::IfSupported);
    t << makeRow("digital_output", {"param"}, 146, "OUTPUT0", 46, WM::IfSupported);
    t << makeRow("inputs_mode", {"aIn0", "aIn1", "dIn0", "dIn1"}, 116, "SETINPUTS", 16, WM::IfSupported);
    t << makeRow("in_static", {"param", "log_level"}, 27, "INSTATIC", 127, WM::IfSupported);
    t << makeRow("input_limits_", {"log0", "log1"}, 25, "SETLIM", 125, WM::IfSupported, true);
    t << makeRow("max_acc", {"sensitivity", "delay"}, 143, "MAXACC", 43, WM::IfSupported);
    t << makeRow("protocol", {"main", "alt", "third"}, 140, "SETPROTOCOL", 40, WM::IfSupported);
    t << makeRow("roaming_sim", {"param"}, 208, "ROAMING", 207, WM::IfSupported, true);
    t << makeRow("pin", {"status"}, 202, "PIN", 0, WM::None, true);
    // Second series: write number = read number + 1, written only when supported.
    t << makeRow("upload_mode", {"param"}, 211, "SERIAL", 212, WM::IfSupported);
    t << makeRow("owtemp_upload", {"param"}, 213, "OWTEMP", 214, WM::IfSupported);
    t << makeRow("owbtn_upload", {"param"}, 215, "OWIBUTTON", 216, WM::IfSupported);
    t << makeRow("inttemp_upload", {"param"}, 217, "SETTEMP", 218, WM::IfSupported);
    t << makeRow("acc_upload", {"param"}, 219, "SETACC", 220, WM::IfSupported);
    t << makeRow("rssi_upload", {"param"}, 231, "SETRSSI", 232, WM::IfSupported);
    t << makeRow("rs485", {"rs485_mode", "rs485_speed"}, 221, "RS485", 222, WM::IfSupported);
    t << makeRow("rs232", {"rs232_mode", "rs232_speed"}, 223, "RS232", 224, WM::IfSupported);
    t << makeRow("can_log_settings", {"mode", "params"}, 226, "SETCANLOG", 227, WM::IfSupported);
    t << makeRow("statusMask", {"param", "priority"}, 229, "STATMASK", 230, WM::IfSupported);
    t << makeRow("voice_param", {"loudness", "mic_gain"}, 233, "VOICE", 234, WM::IfSupported);
    t << makeRow("rings_param", {"auto_answer", "ring_vol", "ring_melody"}, 235, "RINGS", 236, WM::IfSupported);
    t << makeRow("white_list", {"enabled", "number_1", "number_2", "number_3", "number_4", "number_5"},
                 237, "WHITELIST", 238, WM::IfSupported, false, true);
    t << makeRow("dial_list", {"enabled", "number_1", "number_2", "number_3", "number_4", "number_5"},
                 239, "DIALLIST", 240, WM::IfSupported, false, true);
    t << makeRow("traffic", {"record_count", "keepalive", "max_pack_size"}, 241, "TRAFFIC", 242, WM::IfSupported);
    t << makeRow("maxhdop", {"param"}, 243, "MAXHDOP", 244, WM::IfSupported);
    t << makeRow("sathdop", {"satellites", "coordinates"}, 245, "SATHDOP", 246, WM::IfSupported);
    t << makeRow("rfid", {"rfid_adr0", "rfid_adr1", "rfid_adr2", "rfid_adr3"},
                 247, "SETRFID", 248, WM::IfSupported, false, true);
    t << makeRow("odometr", {"param"}, 250, "SETODM", 251, WM::IfSupported);
    t << makeRow("ext_voltage_upload", {"param"}, 254, "SETEXT", 255, WM::IfSupported);
    t << makeRow("akb_voltage_upload", {"param"}, 256, "SETAKB", 257, WM::IfSupported);
    t << makeRow("charge_settings", {"enabled", "capasity"}, 258, "CHARGE", 259, WM::IfSupported);
    t << makeRow("discharge_settings", {"shutdown", "idleBat"}, 260, "DISCHARGE", 261, WM::IfSupported);
    t << makeRow("powersave_settings", {"standbyTime", "idleTime"}, 262, "POWERSAVE", 263, WM::IfSupported);
    t << makeRow("leds_settings", {"param"}, 264, "ENABLELEDS", 265, WM::IfSupported);
    t << makeRow("storge_settings", {"param"}, 266, "SDLOG", 267, WM::IfSupported);
    t << makeRow("remote_config", {"param"}, 268, "REMCFG STATUS", 0, WM::None);
    t << makeRow("ow_adr_settings", {"ow_adr0", "ow_adr1", "ow_adr2", "ow_adr3"}, 271, "OWFIXED", 272, WM::IfSupported);
    return t;
}

} // namespace

const QVector<Row> &rows()
{
    static const QVector<Row> table = buildRows();
    return table;
}

const Row *rowForNumber(quint16 cmd)
{
    if (cmd == 0)
        return nullptr;
    for (const Row &r : rows()) {
        if (r.readNumber == cmd || r.writeNumber == cmd)
            return &r;
    }
    return nullptr;
}

const Row *rowForElement(const QString &tag)
{
    for (const Row &r : rows()) {
        if (!r.twoInstances) {
            if (r.element == tag)
                return &r;
        } else if (tag == r.element + QLatin1Char('0') || tag == r.element + QLatin1Char('1')) {
            return &r;
        }
    }
    return nullptr;
}

QString readCommandText(quint16 readNumber, int getterIndex, const QString &devicePassword)
{
    Q_UNUSED(readNumber) Q_UNUSED(getterIndex) Q_UNUSED(devicePassword)
    return QString();
}

Parsed parseAnswer(quint16 cmd, const QString &answer, int getterIndex)
{
    Q_UNUSED(cmd) Q_UNUSED(answer) Q_UNUSED(getterIndex)
    return Parsed();
}

WriteCommand buildWriteCommand(const QDomElement &element, const QList<int> &readCmdList,
                               const QString &devicePassword)
{
    Q_UNUSED(element) Q_UNUSED(readCmdList) Q_UNUSED(devicePassword)
    return WriteCommand();
}

} // namespace ParameterGroups
