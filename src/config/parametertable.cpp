/*
 * Describes the tracker's parameter groups as one table and judges values against it. The series
 * functions build the rows in a chained notation, and the table is made on first use. Lookups scan
 * it in order and return pointers into it, so setGroups() or resetGroups() ends the life of
 * pointers taken earlier. Checks take flat lists of name, value, name, value and return sentences
 * for the user, empty when nothing is wrong. holdBreach() is the wide rule for values read or
 * loaded; ruleBreach() is the narrower one for typed values and runs the first as well.
 */
#include "parametertable.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace ParameterTable {

namespace {

// These patterns carry no anchors. matchesWhole() wraps each in a group and anchors it, so the "|"
// in kDecimal needs no brackets of its own.
const char *const kDigits = "\\d+";
const char *const kInteger = "-?\\d+";
const char *const kFlag = "[01]";
// Takes "2", "2.5" and ".5", but neither "2." nor a sign.
const char *const kDecimal = "\\d+(\\.\\d+)?|\\.\\d+";
// At most eight hex digits, so a mask stays within 32 bits; the prefix is not counted among them.
const char *const kHexMask = "(0[xX])?[0-9A-Fa-f]{1,8}";
// What the number editor hands over: an optional "+", digits, brackets and dashes.
const char *const kPhone = "\\+?[\\d()\\-]*\\d";
// What a tracker may keep as a number: dialling characters, blanks, brackets
// and the dialler's pause and wait marks ("p", "w") included.
const char *const kPhoneHeld = "[-+()\\d *#.pPwW]*";
// No answer of a tracker is longer than its file chunk answer, 1024 bytes in
// Base64: no read gives a longer value, so none is taken from a file or typed.
const int kLongestHeld = 1368;

// Attribute rows read like sentences: A("speed_min", Number, "speedMin_line").range(0, 999).
struct A : Attribute
{
    // Only defaults for the kind are set here, and the chained calls then overwrite them, so the
    // order of a chain matters. The struct adds no data of its own, which is why its objects can
    // be stored as plain Attributes without losing anything.
    A(const char *attributeName, Kind attributeKind, const QString &widgetName = QString())
    {
        name = QLatin1String(attributeName);
        kind = attributeKind;
        widget = widgetName;
        // A flag or a choice holds any code the tracker answers ("-1", "SD",
        // "Not supported."); only what may be typed is a position or 0 and 1.
        if (kind == Kind::Flag)
            pattern = QLatin1String(kFlag);
        else if (kind == Kind::Choice)
            pattern = QLatin1String(kDigits);   // a position in its list
        else if (kind == Kind::Number)
            holds = QLatin1String(kInteger);
        // A list keeps its entries by position: an empty one is an unused place.
        emptyAllowed = optional = kind == Kind::List;
    }
    // Sets the typed pattern along with the bounds, so a matching() meant to widen it must come
    // later in the chain: range(0, 254).matching("\\d+|-") accepts "-", the reverse order would
    // not.
    A &range(qint64 low, qint64 high)
    {
        min = low;
        max = high;
        pattern = QLatin1String(low < 0 ? kInteger : kDigits);
        return *this;
    }
    // The tracker takes an empty value here.
    A &mayBeEmpty()
    {
        emptyAllowed = true;
        return *this;
    }
    // The command leaves it out when a group does not give it.
    A &mayBeLeftOut()
    {
        // Optional implies that empty is allowed too: a field that may be absent may also be given
        // without a value. keptWhenMissing() skips such fields.
        optional = emptyAllowed = true;
        return *this;
    }
    A &matching(const char *expression)
    {
        // Replaces the typed pattern only. The holds pattern stays in force, because ruleBreach()
        // ends up asking holdBreach() as well.
        pattern = QLatin1String(expression);
        return *this;
    }
    // What any value must match, typed, read or from a file (the kind's own by default).
    A &holding(const char *expression)
    {
        holds = QLatin1String(expression);
        return *this;
    }
    A &length(int characters)
    {
        maxLength = characters;
        return *this;
    }
    // Codes named by the catalogue, or values the tracker is known to hand
    // back in any form: no rule but the separators (and, by the kind, the
    // width of a whole number).
    A &anyText()
    {
        // Clears both patterns but leaves the kind, so a Choice is still compared with the offered
        // list in ruleBreach() and still has to fit 32 bits. Called before matching() or range(),
        // it would be undone by them.
        pattern.clear();
        holds.clear();
        return *this;
    }
};

using K = Kind;
using WM = WriteMark;

// Builds one row and derives what can be derived: the attribute names, the separators of each
// field and the answer key. A caller that wants other values for these must set them after this
// returns.
Group row(const char *element, quint16 readNumber, const char *readText, quint16 writeNumber, WriteMark mark,
          const QVector<Attribute> &fields, const char *separators = "")
{
    Group g;
    g.element = QLatin1String(element);
    g.readNumber = readNumber;
    g.readText = QLatin1String(readText);
    g.writeNumber = writeNumber;
    g.writeMark = mark;
    g.fields = fields;
    g.separators = QLatin1String(separators);
    for (Attribute &a : g.fields) {
        g.attributes << a.name;
        // A field without separators of its own takes the group's, so separatorsOf() can answer
        // from the field alone.
        if (a.separators.isEmpty())
            a.separators = g.separators;
    }
    // A read text "SETLIM" gives the key "SETLIM=".
    g.answerKey = g.readText + QLatin1Char('=');
    return g;
}

// Numbered entries "<stem>0" .. of one list, all of the same kind and rule.
QVector<Attribute> numbered(const char *stem, int first, int count, const Attribute &like, const char *widgetStem)
{
    // The first number is part of the result: first 1 and count 5 give "number_1" to "number_5",
    // while first 0 gives "number_0" to "number_4". Everything but the name and widget is copied
    // from the pattern entry.
    QVector<Attribute> out;
    for (int i = first; i < first + count; ++i) {
        Attribute a = like;
        a.name = QLatin1String(stem) + QString::number(i);
        // With a null stem the entries keep the widget of the pattern entry; the phone lists use
        // this and name one list widget for the whole group instead.
        if (widgetStem)
            a.widget = QLatin1String(widgetStem) + QString::number(i);
        out << a;
    }
    return out;
}

// The four flags are told apart only by position: answer, command, fill, capture. It changes the
// row in place and returns it, so the result can be appended in the same statement; the append
// copies, which lets the callers reuse g for the next row.
Group &own(Group &g, bool answer, bool command, bool fill, bool capture)
{
    g.ownAnswer = answer;
    g.ownCommand = command;
    g.ownFill = fill;
    g.ownCapture = capture;
    return g;
}

// The first series up to the fuel sensors.
QVector<Group> firstSeries()
{
    QVector<Group> t;
    Group g = row("device_name", 101, "Name", 1, WM::Always,
                  {A("name", K::Text, QStringLiteral("nameLine")).length(10).matching("[_A-Za-z\\d]+").mayBeEmpty()});
    g.formNumbers = {1};
    g.capture = Capture::Typed;
    t << own(g, true, true, true, false);

    // range() has to come first because it sets the digits-only pattern that matching() then
    // widens by "-". holding() must admit "-" as well, or holdBreach() would refuse what the typed
    // pattern had let through.
    const Attribute address = A("", K::List).range(0, 254).matching("\\d+|-").holding("\\d+|-");
    g = row("server_params", 109, "SETSERV", 9, WM::Always,
            {A("ip", K::Text, QStringLiteral("host0_ip_line")),
             A("port", K::Number, QStringLiteral("port0_line")).range(0, 65535),
             A("dn", K::Text, QStringLiteral("url_line")).mayBeLeftOut(),
             A("dn_port", K::Number, QStringLiteral("url_port_line")).range(0, 65535).mayBeLeftOut(),
             A("third_ip", K::Text, QStringLiteral("url_line_3")).mayBeLeftOut(),
             A("third_port", K::Number, QStringLiteral("url_port_line_3")).range(0, 65535).mayBeLeftOut()},
            ",: ");
    // Has to run after row(), which has already given every field the group's ",: ". The suffix
    // test catches "port", "dn_port" and "third_port" and leaves the three host fields alone.
    for (Attribute &a : g.fields) {
        if (a.name.endsWith(QLatin1String("port")))
            a.separators = QStringLiteral(",:");   // hosts are sent without blanks, ports as they are
    }
    g.formNumbers = {5};
    t << own(g, true, true, true, true);

    g = row("gprs_settings_", 107, "SETGPRS", 7, WM::Always,
            {A("apn", K::Text, QStringLiteral("gprs%1_apn_line")).mayBeEmpty(),
             A("user", K::Text, QStringLiteral("gprs%1_login_line")).mayBeEmpty(),
             A("pass", K::Text, QStringLiteral("gprs%1_pass_line")).mayBeEmpty()},
            ",");
    // The element becomes a stem: tag(1) gives "gprs_settings_1", and "%1" in the widget names
    // becomes 0 or 1.
    g.twoInstances = true;
    // The position in this list is the instance: form number 3 means instance 0, form number 4
    // instance 1.
    g.formNumbers = {3, 4};
    t << own(g, true, false, true, false);

    g = row("quality_track", 144, "TRACK", 44, WM::Always,
            {A("speed_min", K::Number, QStringLiteral("speedMin_line")).range(0, 999),
             A("angle", K::Number, QStringLiteral("angel_line")).range(0, 999),
             A("distance", K::Number, QStringLiteral("distance_line")).range(0, 99999),
             A("speed_change", K::Number, QStringLiteral("speedChange_line")).range(0, 999)},
            ",");
    // Overrides the "TRACK=" that row() derived; this key ends in a blank, not an equals sign.
    g.answerKey = QStringLiteral("TRACK ");
    g.piecesPresent = true;
    g.formNumbers = {6};
    t << g;

    const Attribute phone = A("", K::List).matching(kPhone).length(20).holding(kPhoneHeld);
    g = row("phones", 103, "PHONES ", 3, WM::Always, numbered("number_", 0, 5, phone, nullptr));
    // Lets listEntryLike() judge entries past the five described here, such as "number_6", by the
    // same phone rule.
    g.openEnded = true;
    g.listWidget = QStringLiteral("managementTelList");
    g.formNumbers = {2};
    t << own(g, true, true, true, true);

    g = row("period", 113, "PERIOD", 13, WM::Always,
            {A("min", K::Number, QStringLiteral("periodMinLine")).range(10, 3600),
             A("max", K::Number, QStringLiteral("periodMaxLine")).range(10, 3600)},
            ", ");
    g.notAbove = QStringLiteral("min");   // moving no longer than parked
    g.notBelow = QStringLiteral("max");
    g.formNumbers = {7};
    t << own(g, true, false, false, true);

    g = row("lls_adreses", 157, "LLS485", 57, WM::Always, numbered("lls_adr", 0, 7, address, "lls_adr"), ",");
    g.openEnded = true;
    g.formNumbers = {9};
    g.capture = Capture::Typed;
    t << own(g, true, true, true, true);

    return t;
}

// The first series, from the SIM mode on.
QVector<Group> firstSeriesInputs()
{
    QVector<Group> t;
    Group g = row("sim_mode", 203, "SIMMODE", 204, WM::Always, {A("param", K::Choice, QStringLiteral("simModeBox"))});
    g.formNumbers = {11};
    t << g;

    // The usual flag pattern is only 0 and 1. It is widened here so that the literal answer "Not
    // supported." also passes ruleBreach(); the dot is escaped to match only a dot.
    g = row("pstatic", 153, "PSTATIC", 53, WM::IfSupported,
            {A("param", K::Flag, QStringLiteral("pstatic_checkBox")).matching("[01]|Not supported\\.")});
    g.formNumbers = {8};
    t << own(g, false, false, true, true);

    g = row("digital_output", 146, "OUTPUT0", 46, WM::IfSupported,
            {A("param", K::Flag, QStringLiteral("outputCheckBox"))});
    g.formNumbers = {10};
    g.capture = Capture::Off;   // the output is switched by its own command
    t << own(g, true, true, false, false);

    g = row("inputs_mode", 116, "SETINPUTS", 16, WM::IfSupported,
            {A("aIn0", K::Choice, QStringLiteral("aIn0comboBox")).mayBeLeftOut(),
             A("aIn1", K::Choice, QStringLiteral("aIn1comboBox")).mayBeLeftOut(),
             A("dIn0", K::Choice, QStringLiteral("dIn0comboBox")).mayBeLeftOut(),
             A("dIn1", K::Choice, QStringLiteral("dIn1comboBox")).mayBeLeftOut()},
            ",");   // a mode the profile does not know is left out
    g.formNumbers = {12};
    t << own(g, false, false, true, true);

    // The minus sign has to be allowed explicitly, because a Choice is otherwise digits only.
    g = row("in_static", 27, "INSTATIC", 127, WM::IfSupported,
            {A("param", K::Choice, QStringLiteral("inStaticInputComboBox")).matching("-1|\\d+"),   // -1: off
             A("log_level", K::Choice, QStringLiteral("inStaticModeComboBox"))},
            ",");
    g.formNumbers = {17};
    t << own(g, false, false, true, true);

    g = row("input_limits_", 25, "SETLIM", 125, WM::IfSupported,
            {A("log0", K::Number, QStringLiteral("in%1Log0Line")).range(0, 40000),
             A("log1", K::Number, QStringLiteral("in%1Log1Line")).range(0, 40000)},
            ",");
    g.twoInstances = true;
    g.notAbove = QStringLiteral("log0");
    g.notBelow = QStringLiteral("log1");
    g.formNumbers = {13, 15};
    // Both lists are indexed by instance: 13 and 14 lead to instance 0, 15 and 16 to instance 1.
    // The two lists must therefore stay in the same order.
    g.moreFormNumbers = {14, 16};   // the second line of each input has a number of its own
    g.instanceNames = QStringList{QStringLiteral(QT_TRANSLATE_NOOP("MainWindow", "IN0 (AIN0)")),
                                  QStringLiteral(QT_TRANSLATE_NOOP("MainWindow", "IN1 (AIN1)"))};
    t << own(g, true, false, false, false);

    // As many digits as the form's lines take.
    g = row("max_acc", 143, "MAXACC", 43, WM::IfSupported,
            {A("sensitivity", K::Number, QStringLiteral("accSens_line")).range(0, 9999),
             A("delay", K::Number, QStringLiteral("accDelay_line")).range(0, 99999)},
            ",");
    g.formNumbers = {18};
    t << g;

    g = row("protocol", 140, "SETPROTOCOL", 40, WM::IfSupported,
            {A("main", K::Choice, QStringLiteral("mainServProtoComboBox")).anyText(),
             A("alt", K::Choice, QStringLiteral("altServProtoComboBox")).anyText().mayBeLeftOut(),
             A("third", K::Choice, QStringLiteral("thirdServProtoComboBox")).anyText().mayBeLeftOut()},
            ",");
    g.dropEmptyPieces = true;   // "SETPROTOCOL=0,,2": the alternative is 2
    g.formNumbers = {19};
    t << own(g, false, true, true, true);

    g = row("roaming_sim", 208, "ROAMING", 207, WM::IfSupported,
            {A("param", K::Flag, QStringLiteral("roamingSim%1Check")).anyText()});
    g.twoInstances = true;
    // Both instances carry the same number, and the lookup takes the first place it finds, so
    // number 20 reports instance 0.
    g.formNumbers = {20, 20};
    t << own(g, true, false, false, false);

    // Write number 0 stands for no write command; groupForNumber() turns 0 away before it could
    // match this row.
    g = row("pin", 202, "PIN", 0, WM::None, {A("status", K::Text)});
    g.twoInstances = true;
    g.shownBy = QStringLiteral("usePin%1CheckBox");   // filled and clicked by the PIN handling
    t << own(g, true, true, true, false);
    return t;
}

// Second series: write number = read number + 1, written only when supported.
A flag(const char *widget)
{
    return A("param", K::Flag, QLatin1String(widget));
}

// The write number is derived, never given: "SERIAL" is read with 211 and written with 212. A form
// number of 0 leaves the row without one.
Group second(const char *element, quint16 readNumber, const char *readText, const QVector<Attribute> &fields,
             int formNumber, const char *separators = "")
{
    Group g = row(element, readNumber, readText, readNumber + 1, WM::IfSupported, fields, separators);
    if (formNumber)
        g.formNumbers = {formNumber};
    return g;
}

QVector<Group> secondSeries()
{
    QVector<Group> t;
    t << second("upload_mode", 211, "SERIAL", {A("param", K::Choice, QStringLiteral("uploadPriorityBox"))}, 21);
    t << second("owtemp_upload", 213, "OWTEMP", {flag("owTempCheckBox")}, 22);
    t << second("owbtn_upload", 215, "OWIBUTTON", {flag("owBtnCheckBox").anyText()}, 23);
    t << second("inttemp_upload", 217, "SETTEMP", {flag("intTempCheckBox")}, 24);
    t << second("acc_upload", 219, "SETACC", {flag("intAccCheckBox")}, 25);
    t << second("rssi_upload", 231, "SETRSSI", {flag("rssiSigCheckBox")}, 30);
    // A Number without range() has no typed pattern. The digits pattern on the speed refuses a
    // typed "-5", which the default whole-number rule would accept.
    Group g = second("rs485", 221, "RS485",
                     {A("rs485_mode", K::Choice, QStringLiteral("rs485ComboBox")),
                      A("rs485_speed", K::Number, QStringLiteral("rs485SpeedComboBox")).matching(kDigits)},
                     26, ",");
    t << own(g, false, false, true, true);
    g = second("rs232", 223, "RS232",
               {A("rs232_mode", K::Choice, QStringLiteral("rs232ComboBox")),
                A("rs232_speed", K::Number, QStringLiteral("rs232SpeedComboBox")).matching(kDigits)},
               27, ",");
    t << own(g, false, false, true, true);
    // Both patterns are set because a Number by default holds only decimal whole numbers, and a
    // mask such as "1F" would then be refused when read.
    g = second("can_log_settings", 226, "SETCANLOG",
               {A("mode", K::Flag, QStringLiteral("pollCanLogcheckBox")), A("params", K::Number).matching(kHexMask).holding(kHexMask)},
               28, ",");
    t << own(g, false, false, true, true);
    g = second("statusMask", 229, "STATMASK",
               {A("param", K::Number).matching(kHexMask).holding(kHexMask),
                A("priority", K::Number).matching(kHexMask).holding(kHexMask).mayBeLeftOut()},
               29, ",");
    g.capture = Capture::Off;   // set from the status word dialog
    g.shownIn = QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Калькулятор статуса"));
    // The captions go by index, so they depend on "param" being listed before "priority" above.
    g.fields[0].caption = QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Событие"));     // its columns
    g.fields[1].caption = QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Приоритет"));
    t << own(g, false, true, true, true);
    return t;
}

QVector<Group> secondSeriesCalls()
{
    QVector<Group> t;
    Group g;
    t << second("voice_param", 233, "VOICE",
                {A("loudness", K::Number, QStringLiteral("speakerVolumeSlider")).range(0, 100),
                 A("mic_gain", K::Number, QStringLiteral("micGainSlider")).range(0, 15)},
                31, ",");
    g = second("rings_param", 235, "RINGS",
               {A("auto_answer", K::Choice, QStringLiteral("autoAnswerComboBox")),
                A("ring_vol", K::Number, QStringLiteral("ringVolumeSlider")).range(0, 100),
                A("ring_melody", K::Choice, QStringLiteral("melodyComboBox"))},
               32, ",");
    t << own(g, false, false, true, true);
    // make_pair turns the two names, literals of different length, into the same pointer type, so
    // the braced list has one element type. The read number doubles as the switch: 237 selects the
    // white list, anything else the dial list.
    for (const auto &list : {std::make_pair("white_list", 237), std::make_pair("dial_list", 239)}) {
        QVector<Attribute> fields{A("enabled", K::Flag, QLatin1String(list.second == 237 ? "enableWhiteList"
                                                                                          : "enableDialList"))};
        // These entries count from 1, unlike those of "phones", which count from 0.
        fields << numbered("number_", 1, 5, A("", K::List).matching(kPhone).length(20).holding(kPhoneHeld), nullptr);
        g = second(list.first, list.second, list.second == 237 ? "WHITELIST" : "DIALLIST", fields,
                   list.second == 237 ? 33 : 34, ",");
        g.openEnded = true;
        g.listWidget = QLatin1String(list.second == 237 ? "whiteTelList" : "dialTelList");
        t << own(g, true, false, true, true);
    }
    return t;
}

QVector<Group> secondSeriesPower()
{
    QVector<Group> t;
    Group g;
    t << second("traffic", 241, "TRAFFIC",
                {A("record_count", K::Number, QStringLiteral("recordCountLine")).range(0, 99),
                 A("keepalive", K::Number, QStringLiteral("keepAliveLine")).range(0, 9999),
                 A("max_pack_size", K::Number, QStringLiteral("maxPackSizeLine")).range(536, 1460)},
                35, ",");
    // Without holding(), the whole-number default of the kind would refuse a value such as "2.5"
    // coming from the tracker.
    g = second("maxhdop", 243, "MAXHDOP", {A("param", K::Number, QStringLiteral("maxHdopLine")).matching(kDecimal).holding(kDecimal)},
               36, " ");
    g.dropBlanks = true;
    t << g;
    g = second("sathdop", 245, "SATHDOP",
               {A("satellites", K::Number, QStringLiteral("hdopSatLine")).matching(kDigits),
                A("coordinates", K::Number, QStringLiteral("hdopCoordLine")).matching(kDecimal).holding(kDecimal)},
               37, ", ");
    g.dropBlanks = true;
    t << g;
    // As with the other address lists, range() precedes matching() so that "-" stays allowed.
    g = second("rfid", 247, "SETRFID",
               numbered("rfid_adr", 0, 4, A("", K::List).range(0, 254).matching("\\d+|-").holding("\\d+|-"), "rfid_adr"), 39, ",");
    g.openEnded = true;
    g.capture = Capture::Typed;
    t << own(g, true, true, true, true);
    g = second("odometr", 250, "SETODM", {flag("odometrCheckBox")}, 38);
    t << own(g, false, false, true, false);
    t << second("ext_voltage_upload", 254, "SETEXT", {flag("extVoltageCb")}, 40);
    t << second("akb_voltage_upload", 256, "SETAKB", {flag("akbVoltageCb")}, 41);
    t << second("charge_settings", 258, "CHARGE",
                {A("enabled", K::Flag, QStringLiteral("fastChargeCheckBox")),
                 A("capasity", K::Number, QStringLiteral("capasityLineEdit")).range(250, 1100)},
                42, ",");
    t << second("discharge_settings", 260, "DISCHARGE",
                {A("shutdown", K::Number, QStringLiteral("backUpTimeLineEdit")).range(0, 84600),
                 A("idleBat", K::Number, QStringLiteral("idleBackupLineEdit")).range(0, 84600)},
                43, ",");
    t << second("powersave_settings", 262, "POWERSAVE",
                {A("standbyTime", K::Number, QStringLiteral("standbyTimeLineEdit")).range(0, 592200),
                 A("idleTime", K::Number, QStringLiteral("idleTimeLineEdit")).range(0, 84600)},
                44, ",");
    t << second("leds_settings", 264, "ENABLELEDS", {flag("lightCheckBox")}, 45);
    g = second("storge_settings", 266, "SDLOG", {A("param", K::Choice, QStringLiteral("storgeComboBox"))}, 46);
    t << own(g, false, false, true, false);
    g = row("remote_config", 268, "REMCFG STATUS", 0, WM::None, {flag("enableRemCfg")});
    t << own(g, true, true, false, false);
    g = second("ow_adr_settings", 271, "OWFIXED",
               numbered("ow_adr", 0, 4, A("", K::List).length(9).matching("[0-9A-Za-z]+"), "ow_adr"), 47, ",");
    g.capture = Capture::Typed;
    t << own(g, false, true, false, false);
    return t;
}

// The order of the series is the order in which the lookups search, and the first row that fits is
// the one returned.
QVector<Group> allGroups()
{
    return firstSeries() + firstSeriesInputs() + secondSeries() + secondSeriesCalls() + secondSeriesPower();
}

// Built on the first call rather than at program start. It hands out a writable reference, so
// replacing the table and reading it always concern the same object.
QVector<Group> &table()
{
    static QVector<Group> t = allGroups();
    return t;
}

// The context has to be the same "MainWindow" that the QT_TRANSLATE_NOOP marks use, or the
// translation is not found and the source text is shown.
QString userText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// The pointer leads into this group's own fields and is good only while the group lives and its
// fields are unchanged.
const Attribute *Group::field(const QString &name) const
{
    for (const Attribute &a : fields) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

// The instance counts only for a group with two of them; elsewhere it is ignored and the element
// is the whole tag.
QString Group::tag(int instance) const
{
    return twoInstances ? element + QString::number(instance) : element;
}

QString Group::widgetOf(const Attribute &a, int instance) const
{
    return twoInstances ? a.widget.arg(instance) : a.widget;
}

const QVector<Group> &groups()
{
    return table();
}

// Replaces every row, so Group and Attribute pointers from earlier lookups must not be used
// afterwards.
void setGroups(const QVector<Group> &t)
{
    table() = t;
}

void resetGroups()
{
    table() = allGroups();
}

// Read and write numbers lead to the same row: 144 and 44 both find "quality_track".
const Group *groupForNumber(quint16 cmd)
{
    // Rows without a write command carry 0 there, so without this test 0 would find the first of
    // them.
    if (cmd == 0)
        return nullptr;
    for (const Group &g : groups()) {
        if (g.readNumber == cmd || g.writeNumber == cmd)
            return &g;
    }
    return nullptr;
}

// Returns 0 or 1 for a match and -1 for none. For a group with two instances the bare stem is no
// match: "input_limits_1" gives 1, "input_limits_" gives -1.
int instanceOf(const Group &g, const QString &tag)
{
    if (!g.twoInstances)
        return tag == g.element ? 0 : -1;
    if (tag == g.element + QLatin1Char('0'))
        return 0;
    return tag == g.element + QLatin1Char('1') ? 1 : -1;
}

const Group *groupForElement(const QString &tag)
{
    for (const Group &g : groups()) {
        if (instanceOf(g, tag) >= 0)
            return &g;
    }
    return nullptr;
}

// Gives the instance through the pointer, which may be null; it is left untouched when no row has
// the number.
const Group *groupForFormNumber(int number, int *instance)
{
    for (const Group &g : groups()) {
        int i = g.formNumbers.indexOf(number);
        // The second list is asked only when the first has no such number. Its positions mean the
        // same instances, so i can be used as it is.
        if (i < 0)
            i = g.moreFormNumbers.indexOf(number);
        if (i >= 0) {
            if (instance)
                *instance = i;
            return &g;
        }
    }
    return nullptr;
}

// Empty for an unknown tag, an unknown attribute or a field without a widget; the caller cannot
// tell these apart.
QString widgetFor(const QString &tag, const QString &attribute)
{
    const Group *g = groupForElement(tag);
    const Attribute *a = g ? g->field(attribute) : nullptr;
    return a ? g->widgetOf(*a, instanceOf(*g, tag)) : QString();
}

// Prefers the widget that shows a whole list, then the first field that has a widget: "phones"
// gives "managementTelList", while "period" gives "periodMinLine".
QString groupWidgetFor(const QString &tag)
{
    const Group *g = groupForElement(tag);
    if (!g)
        return QString();
    if (!g->listWidget.isEmpty())
        return g->listWidget;
    for (const Attribute &a : g->fields) {
        if (!a.widget.isEmpty())
            return g->widgetOf(a, instanceOf(*g, tag));
    }
    return QString();
}

namespace {
// Empty until setFieldNamer() is called; shownName() then falls back to the raw tag and attribute.
FieldNamer &fieldNamer()
{
    static FieldNamer namer;
    return namer;
}
} // namespace

void setFieldNamer(FieldNamer namer)
{
    fieldNamer() = std::move(namer);
}

QString shownName(const QString &tag, const QString &attribute)
{
    // Values from a file can name anything: keep a sentence readable.
    const QString own = attribute.isEmpty() ? tag.left(40) : tag.left(40) + QLatin1Char('.') + attribute.left(40);
    if (!fieldNamer())
        return own;
    const QString shown = fieldNamer()(tag, attribute);
    // A namer may answer with nothing for a name it does not know, and the shortened raw name is
    // used instead.
    return shown.isEmpty() ? own : shown;
}

QString quoted(const QString &text)
{
    return userText(QT_TRANSLATE_NOOP("MainWindow", "«%1»")).arg(text);
}

// An unknown attribute falls back to the group's separators. In "server_params", "port" gives ",:"
// while "ip" keeps the group's ",: ". An unknown tag gives an empty string.
QString separatorsOf(const QString &tag, const QString &attribute)
{
    const Group *g = groupForElement(tag);
    if (!g)
        return QString();
    const Attribute *a = g->field(attribute);
    return a ? a->separators : g->separators;
}

namespace {
// While this is unset, ruleBreach() leaves out the comparison with the offered choices.
ChoiceLister &choiceLister()
{
    static ChoiceLister lister;
    return lister;
}
} // namespace

void setChoiceLister(ChoiceLister lister)
{
    choiceLister() = std::move(lister);
}

namespace {
// Compiled once per pattern: a file or a read checks every value.
bool matchesWhole(const QString &pattern, const QString &value)
{
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    // The group around the pattern is needed for alternatives: without it "\\d+|-" would be
    // anchored on one side of each part only, and "12abc" would match. "\\z" rather than "$" also
    // refuses a line break at the end.
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(pattern)));
    return it->match(value).hasMatch();
}

QString notAllowed(const QString &tag, const Attribute &a, const QString &value)
{
    // Both texts go into one arg() call, so a "%2" inside a name taken from a file is not itself
    // replaced by the value.
    return userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» недопустимо: «%2»."))
        .arg(shownName(tag, a.name), value.left(40));
}

QString longerThan(const QString &tag, const Attribute &a, int characters)
{
    // The number is turned into text first so that the same two-text arg() fills both places at
    // once.
    return userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» длиннее %2 знаков."))
        .arg(shownName(tag, a.name), QString::number(characters));
}

// Takes off plain blanks only, so the callers run withPlainBlanks() first. Line breaks stay in the
// value for the patterns to judge, which trimmed() would not allow. A value of blanks alone comes
// back empty, as first then meets last.
QString withoutEndBlanks(const QString &value)
{
    int first = 0;
    int last = value.size();
    while (first < last && value.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && value.at(last - 1) == QLatin1Char(' '))
        --last;
    return value.mid(first, last - first);
}

// A whole number as text, and its value where it fits 64 bits.
bool isInteger(const QString &value, qint64 *n, bool *fits)
{
    *n = value.toLongLong(fits);
    // The result tells the shape and "fits" tells the size, so true with fits unset means a number
    // too long for 64 bits; both callers treat that as a breach. The pattern decides because
    // toLongLong() would also take "+5".
    return matchesWhole(QLatin1String(kInteger), value);
}

// An entry of a list the answer gives in full, past the places the row
// describes ("number_6"), keeps the rule of the list's entries.
bool listEntryLike(const Group &g, const QString &name, Attribute *entry)
{
    // Walks back over the digits at the end: "number_6" splits after seven characters into
    // "number_" and "6". A name with no digits at the end, or with nothing but digits, is no list
    // entry.
    int stemEnd = name.size();
    while (stemEnd > 0 && name.at(stemEnd - 1).isDigit())
        --stemEnd;
    if (!g.openEnded || stemEnd == name.size() || stemEnd == 0)
        return false;
    const QStringRef stem = name.leftRef(stemEnd);
    for (const Attribute &a : g.fields) {
        // The character after the stem must be a digit, so a field that merely begins with the
        // same letters is not taken. The rule is copied whole, and only the name is changed below.
        if (a.kind == Kind::List && a.name.startsWith(stem) && a.name.size() > stemEnd && a.name.at(stemEnd).isDigit())
            *entry = a;
    }
    entry->name = name;
    // The kind shows whether a field was copied, so the caller has to pass a fresh entry each
    // time.
    return entry->kind == Kind::List;
}

// Each value of the group judged by one rule, every reason said once.
QStringList breachesOf(const Group &g, const QString &tag, const QStringList &pairs, const QStringList &kept,
                       QString (*judge)(const QString &, const Attribute &, const QString &))
{
    // Names that are neither a field nor a further list entry are passed over, and so is a last
    // name without a value. The names in "kept" are not judged at all.
    QStringList out;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        Attribute entry;
        const Attribute *a = g.field(pairs.at(i));
        if (!a && listEntryLike(g, pairs.at(i), &entry))
            a = &entry;
        if (!a || kept.contains(a->name))
            continue;
        const QString why = judge(tag, *a, pairs.at(i + 1));
        if (!why.isEmpty() && !out.contains(why))
            out << why;
    }
    return out;
}
} // namespace

// Tabs and no-break spaces become plain blanks, so the patterns need to know only one kind.
// Carriage returns and line feeds stay: "12\n" still fails a digits pattern.
QString withPlainBlanks(const QString &value)
{
    QString plain = value;
    for (QChar &c : plain) {
        if (c.isSpace() && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return plain;
}

QStringList withPlainBlanks(const QStringList &values)
{
    QStringList plain;
    plain.reserve(values.size());
    for (const QString &v : values)
        plain << withPlainBlanks(v);
    return plain;
}

// True for an empty value too, but not for one holding a line break.
bool isBlankOnly(const QString &value)
{
    return withoutEndBlanks(withPlainBlanks(value)).isEmpty();
}

// Judges what may be kept from a read or a file. The length is measured with the outer blanks, the
// pattern and number tests without them, so " 500" passes as 500. A value of nothing but blanks is
// accepted for every field.
QString holdBreach(const QString &tag, const Attribute &a, const QString &given)
{
    const QString value = withPlainBlanks(given);
    if (value.size() > kLongestHeld)
        return longerThan(tag, a, kLongestHeld);
    // Blanks beside a comma are the answer's layout ("CHARGE=1, 500"): the
    // read keeps them and the command carries them back as they came.
    const QString bare = withoutEndBlanks(value);
    if (bare.isEmpty())
        return QString();
    if (!a.holds.isEmpty() && !matchesWhole(a.holds, bare))
        return notAllowed(tag, a, value);
    // Numbers, choices and flags are read into the form as 32-bit numbers;
    // texts and list entries (a phone number) are kept as text.
    const bool numeric = a.kind == Kind::Number || a.kind == Kind::Choice || a.kind == Kind::Flag;
    qint64 n = 0;
    bool fits = false;
    // Only values shaped like whole numbers are measured here: "2147483647" passes, "2147483648"
    // is refused, and a flag answered as "SD" is not touched by this test.
    if (numeric && isInteger(bare, &n, &fits) && (!fits || n > 2147483647LL || n < -2147483647LL))
        return notAllowed(tag, a, value);
    return QString();
}

QStringList holdBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept)
{
    const Group *g = groupForElement(tag);
    return g ? breachesOf(*g, tag, pairs, kept, &holdBreach) : QStringList();
}

// Tests run from the plainest reason to the most specific, and the first breach is the only one
// told. Outer blanks are not taken off here, so a typed " 5" fails a digits pattern although
// holdBreach() would accept it.
QString ruleBreach(const QString &tag, const Attribute &a, const QString &given)
{
    const QString value = withPlainBlanks(given);
    if (value.isEmpty()) {
        if (a.emptyAllowed)
            return QString();
        return userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» не может быть пустым."))
            .arg(shownName(tag, a.name));
    }
    // A maximum of 0 means no limit. "name" allows 10 characters, so the eleventh is a breach.
    if (a.maxLength > 0 && value.size() > a.maxLength)
        return longerThan(tag, a, a.maxLength);
    if (!a.pattern.isEmpty() && !matchesWhole(a.pattern, value))
        return notAllowed(tag, a, value);
    // Non-numbers the pattern lets through ("-": no sensor) have no range.
    qint64 n = 0;
    bool fits = false;
    // A number too long for 64 bits counts as out of range, since its converted value cannot be
    // compared.
    if (a.hasRange() && isInteger(value, &n, &fits) && (!fits || n < a.min || n > a.max))
        return userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» должно быть в диапазоне %2...%3."))
            .arg(shownName(tag, a.name), QString::number(a.min), QString::number(a.max));
    // What no value may hold may not be typed either.
    const QString unheld = holdBreach(tag, a, value);
    if (!unheld.isEmpty())
        return unheld;
    if (a.kind == Kind::Choice && choiceLister()) {
        const QStringList offered = choiceLister()(tag, a.name);
        // An empty offer means there is nothing to compare with, so the value passes. The
        // comparison is by text: "01" is not the offered "1".
        if (!offered.isEmpty() && !offered.contains(value))
            return userText(QT_TRANSLATE_NOOP("MainWindow", "Значения «%2» нет в списке «%1»."))
                .arg(shownName(tag, a.name), value.left(40));
    }
    return QString();
}

// The search goes on after a match, so of a name given twice the last value counts. The output is
// left as it was when the name is missing.
bool pairValue(const QStringList &pairs, const QString &name, QString *value)
{
    bool found = false;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs.at(i) == name) {
            *value = pairs.at(i + 1);
            found = true;
        }
    }
    return found;
}

QStringList valueBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept)
{
    const Group *g = groupForElement(tag);
    if (!g)
        return QStringList();
    // ruleBreach() has two overloads; the typed pointer picks the one that judges a single
    // attribute.
    QString (*byAttribute)(const QString &, const Attribute &, const QString &) = &ruleBreach;
    return breachesOf(*g, tag, pairs, kept, byAttribute);
}

QString orderBreach(const QString &tag, const QStringList &pairs, const QStringList &kept)
{
    const Group *g = groupForElement(tag);
    QString low, high;
    // Compares only when both values are present and not empty, and skips the pair only when both
    // are kept. Equal values pass: for "period", 60 and 60 are fine, while min 60 with max 30 is a
    // breach.
    if (g && !g->notAbove.isEmpty() && pairValue(pairs, g->notAbove, &low) && pairValue(pairs, g->notBelow, &high)
        && !(kept.contains(g->notAbove) && kept.contains(g->notBelow)) && !low.isEmpty() && !high.isEmpty()
        && low.toLongLong() > high.toLongLong())
        return userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» не может быть больше значения «%2»."))
            .arg(shownName(tag, g->notAbove), shownName(tag, g->notBelow));
    return QString();
}

QStringList ruleBreaches(const QString &tag, const QStringList &pairs, const QStringList &kept)
{
    QStringList out = valueBreaches(tag, pairs, kept);
    // The order is looked at only once each value has passed, because text that is no number would
    // convert to 0 and give a misleading comparison.
    if (out.isEmpty()) {
        const QString order = orderBreach(tag, pairs, kept);
        if (!order.isEmpty())
            out << order;
    }
    return out;
}

QString ruleBreach(const QString &tag, const QStringList &pairs, const QStringList &kept)
{
    // One reason per line, and an empty string when there is none.
    return ruleBreaches(tag, pairs, kept).join(QLatin1Char('\n'));
}

// The same finding as keptWhenMissing(), but with the names as the user sees them; code that needs
// the raw names calls that one.
QStringList missingAttributes(const QString &tag, const QStringList &pairs)
{
    QStringList out;
    for (const QString &name : keptWhenMissing(tag, pairs))
        out << shownName(tag, name);
    return out;
}

QStringList keptWhenMissing(const QString &tag, const QStringList &pairs)
{
    QStringList out;
    const Group *g = groupForElement(tag);
    if (!g)
        return out;
    QString value;
    for (const Attribute &a : g->fields) {
        // Only presence counts: a name given with an empty value is not missing. "period" with
        // just "min" yields "max", while "server_params" with "ip" and "port" yields nothing, as
        // its other fields are optional. List entries are optional by kind and do not appear. The
        // value itself is not used.
        if (!a.optional && !pairValue(pairs, a.name, &value))
            out << a.name;
    }
    return out;
}

// The rows built above have none of these tags, so they are recognised by name here instead of
// through the table.
bool isIdentification(const QString &tag)
{
    return tag == QLatin1String("fw_ver") || tag == QLatin1String("serial_number") || tag == QLatin1String("imei");
}

} // namespace ParameterTable
