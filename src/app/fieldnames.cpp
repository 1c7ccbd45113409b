#include "fieldnames.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace FieldNames {
namespace {

struct Field {
    const char *tag;
    const char *attribute;   // empty: the group as a whole
    const char *widget;
};

// The form's field of each configuration value.
const Field kFields[] = {
    {"device_name", "", "nameLine"},
    {"gprs_settings_0", "", "gprs0_apn_line"},
    {"gprs_settings_0", "apn", "gprs0_apn_line"},
    {"gprs_settings_0", "user", "gprs0_login_line"},
    {"gprs_settings_0", "pass", "gprs0_pass_line"},
    {"gprs_settings_1", "", "gprs1_apn_line"},
    {"gprs_settings_1", "apn", "gprs1_apn_line"},
    {"gprs_settings_1", "user", "gprs1_login_line"},
    {"gprs_settings_1", "pass", "gprs1_pass_line"},
    {"server_params", "", "host0_ip_line"},
    {"server_params", "dn", "url_line"},
    {"server_params", "third_ip", "url_line_3"},
    {"quality_track", "", "speedMin_line"},
    {"quality_track", "speed_min", "speedMin_line"},
    {"quality_track", "angle", "angel_line"},
    {"quality_track", "distance", "distance_line"},
    {"quality_track", "speed_change", "speedChange_line"},
    {"period", "", "periodMinLine"},
    {"period", "max", "periodMaxLine"},
    {"pstatic", "", "pstatic_checkBox"},
    {"lls_adreses", "", "lls_adr0"},
    {"digital_output", "", "outputCheckBox"},
    {"sim_mode", "", "simModeBox"},
    {"max_acc", "", "accSens_line"},
    {"max_acc", "sensitivity", "accSens_line"},
    {"max_acc", "delay", "accDelay_line"},
    {"roaming_sim0", "", "roamingSim0Check"},
    {"roaming_sim1", "", "roamingSim1Check"},
    {"upload_mode", "", "uploadPriorityBox"},
    {"owtemp_upload", "", "owTempCheckBox"},
    {"owbtn_upload", "", "owBtnCheckBox"},
    {"inttemp_upload", "", "intTempCheckBox"},
    {"acc_upload", "", "intAccCheckBox"},
    {"rs485", "", "rs485ComboBox"},
    {"rs485", "rs485_speed", "rs485SpeedComboBox"},
    {"rs232", "", "rs232ComboBox"},
    {"rs232", "rs232_speed", "rs232SpeedComboBox"},
    {"rssi_upload", "", "rssiSigCheckBox"},
    {"voice_param", "", "speakerVolumeSlider"},
    {"voice_param", "mic_gain", "micGainSlider"},
    {"rings_param", "", "autoAnswerComboBox"},
    {"rings_param", "ring_vol", "ringVolumeSlider"},
    {"rings_param", "ring_melody", "melodyComboBox"},
    {"traffic", "", "recordCountLine"},
    {"traffic", "keepalive", "keepAliveLine"},
    {"traffic", "max_pack_size", "maxPackSizeLine"},
    {"maxhdop", "", "maxHdopLine"},
    {"sathdop", "", "hdopCoordLine"},
    {"sathdop", "satellites", "hdopSatLine"},
    {"odometr", "", "odometrCheckBox"},
    {"rfid", "", "rfid_adr0"},
    {"ext_voltage_upload", "", "extVoltageCb"},
    {"akb_voltage_upload", "", "akbVoltageCb"},
    {"charge_settings", "", "fastChargeCheckBox"},
    {"charge_settings", "capasity", "capasityLineEdit"},
    {"discharge_settings", "", "backUpTimeLineEdit"},
    {"discharge_settings", "idleBat", "idleBackupLineEdit"},
    {"powersave_settings", "", "standbyTimeLineEdit"},
    {"powersave_settings", "idleTime", "idleTimeLineEdit"},
    {"leds_settings", "", "lightCheckBox"},
    {"storge_settings", "", "storgeComboBox"},
    {"ow_adr_settings", "", "ow_adr0"},
};

QString fieldWidgetName(const QString &tag, const QString &attribute)
{
    const char *group = nullptr;
    for (const Field &f : kFields) {
        if (tag != QLatin1String(f.tag))
            continue;
        if (!attribute.isEmpty() && attribute == QLatin1String(f.attribute))
            return QLatin1String(f.widget);
        if (!group && !*f.attribute)
            group = f.widget;
    }
    return group ? QLatin1String(group) : QString();
}

QString cleaned(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}

// The label a layout puts beside the field, if any.
QString labelBeside(const QWidget *field)
{
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return QString();
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field)
            return label->text();
    }
    if (auto *form = qobject_cast<QFormLayout *>(parent->layout())) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(field))))
            return label->text();
    }
    // The form places its widgets by position: the caption is the label on
    // the field's line that ends nearest before it.
    const QRect place = field->geometry();
    const QLabel *nearest = nullptr;
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        if (label->text().isEmpty() || r.right() > place.left() || qAbs(r.center().y() - place.center().y()) > 8)
            continue;
        if (!nearest || r.right() > nearest->geometry().right())
            nearest = label;
    }
    if (nearest)
        return nearest->text();
    if (auto *grid = qobject_cast<QGridLayout *>(parent->layout())) {
        const int at = grid->indexOf(const_cast<QWidget *>(field));
        int row = 0, column = 0, rows = 0, columns = 0;
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem *item = grid->itemAtPosition(row, c);
                if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
                    if (!label->text().isEmpty())
                        return label->text();
                }
            }
        }
    }
    return QString();
}

QString groupTitle(const QWidget *field)
{
    for (const QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            return cleaned(box->title());
    }
    return QString();
}

QString caption(const QWidget *field)
{
    QString text = labelBeside(field);
    if (text.isEmpty()) {
        if (auto *button = qobject_cast<const QAbstractButton *>(field))
            text = button->text();
    }
    for (const QWidget *w = field; text.isEmpty() && w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            text = box->title();
    }
    return cleaned(text);
}

QString page(const QWidget *window, const QWidget *field)
{
    auto *stack = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *menu = window->findChild<QListWidget *>(QStringLiteral("terminalMenu"));
    if (!stack || !menu)
        return QString();
    for (const QWidget *w = field; w; w = w->parentWidget()) {
        if (w->parentWidget() == stack) {
            const int index = stack->indexOf(const_cast<QWidget *>(w));
            if (index >= 0 && menu->item(index))
                return cleaned(menu->item(index)->text());
        }
    }
    return QString();
}

} // namespace

QString shown(const QWidget *window, const QString &tag, const QString &attribute)
{
    const QString name = fieldWidgetName(tag, attribute);
    const QWidget *field = name.isEmpty() || !window ? nullptr : window->findChild<QWidget *>(name);
    if (!field)
        return tag;
    const QString where = page(window, field);
    // A group as a whole goes by the box around its fields, a value by its caption.
    QString what = attribute.isEmpty() ? groupTitle(field) : QString();
    if (what.isEmpty())
        what = caption(field);
    if (what.isEmpty())
        return where.isEmpty() ? tag : where;
    return where.isEmpty() ? what : where + QStringLiteral(": ") + what;
}

} // namespace FieldNames
