#pragma once
#include "presets.h"

#include <QDomElement>
#include <QDomNode>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ConfigDocuments;
class DB_Worker;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QModelIndex;
class QSignalMapper;
class QSlider;
class QWidget;
namespace ParameterTable {
struct Group;
}

// Tracker mode code of an input -> (position of its entry in the input's combo
// box, second number from the catalogue; non-zero for a mode that takes both
// digital inputs).
using InputModeMap = QMap<int, QPair<int, int>>;

// Binds the main form's configuration pages to the configuration documents:
// fills the widgets from a configuration, turns every edit into a pending
// change of its parameter group (1..47), adapts the pages to the connected
// firmware, copies server and operator presets into their lines and keeps
// the phone number lists. Widgets are found by object name, as the device
// catalogue names them, so a form without some page simply skips it.
class FormBinding : public QObject
{
    Q_OBJECT
public:
    enum class PhoneList { Management, Event, White, Dial };

    // The form's widget of that object name, from the index made once at
    // construction; null when the form has none.
    QWidget *namedWidget(const QString &name) const { return widgets.value(name); }
    // Adds `root` and its widgets to the index: parts of the form that are not
    // (yet) inside the window, such as pages the window puts in later.
    void indexWidgets(QWidget *root);

    // Hands a number the user entered back to the list; call at most once.
    using NumberDelivery = std::function<void(const QString &number)>;
    // Asks the user for a number (empty `current` for a new one) and calls
    // `deliver` when a valid number was entered; never when cancelled.
    using NumberPrompt = std::function<void(const QString &current, NumberDelivery deliver)>;
    // Newest firmware version of the local store for a model ("0.0.0" when none).
    using LocalFirmwareLookup = std::function<QString(const QString &devId)>;

    FormBinding(QWidget *window, DB_Worker *db, ConfigDocuments *docs,
                QObject *parent = nullptr);
    ~FormBinding() override;

    // The values a choice may take as the form offers them now (the entries
    // of its combo box, the mode codes behind them); empty when it offers none.
    QStringList choicesFor(const QString &tag, const QString &attribute) const;

    // --- construction steps (once, after setupUi) ---------------------------
    // Reads the server and operator presets, fills the five preset combo boxes
    // (each ending in "Другой") and connects their activated(int).
    // Fills the preset combos from the catalogue; `iconFor` makes a preset's
    // icon from its picture file (an ordinary icon when none is given).
    using IconLoader = std::function<QIcon(const QString &file)>;
    void loadPresets(const IconLoader &iconFor = {});
    // Maps every configuration widget to its group number on paramMapper().
    void connectConfigWidgets();
    // Row clicks select a number, double clicks edit it, in all four lists.
    void connectPhoneLists();

    // --- edit capture gate ---------------------------------------------------
    QSignalMapper *paramMapper() const { return mapper; }
    void setCaptureBlocked(bool blocked);   // blocks the mapper's signals
    bool captureBlocked() const;

    // --- form filling ---------------------------------------------------------
    void updateGui(const QDomNode &root);
    // The groups a read could not get: their fields are marked as holding no
    // value of the tracker's until a fill gives the group again.
    void markNotRead(const QStringList &tags);

    // --- edit capture ----------------------------------------------------------
    // Captures the group behind a form group number, as its row says.
    void changeConfig(int numberParam);
    // Captures one group instance by its tag ("gprs_settings_1"), for edits
    // made by a dialog, a preset or a list rather than a widget of the row.
    void captureRow(const QString &tag);
    // Whether the binding keeps a named capture for the element of a row.
    static bool hasOwnCapture(const QString &element) { return ownCaptureOf(element) != nullptr; }
    // Records one changed group in both documents; enables the write button
    // when the device is ready.
    void replaceElement(const QString &elementName, const QStringList &params);

    // --- firmware profile ---------------------------------------------------
    // Returns whether the catalogue knows the firmware.
    bool setCurrentFwVer(const QString &fwVer, const QString &opt, const QString &devID,
                         const QString &devIdByName);
    void setLocalFirmwareLookup(LocalFirmwareLookup lookup) { localFirmware = std::move(lookup); }
    // Empties every list the firmware profile fills, for the next tracker's.
    void clearFirmwareProfile();

    // --- presets ---------------------------------------------------------------
    void setGprsData0(int providerIndex);
    void setGprsData1(int providerIndex);
    void setGpsServer0(int serverIndex);
    void setGpsServer1(int serverIndex);
    void setGpsServer2(int serverIndex);

    // --- phone lists -------------------------------------------------------------
    void setNumberPrompt(NumberPrompt prompt) { numberPrompt = std::move(prompt); }
    // Convenience for a blocking prompt: an empty answer means cancelled.
    void setBlockingNumberPrompt(std::function<QString(const QString &current)> prompt);
    void phoneRowClicked(PhoneList list, const QModelIndex &index);
    void addPhoneNumber(PhoneList list);      // Add button: limit check, then the prompt
    void phoneNumberAdded(PhoneList list, const QString &telNum);
    void editPhoneNumber(PhoneList list);     // Edit button or double click
    void phoneNumberEdited(PhoneList list, const QString &telNum);
    void deletePhoneNumber(PhoneList list);   // Delete button: asks first
    void refreshPhoneList(PhoneList list);

    QStringList phoneNumbers(PhoneList list) const;
    void setPhoneNumbers(PhoneList list, const QStringList &numbers);   // no refresh, no record
    QString currentPhoneNumber(PhoneList list) const;

    // --- state read and set by the window -------------------------------------
    const QList<GPS_CONFIG> &gpsServerList() const { return gpsServers; }
    const QList<GPRS_CONFIG> &providerList() const { return providers; }
    const InputModeMap &aIn0Modes() const { return modesAIn0; }
    const InputModeMap &aIn1Modes() const { return modesAIn1; }
    const InputModeMap &dIn0Modes() const { return modesDIn0; }
    const InputModeMap &dIn1Modes() const { return modesDIn1; }
    bool fwSupported() const { return firmwareSupported; }
    QString currentFwVersion() const { return fwVersion; }
    QString devId() const { return deviceId; }
    QString devModelName() const { return modelName; }
    quint32 statusBitMask() const { return bitMask; }
    quint32 statusMask() const { return eventMask; }
    quint32 priorityMask() const { return prioMask; }
    void setStatusMask(quint32 mask) { eventMask = mask; }
    void setPriorityMask(quint32 mask) { prioMask = mask; }
    bool deviceReady() const { return ready; }
    void setDeviceReady(bool isReady) { ready = isReady; }

    // Gives the combo entries that came from the catalogue or from this class
    // their text in the language now installed (after a change of language).
    void retranslateItems();

    // Object names looked up but not found in the form (or of another class).
    QStringList missingWidgets() const { return missing; }

    // Hex mask form of the documents: "0x" + lower-case digits, "0x0" for zero.
    static QString hexMask(quint32 value);
    // "0x"-prefixed or bare hexadecimal text; 0 when empty or not hexadecimal.
    static quint32 parseHexMask(const QString &text);

signals:
    void firmwareProfileApplied(bool supported);
    // The I/O page is supported: the window (re)joins its analog-input request.
    void analogInputPollAvailable();
    // The firmware profile is done: the window starts the update check.
    void startUpdaterRequested();
    void phoneNumbersChanged(FormBinding::PhoneList list);

private:
    // lookup
    QWidget *widget(const QString &name, bool required = true) const;
    template<typename T>
    T *find(const QString &name, bool required = true) const
    {
        return qobject_cast<T *>(widget(name, required));
    }
    QLineEdit *line(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    QCheckBox *check(const QString &name) const;
    void setEnabled(const QString &name, bool enabled) const;
    // A row of the page menu shown or hidden (the menu is a list of pages).
    void setMenuRowHidden(int row, bool hidden) const;
    QString mw(const char *text) const;   // the main window's translation
    // Appends an entry whose text is `source` translated in `context` and
    // remembers the source, so that retranslateItems() can translate it again.
    static void addTranslatedItem(QComboBox *box, const char *context, const QString &source,
                                  const QVariant &data = QVariant());
    static void addCatalogueItems(QComboBox *box, const QStringList &items);
    // Item data roles of such entries: the source text and its context.
    static constexpr int SourceTextRole = Qt::UserRole + 101;
    static constexpr int SourceContextRole = Qt::UserRole + 102;
    void inputWarning(const QString &text);

    // fill
    void fillElement(const QDomElement &e);
    void fillGroup(const ParameterTable::Group &g, int instance, const QDomElement &e);
    void fillOwn(const QDomElement &e);
    void flagBreaches(const ParameterTable::Group &g, int instance, const QDomElement &e);
    // Marks each value still waiting to be written where the tracker holds
    // another (or nothing known): at once when typed, chosen or opened, and
    // after a read, which keeps such values shown (what the next write sends)
    // with the tracker's in the tool tip.
    void markPending();
    // A list's numbers pending where the tracker holds others: the list is
    // marked as a field is, and each number the tracker does not hold there.
    void markPendingList(const ParameterTable::Group &g, const QDomElement &pending, const QDomElement &held);
    void markListRows(const QString &listName);
    // A fill gives the fields of the group it holds: they are read (or
    // chosen) now; a field it lacks stays not read, noted as it now shows.
    void settleNotRead(const ParameterTable::Group &g, int instance, const QDomElement &e);
    // A group not read keeps of an edit only the fields the person changed:
    // the others hold nothing of the tracker's and are never written or saved.
    // False when no field is left to record.
    bool keepChosen(const QString &elementName, QStringList &params) const;
    QStringList groupWidgets(const ParameterTable::Group &g, int instance) const;
    void setMark(QWidget *w, const char *property, const QString &text);
    // Widget properties: the length limit for typing, the rule a shown value
    // breaks, and the tool tip the widget had before it was flagged.
    static constexpr const char *TypedLengthProperty = "typedMaxLength";
    static constexpr const char *BreachProperty = "ruleBreach";
    static constexpr const char *PendingProperty = "pendingValue";
    static constexpr const char *NotReadProperty = "notRead";
    // A not-read field's state when it was marked: changed since, it is the person's.
    static constexpr const char *NotReadStateProperty = "notReadState";
    // A list's numbers the tracker does not hold, as the last marking found them.
    static constexpr const char *PendingRowsProperty = "pendingRows";
    static constexpr const char *PlainToolTipProperty = "plainToolTip";
    // What a fill showed in a widget: the value held and the widget's state
    // right after (a combo's entry, a slider's position). A widget still in
    // that state gives the value held, not what it can show of it.
    static constexpr const char *HeldValueProperty = "heldValue";
    static constexpr const char *HeldStateProperty = "heldState";
    static QString widgetState(const QWidget *w);
    void holdShown(const ParameterTable::Group &g, int instance, const QDomElement &e);
    void keepHeld(const QString &elementName, QStringList &params);
    void fillText(const QString &lineName, const QString &value);
    void fillFlag(const QString &checkName, const QString &value);
    void fillIndex(const QString &comboName, const QString &value);
    void fillSlider(const QString &sliderName, const QString &value);
    void fillServers(const QDomElement &e);
    void fillOperator(const QDomElement &e, int sim);
    QStringList numberList(const QDomElement &e) const;
    static QStringList numberPlaces(const QDomElement &e, int first);
    void fillFuelSensors(const QDomElement &e);
    void fillPstatic(const QDomElement &e);
    void fillInStatic(const QDomElement &e);
    void fillInputModes(const QDomElement &e);
    void fillProtocols(const QDomElement &e);
    void fillCanLog(const QDomElement &e);
    void fillRfid(const QDomElement &e);
    void fillPin(const QDomElement &e);
    void fillSerialBus(const QDomElement &e);
    void fillRings(const QDomElement &e);
    void fillCallList(const QDomElement &e);
    void fillPlainLabel(QLabel *label, const QString &text);

    // capture
    QString lineText(const QString &name);   // strips CR, LF, NUL from the line
    QString flag(const QString &checkName) const;
    QString index(const QString &comboName) const;
    QString position(const QString &sliderName) const;
    void setLine(const QString &name, const QString &text);
    void record(const QString &elementName, QStringList params);
    bool showHeld(const QString &elementName);   // false when nothing is held
    QHash<QString, QString> shownUnwritable;   // element -> refusal last shown for it
    // Groups recorded at each keystroke: both documents' element of the group
    // as they were before the line typed in was entered (null: none), until
    // its edit ends. A refused value goes back to them, not to a part of it typed.
    struct TypingStart
    {
        QDomElement known;
        QDomElement pending;
        const QLineEdit *line = nullptr;
    };
    QHash<QString, TypingStart> typingFrom;
    void typedInto(const QString &elementName, const QLineEdit *line);
    void endTyping(const QString &elementName) { typingFrom.remove(elementName); }
    void remarkBreaches(const QString &elementName, const QStringList &params);
    void wireGroups();
    void wire(int group, int signalKind, const QString &name);
    void captureGroup(const ParameterTable::Group &g, int instance);
    bool unchanged(const QString &elementName, const QStringList &params);
    // The named captures of irregular groups, found by their row's element.
    using OwnCapture = void (FormBinding::*)(const ParameterTable::Group &g, int instance);
    static OwnCapture ownCaptureOf(const QString &element);
    void captureServers(const ParameterTable::Group &g, int instance);
    void capturePeriod(const ParameterTable::Group &g, int instance);
    void capturePstatic(const ParameterTable::Group &g, int instance);
    void captureAddresses(const ParameterTable::Group &g, int instance);
    void captureInputModes(const ParameterTable::Group &g, int instance);
    void captureInStatic(const ParameterTable::Group &g, int instance);
    void captureProtocols(const ParameterTable::Group &g, int instance);
    void captureCanLog(const ParameterTable::Group &g, int instance);
    void captureInstance(const ParameterTable::Group &g, int instance);
    void captureStatusMask(const ParameterTable::Group &g, int instance);
    void captureNumbers(const ParameterTable::Group &g, int instance);
    void captureBus(const ParameterTable::Group &g, int instance);
    void captureRings(const ParameterTable::Group &g, int instance);
    void appendModeCodes(QStringList &params, const QString &attribute, const InputModeMap &modes,
                         int currentIndex) const;
    void removeMirrorEntries(QComboBox *box) const;
    void setMirror(QComboBox *dIn1, const QComboBox *dIn0) const;

    // profile
    QStringList formItems(const QString &elementName) const;
    bool formFlag(const QString &elementName) const;
    void addOwnItems(const QString &comboName);
    void fillInputModeCombo(const QString &comboName, InputModeMap &modes);
    void applyAdaptation(const QString &opt);
    void adaptSerialPorts(const QString &opt);
    void adaptPages();
    void updateHint(const QString &devID);

    // presets and phones
    void applyServer(int serverIndex, const QString &hostLine, const QString &portLine);
    void applyOperator(int providerIndex, int sim);
    struct PhoneListState
    {
        QStringList numbers;
        QString current;
        QStringList heldPlaces;   // the numbers by place as the fill had them, unused places empty
    };
    struct PhoneListWidgets
    {
        const char *list;
        const char *edit;
        const char *del;
        int limit;         // 0: no limit
        const char *tag;   // the list's group; nullptr: not part of the configuration
    };
    static const PhoneListWidgets &phoneWidgets(PhoneList list);
    // True (and said) when a number breaks its list's rule; it then joins no list.
    bool phoneNumberRefused(PhoneList list, const QString &telNum);
    PhoneListState &phoneState(PhoneList list);
    const PhoneListState &phoneState(PhoneList list) const;
    void recordPhoneList(PhoneList list);

    void warnUnsupportedFirmware();

    QWidget *window;
    QPointer<QMessageBox> firmwareBox;   // the unsupported-firmware warning while it is open
    DB_Worker *db;
    ConfigDocuments *docs;
    QSignalMapper *mapper;
    void indexOne(QWidget *w);
    QHash<QString, QWidget *> widgets;
    mutable QStringList missing;

    QList<GPS_CONFIG> gpsServers;
    QList<GPRS_CONFIG> providers;
    InputModeMap modesAIn0, modesAIn1, modesDIn0, modesDIn1;
    PhoneListState phones[4];
    NumberPrompt numberPrompt;
    LocalFirmwareLookup localFirmware;

    QString fwVersion = QStringLiteral("255.255.255");
    QString deviceId;
    QString modelName;
    bool firmwareSupported = false;
    quint32 bitMask = 0;
    quint32 eventMask = 0;
    quint32 prioMask = 0;
    bool ready = false;
    bool inputStripped = false;   // a line of the running group held CR, LF or NUL
};

Q_DECLARE_METATYPE(FormBinding::PhoneList)
