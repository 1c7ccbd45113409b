// Widgets of one parameter group -> its element in the pending changes and
// the full configuration.
#include "formbinding.h"

#include "config/configlog.h"
#include "configdocument.h"
#include "configdocuments.h"
#include "parametertable.h"
#include "platform/textsafety.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QDebug>
#include <QLineEdit>
#include <QSignalMapper>
#include <QSlider>

namespace {

// CR, LF and NUL would split or cut the tracker command built from a value,
// the other control characters reach the tracker as commands of their own,
// and a lone surrogate cannot be sent at all.
bool stripControls(QString &text)
{
    if (TextSafety::isCommandSafe(text))
        return false;
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (!c.isSurrogate() && TextSafety::isCommandSafe(QString(c))) {
            kept += c;
        }
    }
    text = kept;
    return true;
}

enum class Signal { TextEdited, EditingFinished, Clicked, IndexChanged, Toggled, ValueChanged };

// Widgets that edit a group without showing one of its attributes: the
// check box that turns it on, the boxes behind a mask.
struct WiringRow
{
    const char *element;
    Signal signal;
    std::initializer_list<const char *> widgets;
};

// The signal that tells a widget of that class was edited.
Signal editSignal(const QWidget *w, ParameterTable::Capture capture)
{
    if (qobject_cast<const QLineEdit *>(w))
        return capture == ParameterTable::Capture::Typed ? Signal::TextEdited : Signal::EditingFinished;
    if (qobject_cast<const QComboBox *>(w))
        return Signal::IndexChanged;
    if (qobject_cast<const QAbstractSlider *>(w))
        return Signal::ValueChanged;
    return Signal::Clicked;
}

} // namespace

void FormBinding::connectConfigWidgets()
{
    const WiringRow rows[] = {
        {"in_static", Signal::Toggled, {"inStaticCheckBox"}},
        {"can_log_settings", Signal::Clicked,
         {"can0_checkBox",  "can1_checkBox",  "can2_checkBox",  "can3_checkBox",  "can4_checkBox",
          "can5_checkBox",  "can6_checkBox",  "can8_checkBox",  "can9_checkBox",  "can10_checkBox",
          "can11_checkBox", "can12_checkBox", "can13_checkBox", "can14_checkBox", "can15_checkBox",
          "can16_checkBox", "can17_checkBox", "can18_checkBox", "can19_checkBox", "can20_checkBox"}},
    };
    for (const WiringRow &row : rows) {
        const ParameterTable::Group *g = ParameterTable::groupForElement(QLatin1String(row.element));
        if (!g || g->formNumbers.isEmpty())
            continue;
        for (const char *name : row.widgets)
            wire(g->formNumbers.first(), int(row.signal), QLatin1String(name));
    }
    wireGroups();
}

void FormBinding::wireGroups()
{
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        if (g.capture == ParameterTable::Capture::Off)
            continue;
        for (int instance = 0; instance < g.formNumbers.size(); ++instance) {
            for (const ParameterTable::Attribute &a : g.fields) {
                if (a.widget.isEmpty())
                    continue;
                const QString name = g.widgetOf(a, instance);
                // A line recorded at each key: its edit begins at its first key
                // (noted before the key is captured) and ends where the person leaves it.
                auto *l = qobject_cast<QLineEdit *>(widgets.value(name));
                if (l && g.capture == ParameterTable::Capture::Typed) {
                    const QString tag = g.tag(instance);
                    connect(l, &QLineEdit::textEdited, this, [this, tag, l] { typedInto(tag, l); });
                    connect(l, &QLineEdit::editingFinished, this, [this, tag] { endTyping(tag); });
                }
                wire(g.formNumbers.at(instance), int(editSignal(widgets.value(name), g.capture)), name);
            }
        }
    }
}

void FormBinding::wire(int group, int signalKind, const QString &name)
{
    const Signal signal = Signal(signalKind);
    QWidget *w = widget(name);
    if (!w)
        return;
    auto map = qOverload<>(&QSignalMapper::map);
    bool ok = false;
    switch (signal) {
    case Signal::TextEdited:
    case Signal::EditingFinished:
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            ok = signal == Signal::TextEdited ? bool(connect(l, &QLineEdit::textEdited, mapper, map))
                                              : bool(connect(l, &QLineEdit::editingFinished, mapper, map));
        }
        break;
    case Signal::Clicked:
    case Signal::Toggled:
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            ok = signal == Signal::Clicked ? bool(connect(b, &QAbstractButton::clicked, mapper, map))
                                           : bool(connect(b, &QAbstractButton::toggled, mapper, map));
        }
        break;
    case Signal::IndexChanged:
        if (auto *c = qobject_cast<QComboBox *>(w))
            ok = connect(c, qOverload<int>(&QComboBox::currentIndexChanged), mapper, map);
        break;
    case Signal::ValueChanged:
        if (auto *s = qobject_cast<QAbstractSlider *>(w))
            ok = connect(s, &QAbstractSlider::valueChanged, mapper, map);
        break;
    }
    if (!ok) {
        missing.append(name);
        qCWarning(lcConfig).noquote() << "Widget" << name << "has not the expected class";
        return;
    }
    mapper->setMapping(w, group);
}

// ---------------------------------------------------------------------------

QString FormBinding::lineText(const QString &name)
{
    QLineEdit *l = line(name);
    if (!l)
        return QString();
    // A pasted no-break space or tab is a blank like any other, judged as one.
    const QString typed = l->text();
    QString text = ParameterTable::withPlainBlanks(typed);
    if (stripControls(text))
        inputStripped = true;
    if (text != typed)
        l->setText(text);
    return text;
}

void FormBinding::setLine(const QString &name, const QString &text)
{
    if (QLineEdit *l = line(name))
        l->setText(text);
}

QString FormBinding::flag(const QString &checkName) const
{
    QAbstractButton *b = find<QAbstractButton>(checkName);
    return QLatin1String(b && b->isChecked() ? "1" : "0");
}

QString FormBinding::index(const QString &comboName) const
{
    QComboBox *c = combo(comboName);
    return QString::number(c ? c->currentIndex() : -1);
}

QString FormBinding::position(const QString &sliderName) const
{
    QAbstractSlider *s = find<QAbstractSlider>(sliderName);
    return QString::number(s ? s->sliderPosition() : 0);
}

void FormBinding::record(const QString &elementName, QStringList params)
{
    if (!keepChosen(elementName, params))
        return;
    keepHeld(elementName, params);
    // Values that do not come from a line (lists, combo entries) are cleaned here.
    params = ParameterTable::withPlainBlanks(params);
    for (QString &value : params) {
        if (stripControls(value))
            inputStripped = true;
    }
    if (inputStripped) {
        inputStripped = false;
        inputWarning(QCoreApplication::translate("MainWindow",
                "Управляющие символы (перевод строки, возврат каретки, нулевой символ и другие) "
                        "недопустимы в значениях и удалены."));
    }
    // Tabbing through a group's lines changes nothing.
    if (unchanged(elementName, params)) {
        remarkBreaches(elementName, params);
        return;
    }
    // Kept out of the pending changes rather than written as something else.
    // A value as the tracker holds it is not judged: the person did not change
    // it, and it goes back as it was beside the one that was changed.
    QString unwritable = unwritableValue(elementName, params);
    bool valueRefused = !unwritablePiece(elementName, params).isEmpty();
    if (unwritable.isEmpty()) {
        QDomDocument shaped;
        const QDomElement known = docs->configDoc()->documentElement().firstChildElement(elementName);
        const QStringList kept = heldAttributes(createConfigElement(shaped, elementName, params), known);
        unwritable = ParameterTable::valueBreaches(elementName, params, kept).join(QLatin1Char('\n'));
        valueRefused = !unwritable.isEmpty();
        if (!valueRefused)
            unwritable = ParameterTable::orderBreach(elementName, params, kept);
    }
    if (!unwritable.isEmpty()) {
        // A value typed out of its rule, or one its command cannot carry,
        // gives way, before the box, to what a save or a write would take. A group only unfinished across its
        // fields (an address still without its port, min above max, a gap in
        // a list) keeps what is typed, so the person can finish it.
        // Address lines record on every keystroke: say it once, not at each
        // key, until the group can be written again. What those keys
        // recorded before is given up with the refused value.
        if (typingFrom.contains(elementName)) {
            const TypingStart start = typingFrom.value(elementName);
            docs->restoreElement(elementName, start.known, start.pending);
        }
        if (valueRefused && showHeld(elementName))
            shownUnwritable.remove(elementName);
        else
            remarkBreaches(elementName, params);
        if (shownUnwritable.value(elementName) != unwritable) {
            shownUnwritable.insert(elementName, unwritable);
            qCWarning(lcConfig).noquote() << "Change not recorded: " << elementName << unwritable;
            inputWarning(unwritable + QLatin1Char('\n')
                         + QCoreApplication::translate("MainWindow", "Изменение не сохранено."));
        }
        return;
    }
    shownUnwritable.remove(elementName);
    replaceElement(elementName, params);
    remarkBreaches(elementName, params);
}

// A widget a fill left as it was gives the value held, exactly: a choice
// outside its list, a number beyond a slider's end, a flag neither 0 nor 1
// are shown as near as the widget can, and would otherwise be rewritten when
// a value beside them is edited. Edited once, the widget gives what it shows.
void FormBinding::keepHeld(const QString &elementName, QStringList &params)
{
    const ParameterTable::Group *g = ParameterTable::groupForElement(elementName);
    if (!g)
        return;
    const int instance = ParameterTable::instanceOf(*g, elementName);
    const QDomElement known = docs->configDoc()->documentElement().firstChildElement(elementName);
    const QDomElement pending = docs->changesDoc()->documentElement().firstChildElement(elementName);
    for (const ParameterTable::Attribute &a : g->fields) {
        QWidget *w = a.widget.isEmpty() ? nullptr : widgets.value(g->widgetOf(a, instance));
        if (!w || !w->property(HeldStateProperty).isValid())
            continue;
        const QString held = w->property(HeldValueProperty).toString();
        // Only while the documents still hold it (not after a clearing or another tracker's read).
        const bool stillHeld = (known.hasAttribute(a.name) && known.attribute(a.name) == held)
                               || (pending.hasAttribute(a.name) && pending.attribute(a.name) == held);
        if (!stillHeld || w->property(HeldStateProperty).toString() != widgetState(w)) {
            w->setProperty(HeldValueProperty, QVariant());
            w->setProperty(HeldStateProperty, QVariant());
            continue;
        }
        bool given = false;
        for (int i = 0; i + 1 < params.size(); i += 2) {
            if (params.at(i) == a.name) {
                params[i + 1] = held;
                given = true;
            }
        }
        if (!given)
            params << a.name << held;
    }
}

// Called at each key, before the key's capture: the first key in a line
// notes the group as it stands.
void FormBinding::typedInto(const QString &elementName, const QLineEdit *line)
{
    const auto started = typingFrom.constFind(elementName);
    if (started != typingFrom.cend() && started->line == line)
        return;
    auto copy = [&elementName](QDomDocument *doc) {
        const QDomElement e = doc->documentElement().firstChildElement(elementName);
        return e.isNull() ? QDomElement() : e.cloneNode(true).toElement();
    };
    typingFrom.insert(elementName, {copy(docs->configDoc()), copy(docs->changesDoc()), line});
}

// After a refused edit the group's widgets show the value held: the pending
// one, else the tracker's (or the file's); nothing held, they stay as typed.
bool FormBinding::showHeld(const QString &elementName)
{
    const QDomElement known = docs->configDoc()->documentElement().firstChildElement(elementName);
    const QDomElement pending = docs->changesDoc()->documentElement().firstChildElement(elementName);
    if (known.isNull() && pending.isNull())
        return false;
    QDomElement held = (known.isNull() ? pending : known).cloneNode(true).toElement();
    if (!known.isNull() && !pending.isNull()) {
        const QDomNamedNodeMap attributes = pending.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr a = attributes.item(i).toAttr();
            held.setAttribute(a.name(), a.value());
        }
    }
    const bool blocked = mapper->signalsBlocked();
    mapper->blockSignals(true);
    fillElement(held);
    mapper->blockSignals(blocked);
    markPending();
    return true;
}

// Whether the configuration already holds these values for the group (an
// attribute the capture does not name counts as empty); a group pending as
// shown is recorded again, so it moves to the end.
bool FormBinding::unchanged(const QString &elementName, const QStringList &params)
{
    const QDomElement known = docs->configDoc()->documentElement().firstChildElement(elementName);
    if (known.isNull())
        return false;
    // A group still waiting to be written beside what the tracker holds (a
    // write it refused, read again) keeps waiting when its lines are passed.
    const QDomElement pending = docs->changesDoc()->documentElement().firstChildElement(elementName);
    if (!pending.isNull() && attributePairs(pending) == attributePairs(known))
        return false;
    QStringList names;
    for (int i = 0; i + 1 < params.size(); i += 2) {
        if (known.attribute(params.at(i)) != params.at(i + 1))
            return false;
        names << params.at(i);
    }
    const QDomNamedNodeMap attributes = known.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (!names.contains(a.name()) && !a.value().isEmpty())
            return false;
    }
    return true;
}

void FormBinding::changeConfig(int numberParam)
{
    inputStripped = false;
    // A number no row names records nothing; a number shared by both
    // instances (the two roaming boxes) records both.
    if (const ParameterTable::Group *g = ParameterTable::groupForFormNumber(numberParam)) {
        for (int instance = 0; instance < g->formNumbers.size(); ++instance) {
            if (g->formNumbers.at(instance) == numberParam || g->moreFormNumbers.value(instance) == numberParam)
                captureInstance(*g, instance);
        }
    }
    setEnabled(QStringLiteral("saveFileButton"), true);
}

void FormBinding::captureRow(const QString &tag)
{
    inputStripped = false;
    if (const ParameterTable::Group *g = ParameterTable::groupForElement(tag))
        captureInstance(*g, ParameterTable::instanceOf(*g, tag));
    setEnabled(QStringLiteral("saveFileButton"), true);
}

void FormBinding::captureInstance(const ParameterTable::Group &g, int instance)
{
    if (!g.ownCapture)
        captureGroup(g, instance);
    else if (const OwnCapture own = ownCaptureOf(g.element))
        (this->*own)(g, instance);
}

// Each widget of a regular group gives its attribute by what it is, as it
// stands: a value out of its range is refused by its rule, never corrected.
void FormBinding::captureGroup(const ParameterTable::Group &g, int instance)
{
    QStringList params;
    for (const ParameterTable::Attribute &a : g.fields) {
        if (a.widget.isEmpty())
            continue;
        const QString name = g.widgetOf(a, instance);
        QWidget *w = widget(name);
        QString value;
        if (qobject_cast<QLineEdit *>(w)) {
            value = lineText(name);
        } else if (qobject_cast<QAbstractButton *>(w)) {
            value = flag(name);
        } else if (qobject_cast<QComboBox *>(w)) {
            value = index(name);
        } else if (qobject_cast<QAbstractSlider *>(w)) {
            value = position(name);
        }
        params << a.name << value;
    }
    record(g.tag(instance), params);
}

FormBinding::OwnCapture FormBinding::ownCaptureOf(const QString &element)
{
    static const QHash<QString, OwnCapture> captures{
        {QStringLiteral("phones"), &FormBinding::captureNumbers},
        {QStringLiteral("white_list"), &FormBinding::captureNumbers},
        {QStringLiteral("dial_list"), &FormBinding::captureNumbers},
        {QStringLiteral("server_params"), &FormBinding::captureServers},
        {QStringLiteral("period"), &FormBinding::capturePeriod},
        {QStringLiteral("pstatic"), &FormBinding::capturePstatic},
        {QStringLiteral("lls_adreses"), &FormBinding::captureAddresses},
        {QStringLiteral("rfid"), &FormBinding::captureAddresses},
        {QStringLiteral("inputs_mode"), &FormBinding::captureInputModes},
        {QStringLiteral("in_static"), &FormBinding::captureInStatic},
        {QStringLiteral("protocol"), &FormBinding::captureProtocols},
        {QStringLiteral("rs485"), &FormBinding::captureBus},
        {QStringLiteral("rs232"), &FormBinding::captureBus},
        {QStringLiteral("can_log_settings"), &FormBinding::captureCanLog},
        {QStringLiteral("statusMask"), &FormBinding::captureStatusMask},
        {QStringLiteral("rings_param"), &FormBinding::captureRings}};
    return captures.value(element);
}

void FormBinding::capturePstatic(const ParameterTable::Group &g, int)
{
    const QString on = flag(QStringLiteral("pstatic_checkBox"));
    setEnabled(QStringLiteral("accSens_line"), on == QLatin1String("1"));
    setEnabled(QStringLiteral("accDelay_line"), on == QLatin1String("1"));
    record(g.element, {QStringLiteral("param"), on});
}

// The masks come from the status word dialog, not from a widget.
void FormBinding::captureStatusMask(const ParameterTable::Group &g, int)
{
    QStringList params{QStringLiteral("param"), hexMask(eventMask)};
    if (prioMask != 0)
        params << QStringLiteral("priority") << hexMask(prioMask);
    record(g.element, params);
}

void FormBinding::captureBus(const ParameterTable::Group &g, int)
{
    const QString &bus = g.element;
    QComboBox *speed = combo(bus + QStringLiteral("SpeedComboBox"));
    record(bus, {bus + QStringLiteral("_mode"), index(bus + QStringLiteral("ComboBox")), bus + QStringLiteral("_speed"),
                 speed ? speed->currentText() : QString()});
}

void FormBinding::captureRings(const ParameterTable::Group &g, int)
{
    QComboBox *melody = combo(QStringLiteral("melodyComboBox"));
    record(g.element,
           {QStringLiteral("auto_answer"), index(QStringLiteral("autoAnswerComboBox")), QStringLiteral("ring_vol"),
            position(QStringLiteral("ringVolumeSlider")), QStringLiteral("ring_melody"),
            QString::number((melody ? melody->currentIndex() : -1) + 1)});
}

void FormBinding::captureServers(const ParameterTable::Group &g, int)
{
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    const QString host = lineText(s("host0_ip_line"));
    const QString port = lineText(s("port0_line"));
    const QString altHost = lineText(s("url_line"));
    const QString altPort = lineText(s("url_port_line"));
    const QString thirdHost = lineText(s("url_line_3"));
    const QString thirdPort = lineText(s("url_port_line_3"));

    QStringList params{s("ip"), host, s("port"), port};
    const bool altComplete = !altHost.isEmpty() && !altPort.isEmpty();
    if (altComplete) {
        params << s("dn") << altHost << s("dn_port") << altPort;
        if (!thirdHost.isEmpty() && !thirdPort.isEmpty())
            params << s("third_ip") << thirdHost << s("third_port") << thirdPort;
    } else if (!thirdHost.isEmpty()) {
        inputWarning(QCoreApplication::translate("MainWindow",
                "Вначале необходимо задать настройки альтернотивного сервера!") + QLatin1Char('\n')
                     + QCoreApplication::translate("MainWindow",
                             "В противном случае настройки дополнительного сервера записаны не будут!"));
        params << s("third_ip") << QString() << s("third_port") << QString();
    }

    const QString same = QCoreApplication::translate("MainWindow",
            "Задание одинаковых серверов ни к чему хорошему не приведет!");
    if (!host.isEmpty() && !altHost.isEmpty() && host == altHost && port == altPort)
        inputWarning(same);
    if (!host.isEmpty() && !thirdHost.isEmpty() && thirdHost == host && thirdPort == port)
        inputWarning(same);
    if (!thirdHost.isEmpty() && !altHost.isEmpty() && altHost == thirdHost && altPort == thirdPort)
        inputWarning(same);
    if (host.isEmpty() && (!altHost.isEmpty() || !thirdHost.isEmpty()))
        inputWarning(QCoreApplication::translate("MainWindow",
                "Необходимо задать настройки основного сервера, иначе настройки остальных записаны "
                        "не будут!"));
    record(g.element, params);
}

// Ranges and the order of the two periods are the row's rules.
void FormBinding::capturePeriod(const ParameterTable::Group &g, int)
{
    record(g.element, {QStringLiteral("min"), lineText(QStringLiteral("periodMinLine")),
                       QStringLiteral("max"), lineText(QStringLiteral("periodMaxLine"))});
}

// The addresses as typed; their range is the row's rule. No address at all is "-".
void FormBinding::captureAddresses(const ParameterTable::Group &g, int instance)
{
    QStringList params;
    bool allEmpty = true;
    for (const ParameterTable::Attribute &a : g.fields) {
        const QString text = lineText(g.widgetOf(a, instance));
        allEmpty = allEmpty && text.isEmpty();
        params << a.name << text;
    }
    if (allEmpty && !g.fields.isEmpty())
        params = QStringList{g.fields.first().name, QStringLiteral("-")};
    record(g.tag(instance), params);
}

void FormBinding::appendModeCodes(QStringList &params, const QString &attribute, const InputModeMap &modes,
                                  int currentIndex) const
{
    if (modes.isEmpty())
        return;
    const int last = modes.lastKey();
    for (int code = 0; code <= last; ++code) {
        if (modes.contains(code) && modes.value(code).first == currentIndex)
            params << attribute << QString::number(code);
    }
}

void FormBinding::captureInputModes(const ParameterTable::Group &g, int)
{
    qCDebug(lcConfig) << "Inpust mode changed";
    static const char *const lines[4] = {"in0Log0Line", "in0Log1Line", "in1Log0Line", "in1Log1Line"};
    for (const char *name : lines)
        setEnabled(QLatin1String(name), false);
    QComboBox *aIn0 = combo(QStringLiteral("aIn0comboBox"));
    QComboBox *aIn1 = combo(QStringLiteral("aIn1comboBox"));
    QComboBox *dIn0 = combo(QStringLiteral("dIn0comboBox"));
    QComboBox *dIn1 = combo(QStringLiteral("dIn1comboBox"));
    const int aIn0Index = aIn0 ? aIn0->currentIndex() : -1;
    const int aIn1Index = aIn1 ? aIn1->currentIndex() : -1;
    const int dIn0Index = dIn0 ? dIn0->currentIndex() : -1;
    qCDebug(lcConfig).noquote() << "aIN0: " + QString::number(aIn0Index);
    qCDebug(lcConfig).noquote() << "aIN1: " + QString::number(aIn1Index);
    qCDebug(lcConfig).noquote() << "dIN0: " + QString::number(dIn0Index);
    qCDebug(lcConfig).noquote() << "dIN1: " + QString::number(dIn1 ? dIn1->currentIndex() : -1);
    if (aIn0Index != 1) {
        setEnabled(QStringLiteral("in0Log0Line"), true);
        setEnabled(QStringLiteral("in0Log1Line"), true);
    }
    if (aIn1Index != 1) {
        setEnabled(QStringLiteral("in1Log0Line"), true);
        setEnabled(QStringLiteral("in1Log1Line"), true);
    }

    QStringList params;
    appendModeCodes(params, QStringLiteral("aIn0"), modesAIn0, aIn0Index);
    appendModeCodes(params, QStringLiteral("aIn1"), modesAIn1, aIn1Index);
    if (!modesDIn0.isEmpty()) {
        const int last = modesDIn0.lastKey();
        for (int code = 0; code <= last; ++code) {
            if (!modesDIn0.contains(code) || modesDIn0.value(code).first != dIn0Index)
                continue;
            params << QStringLiteral("dIn0") << QString::number(code);
            if (!dIn1)
                continue;
            if (modesDIn0.value(code).second == 0) {
                if (!dIn1->isEnabled()) {
                    dIn1->setEnabled(true);
                    dIn1->setCurrentIndex(0);
                    removeMirrorEntries(dIn1);
                    dIn1->blockSignals(false);
                }
            } else {
                // The mode takes both digital inputs: the second one shows it, locked.
                removeMirrorEntries(dIn1);
                setMirror(dIn1, dIn0);
                params << QStringLiteral("dIn1") << QString::number(code);
            }
        }
    }
    if (dIn1 && dIn1->isEnabled())
        appendModeCodes(params, QStringLiteral("dIn1"), modesDIn1, dIn1->currentIndex());
    record(g.element, params);
}

// Both limits of the input as typed; the ceiling and their order are the row's rules.


void FormBinding::captureInStatic(const ParameterTable::Group &g, int)
{
    const bool on = flag(QStringLiteral("inStaticCheckBox")) == QLatin1String("1");
    setEnabled(QStringLiteral("inStaticInputComboBox"), on);
    setEnabled(QStringLiteral("inStaticModeComboBox"), on);
    record(g.element,
           {QStringLiteral("param"), on ? index(QStringLiteral("inStaticInputComboBox")) : QStringLiteral("-1"),
            QStringLiteral("log_level"), index(QStringLiteral("inStaticModeComboBox"))});
}

void FormBinding::captureProtocols(const ParameterTable::Group &g, int)
{
    QComboBox *mainBox = combo(QStringLiteral("mainServProtoComboBox"));
    const QString mainCode = mainBox ? mainBox->currentData(Qt::UserRole).toString() : QString();
    QStringList params{QStringLiteral("main"), mainCode};
    for (const char *other : {"alt", "third"}) {
        QComboBox *c = combo(QLatin1String(other) + QStringLiteral("ServProtoComboBox"));
        QString code;
        if (c && c->isEnabled()) {
            code = c->currentData(Qt::UserRole).toString();
        } else if (c) {
            int found = -1;
            for (int i = 0; i < c->count() && found < 0; ++i) {
                if (c->itemData(i, Qt::UserRole).toString() == mainCode)
                    found = i;
            }
            c->setCurrentIndex(found);
        }
        params << QLatin1String(other) << code;
    }
    record(g.element, params);
}

void FormBinding::captureCanLog(const ParameterTable::Group &g, int)
{
    // Bits the form has no box for (7, 21 to 31) stay as held.
    const QDomElement known = docs->configDoc()->documentElement().firstChildElement(g.element);
    quint32 mask = parseHexMask(known.attribute(QStringLiteral("params")));
    for (int i = 0; i < 32; ++i) {
        const QString name = QStringLiteral("can") + QString::number(i) + QStringLiteral("_checkBox");
        QCheckBox *box = find<QCheckBox>(name, false);
        if (box && box->isChecked())
            mask |= 1u << i;
        else if (box)
            mask &= ~(1u << i);
    }
    record(g.element, {QStringLiteral("mode"), flag(QStringLiteral("pollCanLogcheckBox")),
                       QStringLiteral("params"), hexMask(mask)});
}

void FormBinding::captureNumbers(const ParameterTable::Group &g, int)
{
    const PhoneList list = g.element == QLatin1String("phones")       ? PhoneList::Management
                           : g.element == QLatin1String("white_list") ? PhoneList::White
                                                                      : PhoneList::Dial;
    QStringList &numbers = phoneState(list).numbers;
    bool cleaned = false;
    for (QString &n : numbers)
        cleaned = stripControls(n) || cleaned;
    if (cleaned) {
        inputStripped = true;
        refreshPhoneList(list);
    }
    QStringList params;
    int suffix = 0;
    if (list == PhoneList::Management) {
        // phones: number_0, number_1, ...
    } else {
        suffix = 1;
        if (list == PhoneList::White) {
            // "Accept calls from any number" checked means the white list is off.
            params << QStringLiteral("enabled")
                   << QLatin1String(flag(QStringLiteral("enableWhiteList")) == QLatin1String("1") ? "0" : "1");
        } else {
            params << QStringLiteral("enabled") << flag(QStringLiteral("enableDialList"));
        }
    }
    // A list as the fill left it keeps its places: an unused place between
    // numbers stays where the tracker has it, rather than the numbers move up.
    QStringList shown = phoneState(list).heldPlaces;
    shown.removeAll(QString());
    const QStringList places = !cleaned && shown == numbers ? phoneState(list).heldPlaces : numbers;
    for (const QString &n : places)
        params << QStringLiteral("number_") + QString::number(suffix++) << n;
    record(g.element, params);
}
