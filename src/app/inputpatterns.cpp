#include "inputpatterns.h"

namespace InputPatterns {

const char *const name = "[_A-Za-z\\d]+";
const char *const digits = "[\\d]+";
const char *const decimal = "(?=.+)(?:[1-9]\\d*|0)?(?:\\.\\d+)?";

const QVector<Field> &validatedFields()
{
    static const QVector<Field> fields = {
        {"nameLine", name},
        {"speedMin_line", digits},
        {"angel_line", digits},
        {"distance_line", digits},
        {"speedChange_line", digits},
        {"periodMinLine", digits},
        {"periodMaxLine", digits},
        {"port0_line", digits},
        {"passLine", digits},
        {"lls_adr0", digits},
        {"lls_adr1", digits},
        {"lls_adr2", digits},
        {"lls_adr3", digits},
        {"lls_adr4", digits},
        {"lls_adr5", digits},
        {"lls_adr6", digits},
        {"url_port_line", digits},
        {"url_port_line_3", digits},
        {"in0Log0Line", digits},
        {"in0Log1Line", digits},
        {"in1Log0Line", digits},
        {"in1Log1Line", digits},
        {"accSens_line", digits},
        {"accDelay_line", digits},
        {"recordCountLine", digits},
        {"keepAliveLine", digits},
        {"maxPackSizeLine", digits},
        {"maxHdopLine", decimal},
        {"hdopCoordLine", decimal},
        {"hdopSatLine", digits},
        {"rfid_adr0", digits},
        {"rfid_adr1", digits},
        {"rfid_adr2", digits},
        {"rfid_adr3", digits},
        {"capasityLineEdit", digits},
        {"backUpTimeLineEdit", digits},
        {"idleBackupLineEdit", digits},
        {"standbyTimeLineEdit", digits},
        {"idleTimeLineEdit", digits},
        {"volTank1Line", digits},
        {"volTank2Line", digits},
        {"calibrationTank1VolLine", digits},
        {"calibrationTank1StepsLine", digits},
        {"calibrationTank2VolLine", digits},
        {"calibrationTank2StepsLine", digits},
        {"ow_adr0", digits},
        {"ow_adr1", digits},
        {"ow_adr2", digits},
        {"ow_adr3", digits},
        {"autoContinuationTimeLine", digits},
    };
    return fields;
}

QString volumeHint(int position)
{
    return QString::number(position);
}

QString micGainHint(int position)
{
    return QString::number(position * 1.5, 'g', 6) + QStringLiteral("dB");
}

} // namespace InputPatterns
