#include "awkwardconfiguration.h"

#include "trackermodel.h"

#include <QMap>
#include <QString>

void loadAwkwardConfiguration(TrackerModel &model, int variant)
{
    QMap<QString, QString> v;
    if (variant == 0) {
        v = {
            {"device_name", " Device Name NAME name=x "},
            {"server_params", "SERVER=srv.example:0,name.example:65535"},
            {"gprs_settings_0.apn", "APN=GPRS0:SERVER=int"},
            {"gprs_settings_0.user", "NAME name"},
            {"gprs_settings_0.pass", "pass=Пароль"},
            {"gprs_settings_1.apn", "int,ernet"},   // a comma: the answer has no room for it
            {"gprs_settings_1.user", "u"},
            {"gprs_settings_1.pass", "p"},
            {"quality_track", "0,,65535,255"},
            {"phones.0", "+79001112233"},
            {"phones.1", ""},
            {"phones.2", "+7(900)1234567"},
            {"phones.3", "PHONES"},
            {"phones.4", "(4)=5"},
            {"period.min", "10"},
            {"period.max", "3600"},
            {"lls_adreses", "0,254,1,2,3,4,5"},
            {"sim_mode", "3"},
            {"pstatic", "Not supported."},
            {"inputs_mode", "0,,2,3"},
            {"in_static", "-1,1"},
            {"input_limits_0", "0,40000"},
            {"input_limits_1", ""},
            {"max_acc", "SETLIM1=5,MAXACC=10"},
            {"protocol", "2,0,1"},
            {"roaming_sim0", "ROAMING0=1"},
            {"roaming_sim1", "0"},
            {"upload_mode", "SERIAL=2"},
            {"owtemp_upload", "0"},
            {"owbtn_upload", "OWIBUTTON"},
            {"acc_upload", ""},
            {"rs485", "RS485=1,9600"},
            {"can_log_settings", "1,0xffffffff"},
            {"statusMask", "0x0"},
            {"voice_param", "100,-12"},
            {"rings_param", "0,100,1"},
            {"white_list", "1,,+79001112233,,,+79004445566"},
            {"dial_list", "0,+79001110001,+79001110002,+79001110003,+79001110004,+79001110005,+79001110006"},
            {"traffic", "1,0,1460"},
            {"maxhdop", "0.5"},
            {"rfid", "0,254,1,2"},
            {"charge_settings", "0,1100"},
            {"discharge_settings", "84600,0"},
            {"powersave_settings", "592200,84600"},
            {"storge_settings", "2"},
            {"remote_config", "1"},
            {"ow_adr_settings", "A1,,B2"},          // an empty place, kept as one
        };
    } else {
        v = {
            {"device_name", "Переименуй"},          // ten letters, the form's longest
            {"server_params", "a.example:1,b.example:2,c.example:3"},
            {"gprs_settings_0.apn", " интернет "},  // blanks at the ends are the value's own
            {"gprs_settings_0.user", ""},
            {"gprs_settings_0.pass", ""},
            {"gprs_settings_1.apn", "internet="},
            {"gprs_settings_1.user", "пользователь"},
            {"gprs_settings_1.pass", " p=1 "},
            {"phones.0", ""},
            {"phones.1", ""},
            {"phones.2", ""},
            {"phones.3", ""},
            {"phones.4", "+79001112233"},
            {"period.min", "10"},
            {"period.max", "10"},
            {"lls_adreses", "-"},
            {"in_static", ""},
            {"inputs_mode", ""},
            {"protocol", "1"},                      // no alternative, no third
            {"rs232", "2,115200"},
            {"statusMask", ",0x3"},
            {"white_list", "0"},
            {"dial_list", "1,+79001112233"},
            {"sathdop", "4,3"},
            {"rfid", "-"},
            {"ow_adr_settings", ""},
        };
    }
    for (auto it = v.begin(); it != v.end(); ++it)
        model.setParameter(it.key(), it.value());
}

QStringList stateDifferences(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    QStringList out;
    for (const QString &key : qAsConst(keys)) {
        if (before.value(key) != after.value(key) || before.contains(key) != after.contains(key))
            out << QStringLiteral("%1: \"%2\" became \"%3\"").arg(key, before.value(key), after.value(key));
    }
    return out;
}
