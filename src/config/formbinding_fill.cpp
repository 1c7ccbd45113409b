// Configuration document -> widgets of the form pages.
#include "formbinding.h"

#include "config/configlog.h"
#include "config/parametertable.h"
#include "configdocument.h"
#include "configdocuments.h"
#include "platform/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDomNamedNodeMap>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <iterator>

namespace {

// Callers can't tell a real 0 from unreadable text: with the attribute missing, fillIndex picks
// entry 0 and fillFlag clears its box.
int intOf(const QString &text)
{
    return text.toInt();   // empty or not a number: 0
}

// A tracker may hold a name far longer than the header's column: the label
// shows what fits its own width, ending in "…". Laying out a label of
// hundreds of kilobytes would hold the window up, so only its start is measured.
QString headerText(const QLabel &label, const QString &text)
{
    const QFontMetrics metrics(label.font());
    // contentsRect() leaves out the frame but not QLabel's own margin, so the margin is taken off
    // on both sides.
    int width = label.contentsRect().width() - 2 * label.margin();
    if (width <= 0)
        width = 32 * metrics.averageCharWidth();   // outside a window: about 32 letters
    // With a width of 200 and letters 8 wide on average, shown is 25, so a text over 100
    // characters is measured by its first 100. Both qMax calls keep the division and the cut valid
    // for a tiny label or an odd font.
    const int shown = qMax(1, width / qMax(1, metrics.averageCharWidth()));
    // Four times the average count leaves room for narrow letters. The added "…" keeps the cut
    // visible even when the shortened start fits the width and elidedText returns it unchanged.
    const QString start = text.size() > 4 * shown ? text.left(4 * shown) + QChar(0x2026) : text;
    return metrics.elidedText(start, Qt::ElideRight, width);
}

// Keeps the header's name cut to the label's width when the strip gives the
// label another one (a language switch changes the captions beside it).
class HeaderFit : public QObject
{
public:
    // The label owns the filter, so both go together. The object name is how showHeaderName finds
    // the filter again instead of installing a second one.
    explicit HeaderFit(QLabel *label)
        : QObject(label)
    {
        setObjectName(QStringLiteral("headerFit"));
        label->installEventFilter(this);
    }
    // The name before it is cut to the width. Each new width is worked out from it, so a label
    // that grows shows more letters again.
    QString name;
    QString shown;   // what was put in; a label cleared or set since is left alone

    // shown is stored before setText, so a resize set off by the new text already finds label and
    // filter in agreement.
    void show(QLabel *label)
    {
        shown = headerText(*label, name);
        label->setText(shown);
    }
    // The filter is installed on the label alone, which is what makes the static_cast valid.
    // Returning false lets the label handle the event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QLabel *>(watched);
        // The text must still be the one put in here. The empty test is needed as well, since a
        // cleared label would otherwise match an empty shown.
        if (event->type() == QEvent::Resize && label->text() == shown && !shown.isEmpty())
            show(label);
        return false;
    }
};

void showHeaderName(QLabel *label, const QString &name)
{
    // HeaderFit has no Q_OBJECT macro, so findChild can't search for it by type: the name finds
    // the object and dynamic_cast confirms its class.
    auto *fit = dynamic_cast<HeaderFit *>(label->findChild<QObject *>(QStringLiteral("headerFit")));
    if (!fit)
        fit = new HeaderFit(label);
    fit->name = name.left(4096);   // more than any header shows
    // The strip's layout gives the label its width; a window not yet shown
    // has it laid out here.
    if (QWidget *strip = label->parentWidget()) {
        if (strip->layout())
            strip->layout()->activate();
    }
    fit->show(label);
}

// Marks the extra entry of the second digital input's combo box that mirrors
// the first input's mode; the user role stays free as for every mode entry.
constexpr int MirrorRole = Qt::UserRole + 100;

} // namespace

// Fills the widgets element by element, in the order of root's children. A null root fills nothing
// but still clears typingFrom and renews the pending marks.
void FormBinding::updateGui(const QDomNode &root)
{
    qCDebug(lcConfig) << "Start create or update GUI";
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        if (e.isNull())
            continue;
        qCDebug(lcConfig).noquote() << "TagName: " + e.tagName();
        fillElement(e);
    }
    typingFrom.clear();
    // The marks compare the two documents held by docs, not root, so one pass after the loop is
    // enough.
    markPending();
}

// Turns what a widget shows into a string that can be compared later. holdShown stores it right
// after a fill; a widget of a type not handled here gives only the "off:" prefix or nothing.
QString FormBinding::widgetState(const QWidget *w)
{
    // Turned off by the binding, a widget's value comes from elsewhere (a
    // protocol box follows the main one, the idle input is off).
    const QString off = QLatin1String(w->testAttribute(Qt::WA_ForceDisabled) ? "off:" : "");
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return off + l->text();
    // The index is taken rather than the caption, so a translated caption leaves the state the
    // same. No choice gives "-1".
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return off + QString::number(c->currentIndex());
    // sliderPosition() follows the handle during a drag even when tracking is off, while value()
    // would lag behind.
    if (auto *s = qobject_cast<const QAbstractSlider *>(w))
        return off + QString::number(s->sliderPosition());
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return off + QLatin1String(b->isChecked() ? "1" : "0");
    return off;
}

// Keeps, on each widget, the attribute's text beside the state the widget took from it. The text
// survives where the widget can't show it: a combo box given an index it lacks has state "-1" but
// still holds the number. Must run after the fill, or the state would be the earlier one.
void FormBinding::holdShown(const ParameterTable::Group &g, int instance, const QDomElement &e)
{
    for (const ParameterTable::Attribute &a : g.fields) {
        QWidget *w = a.widget.isEmpty() ? nullptr : widgets.value(g.widgetOf(a, instance));
        if (!w)
            continue;
        const bool held = e.hasAttribute(a.name);
        // An invalid QVariant removes a dynamic property, so a missing attribute differs from an
        // empty one, which is held as a valid empty string.
        w->setProperty(HeldValueProperty, held ? QVariant(e.attribute(a.name)) : QVariant());
        w->setProperty(HeldStateProperty, held ? QVariant(widgetState(w)) : QVariant());
    }
}

// Lets flagBreaches test values that are not in a document yet by shaping them into an element of
// a local one. Only the breach marks change; the held values stay. A name without a group does
// nothing.
void FormBinding::remarkBreaches(const QString &elementName, const QStringList &params)
{
    if (const ParameterTable::Group *g = ParameterTable::groupForElement(elementName)) {
        QDomDocument shaped;
        flagBreaches(*g, ParameterTable::instanceOf(*g, elementName),
                     createConfigElement(shaped, elementName, params));
    }
}

// Sets one of the three marks, or takes it off when text is empty, and rebuilds the tooltip from
// the marks left. The marks are independent: clearing the breach leaves a pending mark and its
// text in place.
void FormBinding::setMark(QWidget *w, const char *property, const QString &text)
{
    // The order here is the order of the lines in the tooltip.
    static const char *const marks[] = {BreachProperty, PendingProperty, NotReadProperty};
    const bool marked = std::any_of(std::begin(marks), std::end(marks),
                                    [w](const char *p) { return w->property(p).isValid(); });
    // Taking off a mark that isn't there stops here, so the widget's own tooltip is neither saved
    // nor rewritten.
    if (text.isEmpty() && !w->property(property).isValid())
        return;
    // The widget's own tooltip is saved only while no mark is on. Saving it at a second mark would
    // store the first mark's text, which would then stay after both are gone.
    if (!marked)
        w->setProperty(PlainToolTipProperty, w->toolTip());
    const bool had = w->property(property).isValid();
    w->setProperty(property, text.isEmpty() ? QVariant() : QVariant(text));
    // The style sheet marks the field by these properties; it reads them
    // only when the widget is polished.
    if (had != !text.isEmpty()) {
        // Done only when the mark appears or goes. A mark whose text merely changes looks the same
        // and needs just the new tooltip.
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
    QStringList tips;
    for (const char *p : marks) {
        if (w->property(p).isValid())
            tips << w->property(p).toString();
    }
    // With the last mark gone the saved tooltip comes back.
    w->setToolTip(tips.isEmpty() ? w->property(PlainToolTipProperty).toString() : tips.join(QLatin1Char('\n')));
}

// Compares the pending changes with the tracker's document, attribute by attribute. With 30 held
// and 60 pending the tooltip names 30; once the pending value is 30 again the mark goes.
void FormBinding::markPending()
{
    const QDomElement pendingRoot = docs->changesDoc()->documentElement();
    const QDomElement trackerRoot = docs->trackerDoc().documentElement();
    auto child = [](const QDomElement &root, const QString &tag) {
        return root.isNull() ? QDomElement() : root.firstChildElement(tag);
    };
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        // A group with two instances has a tag and a set of widgets for each, so both are looked
        // up by the instance number.
        for (int instance = 0; instance < (g.twoInstances ? 2 : 1); ++instance) {
            const QString tag = g.tag(instance);
            const QDomElement pending = child(pendingRoot, tag);
            const QDomElement held = child(trackerRoot, tag);
            for (const ParameterTable::Attribute &a : g.fields) {
                QWidget *w = a.widget.isEmpty() ? nullptr : widgets.value(g.widgetOf(a, instance));
                if (!w)
                    continue;
                // A value a file's group left out is not changed: it goes as shown.
                const bool given = pending.hasAttribute(a.name) || a.optional;
                // Empty when the attribute is missing. For an optional one that counts as a
                // change: if the tracker holds 5 and the pending element leaves it out, the field
                // is marked.
                const QString value = pending.attribute(a.name);
                // The value ends up in a tooltip, so it goes through maskedAttributeValue first
                // and is then cut to 40 characters.
                auto masked = [&a](const QString &v) { return maskedAttributeValue(a.name, v).left(40); };
                QString text;
                if (pending.isNull() || !given)
                    text.clear();
                else if (held.isNull())   // no tracker read yet
                    text = QCoreApplication::translate("MainWindow", "Ещё не записано в терминал");
                else if (held.attribute(a.name) != value)   // typed, chosen or opened
                    text = QCoreApplication::translate("MainWindow", "Ещё не записано, терминал хранит «%1»")
                               .arg(masked(held.attribute(a.name)));
                // Called with an empty text too, which takes off a mark left by an earlier pass.
                setMark(w, PendingProperty, text);
            }
            if (!g.listWidget.isEmpty())
                markPendingList(g, pending, held);
        }
    }
}

void FormBinding::fillText(const QString &lineName, const QString &value)
{
    QLineEdit *l = line(lineName);
    if (!l)
        return;
    // The form's length limit is for typing: a longer value from the tracker
    // or a file is shown whole, or an edit would write it back cut.
    QVariant typed = l->property(TypedLengthProperty);
    // The form's limit is saved at the first fill only. Later calls would read a limit already
    // widened by a long value.
    if (!typed.isValid()) {
        typed = l->maxLength();
        l->setProperty(TypedLengthProperty, typed);
    }
    // The limit comes before the text, because setText cuts to the current one. With a form limit
    // of 20, a value of 35 characters raises it to 35 and a later value of 10 brings it back to
    // 20.
    l->setMaxLength(qMax(typed.toInt(), value.size()));
    l->setText(value);
}

// Only 0 and 1 move the box; another number, such as 2, leaves it as it was. Empty or unreadable
// text counts as 0 and clears it.
void FormBinding::fillFlag(const QString &checkName, const QString &value)
{
    QAbstractButton *box = find<QAbstractButton>(checkName);
    if (!box)
        return;
    const int v = intOf(value);
    if (v == 0)
        box->setChecked(false);
    else if (v == 1)
        box->setChecked(true);
}

// An index outside the list, negative or too large, leaves the combo box with no entry chosen.
void FormBinding::fillIndex(const QString &comboName, const QString &value)
{
    if (QComboBox *c = combo(comboName))
        c->setCurrentIndex(intOf(value));
}

// The slider limits the number to its own range, so the position may differ from the text;
// holdShown keeps both.
void FormBinding::fillSlider(const QString &sliderName, const QString &value)
{
    if (QSlider *s = find<QSlider>(sliderName))
        s->setValue(intOf(value));
}

// The order matters: the widgets are filled first, since holdShown records the state the fill
// left. Groups with ownFill and tags without a group go to fillOwn, and a tag without a group ends
// there, with no marks and no held values.
void FormBinding::fillElement(const QDomElement &e)
{
    const QString tag = e.tagName();
    const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
    if (g && !g->ownFill)
        fillGroup(*g, ParameterTable::instanceOf(*g, tag), e);
    else
        fillOwn(e);
    if (g) {
        flagBreaches(*g, ParameterTable::instanceOf(*g, tag), e);
        holdShown(*g, ParameterTable::instanceOf(*g, tag), e);
        settleNotRead(*g, ParameterTable::instanceOf(*g, tag), e);
    }
}

// Each widget of a regular group shows its attribute by what it is: a line
// its text, a check box the flag, a list the entry, a slider the position.
void FormBinding::fillGroup(const ParameterTable::Group &g, int instance, const QDomElement &e)
{
    for (const ParameterTable::Attribute &a : g.fields) {
        if (a.widget.isEmpty())
            continue;
        const QString name = g.widgetOf(a, instance);
        // A missing attribute gives an empty string and is still filled in: a line is emptied, a
        // box is cleared, a list goes to entry 0.
        const QString value = e.attribute(a.name);
        // A null widget fails all four casts below, so an attribute without its widget on the form
        // is passed over.
        QWidget *w = widget(name);
        if (qobject_cast<QLineEdit *>(w))
            fillText(name, value);
        else if (qobject_cast<QAbstractButton *>(w))
            fillFlag(name, value);
        else if (qobject_cast<QComboBox *>(w))
            fillIndex(name, value);
        else if (qobject_cast<QSlider *>(w))
            fillSlider(name, value);
    }
}

// A value that breaks its attribute's rule is shown as it is and marked, so
// the user sees what the tracker or the file holds.
void FormBinding::flagBreaches(const ParameterTable::Group &g, int instance, const QDomElement &e)
{
    const QString tag = g.tag(instance);
    for (const ParameterTable::Attribute &a : g.fields) {
        QWidget *w = a.widget.isEmpty() ? nullptr : widgets.value(g.widgetOf(a, instance));
        if (!w)
            continue;
        // A missing attribute is not a breach. The order of two numbers is tested only when the
        // first keeps its own rule, so a field carries one message at a time.
        QString breach = e.hasAttribute(a.name) ? ParameterTable::ruleBreach(tag, a, e.attribute(a.name)) : QString();
        // Two numbers out of their order: the first one carries the mark.
        if (breach.isEmpty() && a.name == g.notAbove && e.hasAttribute(g.notBelow))
            breach = ParameterTable::ruleBreach(tag, {a.name, e.attribute(a.name), g.notBelow, e.attribute(g.notBelow)});
        const QVariant shown = w->property(BreachProperty);
        // Nothing to mark and nothing to take off. This also keeps the log to values that break a
        // rule or have just stopped breaking it.
        if (breach.isEmpty() && !shown.isValid())
            continue;
        setMark(w, BreachProperty, breach);
        if (breach.isEmpty())
            qCDebug(lcConfig).noquote() << "Value of" << tag << a.name << "keeps its rule again";
        else
            qCWarning(lcConfig).noquote() << "Value shown breaks its rule:" << breach;
    }
}

void FormBinding::fillOwn(const QDomElement &e)
{
    const QString tag = e.tagName();
    // A missing attribute reads as an empty string, so the branches below can't tell it from an
    // empty one.
    auto a = [&e](const char *name) { return e.attribute(QLatin1String(name)); };
    if (tag == QLatin1String("device_name")) {
        fillText(QStringLiteral("nameLine"), a("name"));
        // The name field keeps the whole name; the header shows what fits.
        if (QLabel *header = find<QLabel>(QStringLiteral("deviceName_lbl"))) {
            fillPlainLabel(header, QString());
            showHeaderName(header, a("name"));
        }
    } else if (tag == QLatin1String("server_params")) {
        fillServers(e);
    } else if (tag == QLatin1String("gprs_settings_0") || tag == QLatin1String("gprs_settings_1")) {
        // The last character of the tag is the number fillOperator builds its widget names from:
        // "gprs_settings_1" gives 1.
        fillOperator(e, tag.right(1).toInt());
    } else if (tag == QLatin1String("phones")) {
        // The state is set before refreshPhoneList is called. Places count from 0 here, because
        // this element starts at number_0; the white and dial lists pass 1.
        phoneState(PhoneList::Management).numbers = numberList(e);
        phoneState(PhoneList::Management).heldPlaces = numberPlaces(e, 0);
        refreshPhoneList(PhoneList::Management);
    } else if (tag == QLatin1String("lls_adreses")) {
        fillFuelSensors(e);
    } else if (tag == QLatin1String("pstatic")) {
        fillPstatic(e);
    } else if (tag == QLatin1String("pin0") || tag == QLatin1String("pin1")) {
        fillPin(e);
    } else if (tag == QLatin1String("serial_number")) {
        fillPlainLabel(find<QLabel>(QStringLiteral("snLabel")), a("param"));
    } else if (tag == QLatin1String("in_static")) {
        fillInStatic(e);
    } else if (tag == QLatin1String("inputs_mode")) {
        fillInputModes(e);
    } else if (tag == QLatin1String("protocol")) {
        fillProtocols(e);
    } else if (tag == QLatin1String("rs485") || tag == QLatin1String("rs232")) {
        fillSerialBus(e);
    } else if (tag == QLatin1String("can_log_settings")) {
        fillCanLog(e);
    } else if (tag == QLatin1String("statusMask")) {
        // These two values go to members only; this branch fills no widget.
        eventMask = parseHexMask(a("param"));
        prioMask = parseHexMask(a("priority"));
    } else if (tag == QLatin1String("rings_param")) {
        fillRings(e);
    } else if (tag == QLatin1String("white_list") || tag == QLatin1String("dial_list")) {
        fillCallList(e);
    } else if (tag == QLatin1String("rfid")) {
        fillRfid(e);
    } else if (tag == QLatin1String("odometr")) {
        // Only "1" checks the box; any other text, or a missing attribute, clears it.
        if (QCheckBox *box = check(QStringLiteral("odometrCheckBox")))
            box->setChecked(a("param") == QLatin1String("1"));
    } else if (tag == QLatin1String("storge_settings")) {
        // Only trackers with a memory card offer a choice (the profile enables it).
        QComboBox *storage = combo(QStringLiteral("storgeComboBox"));
        if (storage && storage->isEnabled())
            storage->setCurrentIndex(intOf(a("param")));
    }
}

// The state is given as a word. Anything but SET or CLEAR, a missing status included, leaves the
// box as it was.
void FormBinding::fillPin(const QDomElement &e)
{
    QCheckBox *box = check(e.tagName() == QLatin1String("pin0") ? QStringLiteral("usePin0CheckBox")
                                                                : QStringLiteral("usePin1CheckBox"));
    const QString status = e.attribute(QStringLiteral("status"));
    if (box && status == QLatin1String("SET"))
        box->setChecked(true);
    else if (box && status == QLatin1String("CLEAR"))
        box->setChecked(false);
}

// Widget and attribute names are built from the tag: "rs485" gives rs485ComboBox, rs485_mode,
// rs485SpeedComboBox and rs485_speed. Renaming a widget on the form breaks the link without a
// compile error.
void FormBinding::fillSerialBus(const QDomElement &e)
{
    const QString tag = e.tagName();
    fillIndex(tag + QStringLiteral("ComboBox"), e.attribute(tag + QStringLiteral("_mode")));
    if (QComboBox *speed = combo(tag + QStringLiteral("SpeedComboBox"))) {
        const QString given = e.attribute(tag + QStringLiteral("_speed"));
        // The speed is matched by its caption, not by an index as the mode is, so the entries must
        // read exactly as the attribute does. A missing speed leaves the choice alone unless the
        // list has an empty entry.
        const int i = speed->findText(given, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A speed the list lacks selects none, as a mode outside it does.
        if (i >= 0 || !given.isEmpty())
            speed->setCurrentIndex(i);
    }
}

void FormBinding::fillRings(const QDomElement &e)
{
    fillIndex(QStringLiteral("autoAnswerComboBox"), e.attribute(QStringLiteral("auto_answer")));
    fillSlider(QStringLiteral("ringVolumeSlider"), e.attribute(QStringLiteral("ring_vol")));
    if (QComboBox *melody = combo(QStringLiteral("melodyComboBox"))) {
        // Melodies count from 1; any other number (from a file or the
        // tracker, up to the extremes of int) selects none.
        const int number = intOf(e.attribute(QStringLiteral("ring_melody")));
        // With 5 melodies, 3 selects index 2, while 0 and 6 select none. The range is tested
        // before 1 is subtracted, so the subtraction can't overflow.
        melody->setCurrentIndex(number >= 1 && number <= melody->count() ? number - 1 : -1);
    }
}

void FormBinding::fillCallList(const QDomElement &e)
{
    // Each list has its own test for this text. When it is missing, both boxes end up checked.
    const QString enabled = e.attribute(QStringLiteral("enabled"));
    if (e.tagName() == QLatin1String("white_list")) {
        phoneState(PhoneList::White).numbers = numberList(e);
        phoneState(PhoneList::White).heldPlaces = numberPlaces(e, 1);
        // The box reads "accept calls from any number": checked means the list is off.
        if (QCheckBox *box = check(QStringLiteral("enableWhiteList")))
            box->setChecked(enabled != QLatin1String("1"));
        refreshPhoneList(PhoneList::White);
    } else {
        phoneState(PhoneList::Dial).numbers = numberList(e);
        phoneState(PhoneList::Dial).heldPlaces = numberPlaces(e, 1);
        // This box reads straight, unlike the white list's: any value but "0" checks it.
        if (QCheckBox *box = check(QStringLiteral("enableDialList")))
            box->setChecked(enabled != QLatin1String("0"));
        refreshPhoneList(PhoneList::Dial);
    }
}

void FormBinding::fillServers(const QDomElement &e)
{
    static const char *const comboNames[3] = {"mainGpsServiceComboBox", "altGpsServicecomboBox",
                                              "thirdGpsServicecomboBox"};
    // The three arrays run in parallel: index s names the combo box, the host and the port of the
    // same server.
    static const char *const hostAttrs[3] = {"ip", "dn", "third_ip"};
    static const char *const portAttrs[3] = {"port", "dn_port", "third_port"};
    for (int s = 0; s < 3; ++s) {
        const QString host = e.attribute(QLatin1String(hostAttrs[s]));
        const QString port = e.attribute(QLatin1String(portAttrs[s]));
        QComboBox *c = combo(QLatin1String(comboNames[s]));
        if (!c)
            continue;
        // Kept when no known server matches. The match must cover both host and port, so a known
        // host with another port still counts as custom.
        int found = c->count() - 1;   // the custom entry
        // Searched from the end, so of two equal servers the later one is chosen. The index is
        // used for the combo box as it is, so its entries must stand in the order of gpsServers.
        for (int i = gpsServers.size() - 1; i >= 0; --i) {
            if (gpsServers.at(i).ip == host && gpsServers.at(i).port == port) {
                found = i;
                break;
            }
        }
        c->setCurrentIndex(found);
    }
    // The lines are filled after the combo boxes, so the document's own text is what stays if a
    // choice writes to them.
    fillText(QStringLiteral("host0_ip_line"), e.attribute(QStringLiteral("ip")));
    fillText(QStringLiteral("port0_line"), e.attribute(QStringLiteral("port")));
    fillText(QStringLiteral("url_line"), e.attribute(QStringLiteral("dn")));
    fillText(QStringLiteral("url_port_line"), e.attribute(QStringLiteral("dn_port")));
    fillText(QStringLiteral("url_line_3"), e.attribute(QStringLiteral("third_ip")));
    fillText(QStringLiteral("url_port_line_3"), e.attribute(QStringLiteral("third_port")));
}

void FormBinding::fillOperator(const QDomElement &e, int sim)
{
    // Part of each widget name: SIM 1 uses provider1Box, gprs1_apn_line, gprs1_login_line and
    // gprs1_pass_line.
    const QString n = QString::number(sim);
    const QString apn = e.attribute(QStringLiteral("apn"));
    if (QComboBox *c = combo(QStringLiteral("provider") + n + QStringLiteral("Box"))) {
        // The last entry stands when no provider has this access point. Only the APN is compared,
        // not login or password, and the first match wins.
        int found = c->count() - 1;
        for (int i = 0; i < providers.size(); ++i) {
            if (providers.at(i).apn == apn) {
                found = i;
                break;
            }
        }
        c->setCurrentIndex(found);
    }
    fillText(QStringLiteral("gprs") + n + QStringLiteral("_apn_line"), apn);
    fillText(QStringLiteral("gprs") + n + QStringLiteral("_login_line"), e.attribute(QStringLiteral("user")));
    fillText(QStringLiteral("gprs") + n + QStringLiteral("_pass_line"), e.attribute(QStringLiteral("pass")));
}

QStringList FormBinding::numberList(const QDomElement &e) const
{
    // Counts every attribute, so "phones" (from number_0) and the white and
    // dial lists (from number_1, after "enabled") are both covered.
    QStringList numbers;
    // For a white list with "enabled", number_1 and number_2 the count is 3, so the loop tries
    // number_0, which is missing, and then reads both numbers.
    const int count = e.attributes().count();
    for (int i = 0; i < count; ++i) {
        const QString number = e.attribute(QStringLiteral("number_") + QString::number(i));
        // Empty places are dropped, so a position in this list is not the number's place in the
        // element; numberPlaces keeps that.
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

// Like numberList but with the gaps kept, so index 0 stands for number_<first>. With first 1,
// "enabled", number_1 = A and number_3 = C, the result is A, an empty string, C.
QStringList FormBinding::numberPlaces(const QDomElement &e, int first)
{
    QStringList places;
    const int count = e.attributes().count();
    for (int i = first; i < first + count; ++i) {
        const QString name = QStringLiteral("number_") + QString::number(i);
        if (e.hasAttribute(name)) {
            // Fills the places skipped since the last number found. Nothing is added after the
            // last one, so the list ends with an attribute that is present.
            while (places.size() < i - first)
                places << QString();
            places << e.attribute(name);
        }
    }
    return places;
}

void FormBinding::fillFuelSensors(const QDomElement &e)
{
    QComboBox *sources[2] = {combo(QStringLiteral("fls1Source")), combo(QStringLiteral("fls2Source"))};
    for (int i = 0; i < 7; ++i) {
        if (QLineEdit *l = find<QLineEdit>(QStringLiteral("lls_adr") + QString::number(i), false))
            l->clear();
    }
    // Emptied before the entries are added again, or a second fill would list each sensor twice.
    for (QComboBox *c : sources) {
        if (c)
            c->clear();
    }
    // A dash in the first address stands for the whole element: the lines and both source lists
    // stay empty and the menu row is hidden.
    if (e.attribute(QStringLiteral("lls_adr0")) == QLatin1String("-")) {
        setMenuRowHidden(8, true);
        return;
    }
    for (QComboBox *c : sources) {
        // The blank entry comes first in both lists, and its data of -1 can't be taken for a
        // sensor number, which runs from 0 to 6.
        if (c)
            c->addItem(QString(), -1);
    }
    for (int i = 0; i < 7; ++i) {
        const QString name = QStringLiteral("lls_adr") + QString::number(i);
        QLineEdit *l = find<QLineEdit>(name, false);
        const QString address = e.attribute(name);
        if (!l || address.isEmpty())
            continue;
        l->setText(address);
        const QString text = QCoreApplication::translate("MainWindow", "LLS") + QString::number(i)
                             + QCoreApplication::translate("MainWindow", " (адр: ") + address + QLatin1Char(')');
        // The entry's data is the sensor number, not its position. With only addresses 0 and 3
        // given, the entries at positions 1 and 2 carry 0 and 3, so a reader must use the data.
        for (QComboBox *c : sources) {
            if (c)
                c->addItem(text, i);
        }
    }
    setMenuRowHidden(8, SettingsStore::tankCalibrationDisabled());
}

void FormBinding::fillPstatic(const QDomElement &e)
{
    const QString param = e.attribute(QStringLiteral("param"));
    QCheckBox *box = check(QStringLiteral("pstatic_checkBox"));
    // This text comes in place of a number, so it is tested before intOf, which would read it as 0
    // and take it for "off".
    if (param == QLatin1String("Not supported.")) {
        if (box)
            box->hide();
        return;
    }
    const int v = intOf(param);
    if (v != 0 && v != 1)
        return;
    if (box)
        box->setChecked(v == 1);
    // The two fields can be edited only while the box is checked; their values are not touched
    // here.
    setEnabled(QStringLiteral("accSens_line"), v == 1);
    setEnabled(QStringLiteral("accDelay_line"), v == 1);
}

void FormBinding::fillInStatic(const QDomElement &e)
{
    const QString param = e.attribute(QStringLiteral("param"));
    // Only "-1" means off. A missing attribute counts as on and then selects input 0.
    const bool on = param != QLatin1String("-1");
    if (QCheckBox *box = check(QStringLiteral("inStaticCheckBox")))
        box->setChecked(on);
    setEnabled(QStringLiteral("inStaticInputComboBox"), on);
    setEnabled(QStringLiteral("inStaticModeComboBox"), on);
    // When off, both combo boxes keep their last choice, only disabled, as -1 is not an entry to
    // show.
    if (on) {
        fillIndex(QStringLiteral("inStaticInputComboBox"), param);
        fillIndex(QStringLiteral("inStaticModeComboBox"), e.attribute(QStringLiteral("log_level")));
    }
}

void FormBinding::removeMirrorEntries(QComboBox *box) const
{
    // Removing the current entry would announce a new choice. The blocker puts back the earlier
    // state at the end, so a box that setMirror left blocked stays blocked.
    const QSignalBlocker blocker(box);
    // Runs from the end, so that a removal does not shift the entries still to be looked at.
    for (int i = box->count() - 1; i >= 0; --i) {
        if (box->itemData(i, MirrorRole).toBool())
            box->removeItem(i);
    }
}

// Adds a copy of the first input's current entry and selects it. Entries of an earlier mirror must
// be removed first, or they pile up. The box is left disabled with its signals blocked, until
// fillInputModes finds a mode that needs no mirror.
void FormBinding::setMirror(QComboBox *dIn1, const QComboBox *dIn0) const
{
    dIn1->setEnabled(false);
    dIn1->blockSignals(true);
    dIn1->addItem(dIn0 ? dIn0->currentText() : QString());
    const int mirror = dIn1->count() - 1;
    // The mark by which removeMirrorEntries tells this entry from the real modes.
    dIn1->setItemData(mirror, true, MirrorRole);
    if (dIn0) {
        // The copy follows a change of language like its original.
        for (int role : {SourceTextRole, SourceContextRole})
            dIn1->setItemData(mirror, dIn0->currentData(role), role);
    }
    dIn1->setCurrentIndex(dIn1->count() - 1);
}

void FormBinding::fillInputModes(const QDomElement &e)
{
    static const char *const lines[4] = {"in0Log0Line", "in0Log1Line", "in1Log0Line", "in1Log1Line"};
    // All four start disabled, then each pair is enabled again unless its analog input has mode 2.
    // A missing mode reads as 0 and leaves the pair enabled.
    for (const char *name : lines)
        setEnabled(QLatin1String(name), false);
    if (intOf(e.attribute(QStringLiteral("aIn0"))) != 2) {
        setEnabled(QStringLiteral("in0Log0Line"), true);
        setEnabled(QStringLiteral("in0Log1Line"), true);
    }
    if (intOf(e.attribute(QStringLiteral("aIn1"))) != 2) {
        setEnabled(QStringLiteral("in1Log0Line"), true);
        setEnabled(QStringLiteral("in1Log1Line"), true);
    }

    QComboBox *dIn1 = combo(QStringLiteral("dIn1comboBox"));
    // A mirror entry left by an earlier fill or edit goes first, so that the
    // entry chosen below is the one that stays current.
    if (dIn1)
        removeMirrorEntries(dIn1);

    // Ties an attribute to its combo box and to the map from mode code to a pair. The pair's first
    // number is the entry to select; the second is read below for dIn0 only.
    struct Input
    {
        const char *attribute;
        const char *comboName;
        const InputModeMap *modes;
    };
    const Input inputs[4] = {{"aIn0", "aIn0comboBox", &modesAIn0},
                             {"aIn1", "aIn1comboBox", &modesAIn1},
                             {"dIn0", "dIn0comboBox", &modesDIn0},
                             {"dIn1", "dIn1comboBox", &modesDIn1}};
    for (const Input &in : inputs) {
        const QString given = e.attribute(QLatin1String(in.attribute));
        // A missing mode reads as 0: it selects the entry for 0 if the map has one, otherwise the
        // combo box keeps its choice.
        const int code = intOf(given);
        QComboBox *c = combo(QLatin1String(in.comboName));
        // A mode the profile does not list selects none, rather than leave
        // the entry of an earlier fill looking like the tracker's.
        if (c && in.modes->contains(code))
            c->setCurrentIndex(in.modes->value(code).first);
        else if (c && !given.isEmpty() && !in.modes->isEmpty())
            c->setCurrentIndex(-1);
    }

    if (!dIn1)
        return;
    // A second number other than 0 makes the second digital input follow the first. A code the map
    // lacks gives the pair 0, 0, so the inputs stay independent.
    const int n = modesDIn0.value(intOf(e.attribute(QStringLiteral("dIn0"))), qMakePair(0, 0)).second;
    if (n != 0) {
        QComboBox *dIn0 = combo(QStringLiteral("dIn0comboBox"));
        // Comes after the loop, because the copy takes the caption dIn0 shows by now. It also
        // replaces the entry the loop chose for dIn1.
        setMirror(dIn1, dIn0);
    } else {
        // Undoes what setMirror left behind: the disabled box and the blocked signals.
        dIn1->setEnabled(true);
        dIn1->blockSignals(false);
    }
}

void FormBinding::fillProtocols(const QDomElement &e)
{
    // Entries are found by the code in their user data, not by position or caption. The first
    // match wins; -1 selects none.
    auto findData = [](QComboBox *c, const QString &data) {
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemData(i, Qt::UserRole).toString() == data)
                return i;
        }
        return -1;
    };
    const QString mainCode = e.attribute(QStringLiteral("main"));
    if (QComboBox *c = combo(QStringLiteral("mainServProtoComboBox")))
        c->setCurrentIndex(findData(c, mainCode));
    static const char *const others[2][2] = {{"alt", "altServProtoComboBox"},
                                             {"third", "thirdServProtoComboBox"}};
    for (const auto &other : others) {
        QComboBox *c = combo(QLatin1String(other[1]));
        if (!c)
            continue;
        const QString code = e.attribute(QLatin1String(other[0]));
        // An empty code means the server follows the main one: the box is disabled and shows the
        // main protocol. With main "2", alt empty and third "1", the alt box shows 2 disabled and
        // the third shows 1 enabled.
        c->setEnabled(!code.isEmpty());
        c->setCurrentIndex(findData(c, code.isEmpty() ? mainCode : code));
    }
}

void FormBinding::fillCanLog(const QDomElement &e)
{
    QCheckBox *poll = check(QStringLiteral("pollCanLogcheckBox"));
    // Any mode but "1", a missing one included, clears the poll box and leaves the parameter boxes
    // as they were.
    if (e.attribute(QStringLiteral("mode")) != QLatin1String("1")) {
        if (poll)
            poll->setChecked(false);
        return;
    }
    if (poll)
        poll->setChecked(true);
    const quint32 mask = parseHexMask(e.attribute(QStringLiteral("params")));
    for (int i = 0; i < 32; ++i) {
        const QString name = QStringLiteral("can") + QString::number(i) + QStringLiteral("_checkBox");
        // Bit i belongs to the box can<i>_checkBox: a mask of 5 checks can0 and can2 and clears
        // the others present. The unsigned 1u keeps the shift valid for bit 31.
        if (QCheckBox *box = find<QCheckBox>(name, false))
            box->setChecked(mask & (1u << i));
    }
}

void FormBinding::fillRfid(const QDomElement &e)
{
    // A dash in the first address empties all four lines. Otherwise each line takes its own
    // attribute, and a missing one empties just that line.
    const bool none = e.attribute(QStringLiteral("rfid_adr0")) == QLatin1String("-");
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("rfid_adr") + QString::number(i);
        if (QLineEdit *l = find<QLineEdit>(name, false))
            l->setText(none ? QString() : e.attribute(name));
    }
}
