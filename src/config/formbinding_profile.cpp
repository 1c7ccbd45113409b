// Firmware profile: which rows, widgets and combo entries the connected
// firmware offers, taken from the device catalogue.
#include "formbinding.h"

#include "alphanum.h"
#include "config/configlog.h"
#include "db_worker.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QWhatsThis>

namespace {
// Every combo box whose entries the firmware profile appends (the two fuel
// sensor model lists aside: the profile empties those itself before filling
// them). Emptied when the tracker goes, so the next tracker's profile starts
// from nothing.
const char *const kProfileCombos[] = {
    "aIn0comboBox", "aIn1comboBox", "dIn0comboBox", "dIn1comboBox", "mainServProtoComboBox",
    "altServProtoComboBox", "thirdServProtoComboBox", "uploadPriorityBox", "rs485ComboBox",
    "rs485SpeedComboBox", "rs232ComboBox", "rs232SpeedComboBox", "rsSourseComboBox", "rsSpeedComboBox",
    "autoAnswerComboBox", "melodyComboBox", "storgeComboBox"};
} // namespace

// Has to run before another profile is applied, since the profile appends to these boxes and the
// old entries would stay in front. Only the entries go: enabled widgets, shown menu rows, the bit
// mask and the input mode maps are left alone.
void FormBinding::clearFirmwareProfile()
{
    for (const char *name : kProfileCombos) {
        if (QComboBox *c = combo(QLatin1String(name)))
            c->clear();
    }
}

QStringList FormBinding::formItems(const QString &elementName) const
{
    QStringList items = db->getFormElements(elementName);
    // "name;" with nothing after it lists no item.
    if (items.size() == 1 && items.first().isEmpty())
        items.clear();
    return items;
}

// Only a first item of exactly "true" counts. An element the catalogue gives no items for, or one
// spelled "True" or "1", reads as not offered.
bool FormBinding::formFlag(const QString &elementName) const
{
    const QStringList items = formItems(elementName);
    return !items.isEmpty() && items.first() == QLatin1String("true");
}

void FormBinding::addOwnItems(const QString &comboName)
{
    if (QComboBox *c = combo(comboName))
        addCatalogueItems(c, formItems(comboName));
}

// Each item has the form text:key:number. For example "X:3:1" as the third item adds the entry X
// and stores 3 -> (2, 1), where 2 is the item's position. That position matches the combo index
// only if the box was empty before. A missing key or number reads as 0, and the map is filled even
// when the form has no such box.
void FormBinding::fillInputModeCombo(const QString &comboName, InputModeMap &modes)
{
    QComboBox *c = combo(comboName);
    const QStringList items = formItems(comboName);
    for (int i = 0; i < items.size(); ++i) {
        const QStringList parts = items.at(i).split(QLatin1Char(':'));
        if (c)
            addTranslatedItem(c, "DB_Worker", parts.value(0));
        modes.insert(parts.value(1).toInt(), qMakePair(i, parts.value(2).toInt()));
    }
}

// Returns whether the catalogue knows a group for this firmware. Version and device are stored
// first because the group lookup and updateHint use them. An unknown firmware still gets the CAN
// row, the hosting state and the update hint, but no other menu rows and no adaptation.
bool FormBinding::setCurrentFwVer(const QString &fwVer, const QString &opt, const QString &devID,
                                  const QString &devIdByName)
{
    fwVersion = fwVer;
    fillPlainLabel(find<QLabel>(QStringLiteral("softVer_lbl")), fwVer);
    deviceId = devID;
    modelName = devIdByName;

    if (opt.contains(QLatin1String("CAN"), Qt::CaseInsensitive))
        setMenuRowHidden(14, false);
    const bool hosting = opt.contains(QLatin1String("Hosting"), Qt::CaseInsensitive);
    // Set in both directions, so a tracker without the hosting option gets back the fields that an
    // earlier one had locked.
    for (const char *name : {"mainGpsServiceComboBox", "host0_ip_line", "altGpsServicecomboBox", "url_line",
                             "thirdGpsServicecomboBox", "url_line_3"})
        setEnabled(QLatin1String(name), !hosting);

    const QString group = db->getFwGroup(fwVersion, devID);
    if (group.isEmpty()) {
        firmwareSupported = false;
        warnUnsupportedFirmware();
    } else {
        firmwareSupported = true;
        // Form elements are asked for by name alone, so the group has to be chosen before
        // applyAdaptation starts asking.
        db->setCurrentFwGroup(group);
        for (int row : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 18, 13})
            setMenuRowHidden(row, false);
        applyAdaptation(opt);
    }
    updateHint(devID);
    // Sent last, when the widgets are already adapted; updateHint has sent startUpdaterRequested
    // by then.
    emit firmwareProfileApplied(firmwareSupported);
    return firmwareSupported;
}

// This runs while the link hands on the tracker's identification: the box
// opens from the event loop and the read goes on meanwhile. One box at a
// time: a replug while it is open asks nothing more.
void FormBinding::warnUnsupportedFirmware()
{
    if (firmwareBox)
        return;
    firmwareBox = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Предупреждение"),
        QCoreApplication::translate("MainWindow", "Версия прошивки терминала не поддерживается конфигуратором"),
        QMessageBox::Ok, window);
    Platform::openMessageBox(firmwareBox);
}

void FormBinding::applyAdaptation(const QString &opt)
{
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    // Only ever turns a widget on. A flag that is not "true" leaves the widget as it stands, so
    // widgets must be back in their disabled state before a new profile is applied.
    auto enableOnFlag = [&](const char *name) {
        if (formFlag(s(name)))
            setEnabled(s(name), true);
    };

    for (const char *model : {"fls1Model", "fls2Model"}) {
        if (QComboBox *c = combo(s(model))) {
            c->clear();
            addCatalogueItems(c, formItems(s(model)));
        }
    }

    const QStringList maskItems = formItems(s("statusBitMask"));
    if (!maskItems.isEmpty()) {
        bool ok = false;
        // Read as a signed decimal and then reinterpreted, so "-1" sets all 32 bits. Text that
        // does not fit a signed 32-bit number, such as "4294967295" or "0x10", fails and gives 0.
        const qint32 mask = maskItems.first().toInt(&ok);
        bitMask = ok ? quint32(mask) : 0;
        qCDebug(lcConfig).noquote() << "STATUS BIT MASK: " + maskItems.first();
    } else {
        bitMask = 0;
    }

    enableOnFlag("pstatic_checkBox");
    enableOnFlag("roamingSim0Check");
    enableOnFlag("roamingSim1Check");

    if (formFlag(s("extParamsGroupBox"))) {
        setEnabled(s("uploadPriorityBox"), true);
        addOwnItems(s("uploadPriorityBox"));
        setEnabled(s("extParamsGroupBox"), true);
    }

    adaptSerialPorts(opt);
    adaptPages();

    for (const char *name : {"canLogGroupBox", "onLineGroupBox", "hdopGroupBox", "rfidAdrGroupBox",
                             "odometrCheckBox", "maxPackSizeLine", "extVoltageCb", "akbVoltageCb",
                             "backUpPowerGroup", "idleBackupLineEdit", "standbyTimeLineEdit", "idleTimeLineEdit",
                             "lightCheckBox"})
        enableOnFlag(name);

    QComboBox *storage = combo(s("storgeComboBox"));
    const QStringList storageItems = formItems(s("storgeComboBox"));
    // A choice of storage needs both the catalogue's entries and SDCARD among the options.
    // Otherwise the box shows one fixed entry and is disabled, so the user sees the value but
    // cannot change it.
    if (!storageItems.isEmpty() && opt.contains(QLatin1String("SDCARD"), Qt::CaseInsensitive)) {
        if (storage) {
            storage->setEnabled(true);
            addCatalogueItems(storage, storageItems);
        }
    } else if (storage) {
        addTranslatedItem(storage, "MainWindow", QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Терминал")));
        storage->setEnabled(false);
    }

    for (const char *name : {"remoteCfgGroupBox", "owAdrGroupBox", "serverBox_2"})
        enableOnFlag(name);
}

// The serial interfaces the firmware offers, or the one fixed entry each.
void FormBinding::adaptSerialPorts(const QString &opt)
{
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    if (formFlag(s("rs485GroupBox"))) {
        setEnabled(s("rs485GroupBox"), true);
        addOwnItems(s("rs485ComboBox"));
        addOwnItems(s("rs485SpeedComboBox"));
    } else {
        // Without the RS485 flag the port keeps one fixed use and speed, and the sensor address
        // group is enabled to go with it. These entries are appended too, so the boxes must have
        // been emptied.
        if (QComboBox *c = combo(s("rs485ComboBox")))
            addTranslatedItem(c, "MainWindow", QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "ДУТ по LLS")));
        if (QComboBox *c = combo(s("rs485SpeedComboBox")))
            c->addItem(s("19200"));
        setEnabled(s("dutAdrGroupBox"), true);
    }

    // Both the catalogue and the option text must offer the port. The match is case-sensitive
    // here, unlike those for CAN and SDCARD: "rs232" falls through to the fixed entries.
    if (formFlag(s("rs232GroupBox")) && opt.contains(QLatin1String("RS232"), Qt::CaseSensitive)) {
        setEnabled(s("rs232GroupBox"), true);
        addOwnItems(s("rs232ComboBox"));
        addOwnItems(s("rs232SpeedComboBox"));
    } else {
        if (QComboBox *c = combo(s("rs232ComboBox")))
            addTranslatedItem(c, "MainWindow", QString::fromUtf8(QT_TRANSLATE_NOOP("MainWindow", "Отключен")));
        if (QComboBox *c = combo(s("rs232SpeedComboBox")))
            c->addItem(s("9600"));
    }

    if (formFlag(s("rsToUsbGroupBox"))) {
        setEnabled(s("rsToUsbGroupBox"), true);
        addOwnItems(s("rsSourseComboBox"));
        addOwnItems(s("rsSpeedComboBox"));
    }
}

// The input, voice and protocol pages the catalogue says are supported.
void FormBinding::adaptPages()
{
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    auto enableOnFlag = [&](const char *name) {
        if (formFlag(s(name)))
            setEnabled(s(name), true);
    };
    if (db->checkSupportPage(s("ioPage"))) {
        // The maps are emptied here, while their combo boxes are emptied in clearFirmwareProfile;
        // both must start from nothing for the stored positions to match the entries.
        modesAIn0.clear();
        modesAIn1.clear();
        fillInputModeCombo(s("aIn0comboBox"), modesAIn0);
        fillInputModeCombo(s("aIn1comboBox"), modesAIn1);
        modesDIn0.clear();
        modesDIn1.clear();
        fillInputModeCombo(s("dIn0comboBox"), modesDIn0);
        fillInputModeCombo(s("dIn1comboBox"), modesDIn1);
        enableOnFlag("outputCheckBox");
        setEnabled(s("inputsSettingsGroupBox"), true);
        // Sent after the maps and boxes are filled, so a directly connected slot already finds the
        // modes.
        emit analogInputPollAvailable();
    }

    if (db->checkSupportPage(s("voicePage"))) {
        for (const char *box : {"tangentaGroupBox", "callsGroupBox", "whiteTelsGroupBox", "dialTelsGroupBox"})
            setEnabled(s(box), true);
        addOwnItems(s("autoAnswerComboBox"));
        addOwnItems(s("melodyComboBox"));
    }

    // The main server's items serve all three boxes, but only the main box is enabled here. An
    // item "A:5" adds the entry A and passes "5" along with it; without a colon that second part
    // is empty.
    const QStringList protocols = formItems(s("mainServProtoComboBox"));
    if (!protocols.isEmpty()) {
        setEnabled(s("mainServProtoComboBox"), true);
        QComboBox *boxes[3] = {combo(s("mainServProtoComboBox")), combo(s("altServProtoComboBox")),
                               combo(s("thirdServProtoComboBox"))};
        for (const QString &item : protocols) {
            const QStringList parts = item.split(QLatin1Char(':'));
            for (QComboBox *c : boxes) {
                if (c)
                    addTranslatedItem(c, "DB_Worker", parts.value(0), parts.value(1));
            }
        }
    }
}

void FormBinding::updateHint(const QString &devID)
{
    // Without a lookup for local firmware the version falls back to "0.0.0", which is meant to
    // rank below a tracker's own. Equal versions also turn the update button off.
    const QString newest = localFirmware ? localFirmware(devID) : QStringLiteral("0.0.0");
    if (AlphaNum::compare(newest, fwVersion) > 0) {
        setEnabled(QStringLiteral("updateFwButton"), true);
        // The bubble appears only while the window is active, so it does not pop up over another
        // program. It is placed from the window's corner: at x 100 and width 1000 it opens at 930.
        // An inactive window just gets the button enabled.
        if (window->isActiveWindow()) {
            // The version comes from a file header: shown as text inside the markup.
            QWhatsThis::showText(QPoint(window->x() + window->width() - 170, window->y() + 50),
                                 QStringLiteral("<font color=blue>") + QCoreApplication::translate("MainWindow",
                                         "Доступно обновление прошивки терминала версии")
                                     + QStringLiteral(" </font><b>") + newest.toHtmlEscaped()
                                     + QStringLiteral("</b>"));
            if (QWidget *button = widget(QStringLiteral("updateFwButton")))
                button->setToolTip(QCoreApplication::translate("MainWindow",
                        "Обновить прошивку терминала до версии ") + newest);
        }
    } else {
        setEnabled(QStringLiteral("updateFwButton"), false);
    }
    // Sent whether or not a newer version was found.
    emit startUpdaterRequested();
}
