// The main window's form: page order, navigation rows, object names that the
// rest of the program looks up, and the initial state of the widgets.
#include "formpictures.h"
#include "mainform.h"
#include "ui_mainwindow.h"

#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>

#include "qcustomplot.h"

namespace {

// One expected page: the object name of the page widget and the text of the list row that stands
// for it. The text is held as UTF-8 bytes and is decoded with QString::fromUtf8 where it is
// compared.
struct PageRow {
    const char *page;
    const char *navigationText;
};

// The position in this table is the expected index in both the page stack and the navigation list:
// "gpsPage" at position 1 must be page 1 and row 1. Inserting or moving an entry shifts the
// literal indexes used below, such as the step rows 9 to 12, the count 21 and the server page at
// 4.
const PageRow kPages[] = {
    {"statusPage", "Состояние"},
    {"gpsPage", "Навигация"},
    {"IOpage", "Входы/Выходы"},
    {"simPage", "SIM-карты"},
    {"serverPage", "Сервера"},
    {"oneWirePage", "1-Wire"},
    {"interfacesPage", "Интерфейсы"},
    {"rs485Page", "ДУТы"},
    {"blankPage", "Тарировка баков"},
    {"generalInfoPage", "Общая информация"},
    {"tankAndFlsPage", "Баки и ДУТы"},
    {"tankCalibrationPage", "Тарировка"},
    {"calibrationReportPage", "Формирование отчета"},
    {"rs232Page", "CAN-LOG"},
    {"canPage", "CAN"},
    {"rfidPage", "Считыватель RFID"},
    {"voicePage", "Голосовая связь"},
    {"phonebookPage", "Телефоны"},
    {"systemPage", "Система"},
    {"terminalPage", "Консоль"},
    {"fsPage", "Файлы"},
};

// The page a widget lies on, or an empty text for the frame around the pages.
QString pageOf(const QObject *object, const QStackedWidget *stack)
{
    // Climbs the parent chain from the object itself until it meets a direct page of the given
    // stack. A label inside a group box on the status page passes the group box and ends with
    // "statusPage"; a page passed in directly yields its own name.
    for (const QObject *o = object; o; o = o->parent()) {
        // indexOf answers -1 for whatever is not a page of this stack, including layouts, for
        // which the cast gives null. The const_cast is needed because qobject_cast to a non-const
        // QWidget pointer does not accept a const object.
        if (o->parent() && stack->indexOf(qobject_cast<QWidget *>(const_cast<QObject *>(o))) >= 0)
            return o->objectName();
    }
    return QString();
}

// Has every slot the main window connects by name; counts the calls per button.
class SlotWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Keyed by the button's object name. The ++ on a missing key starts from 0, so one click
    // leaves 1, a doubled connection would leave 2, and a button that reaches no slot leaves no
    // entry.
    QHash<QString, int> hits;
public slots:
    // Qt connects by name only slots spelled on_<object name>_<signal>, so each name here must
    // repeat the button's object name letter for letter, unusual spellings such as
    // reciveFileFromDevice included. The key is that same object name, which lets
    // buttonsReachSlotsByName look up the count with the name it clicked.
    void on_closeMainWindow_clicked() { ++hits["closeMainWindow"]; }
    void on_minimizeButton_clicked() { ++hits["minimizeButton"]; }
    void on_rsToUsbButton_clicked() { ++hits["rsToUsbButton"]; }
    void on_gotoTankCalibrationPage_clicked() { ++hits["gotoTankCalibrationPage"]; }
    void on_backToGeneralInfoPage_clicked() { ++hits["backToGeneralInfoPage"]; }
    void on_goToTankCalibrationPage_clicked() { ++hits["goToTankCalibrationPage"]; }
    void on_goToReportPage_clicked() { ++hits["goToReportPage"]; }
    void on_endSpill_clicked() { ++hits["endSpill"]; }
    void on_exportPdfButton_clicked() { ++hits["exportPdfButton"]; }
    void on_exportCsvButton_clicked() { ++hits["exportCsvButton"]; }
    void on_abortCalibrationButton_clicked() { ++hits["abortCalibrationButton"]; }
    void on_endCalibrationButton_clicked() { ++hits["endCalibrationButton"]; }
    void on_showSecurityStateFlags_clicked() { ++hits["showSecurityStateFlags"]; }
    void on_addWhiteTelButton_clicked() { ++hits["addWhiteTelButton"]; }
    void on_delWhiteTelButton_clicked() { ++hits["delWhiteTelButton"]; }
    void on_editWhiteTelButton_clicked() { ++hits["editWhiteTelButton"]; }
    void on_addDialTelButton_clicked() { ++hits["addDialTelButton"]; }
    void on_delDialTelButton_clicked() { ++hits["delDialTelButton"]; }
    void on_editDialTelButton_clicked() { ++hits["editDialTelButton"]; }
    void on_addNumberButton_clicked() { ++hits["addNumberButton"]; }
    void on_delNumberButton_clicked() { ++hits["delNumberButton"]; }
    void on_editNumberButton_clicked() { ++hits["editNumberButton"]; }
    void on_addNumberButton_2_clicked() { ++hits["addNumberButton_2"]; }
    void on_delNumberButton_2_clicked() { ++hits["delNumberButton_2"]; }
    void on_editNumberButton_2_clicked() { ++hits["editNumberButton_2"]; }
    void on_changePasspushButton_clicked() { ++hits["changePasspushButton"]; }
    void on_sendCommand_clicked() { ++hits["sendCommand"]; }
    void on_debugModeButton_clicked() { ++hits["debugModeButton"]; }
    void on_sendFileToDevice_clicked() { ++hits["sendFileToDevice"]; }
    void on_reciveFileFromDevice_clicked() { ++hits["reciveFileFromDevice"]; }
    void on_abortFSOperate_clicked() { ++hits["abortFSOperate"]; }
};

} // namespace

// Most tests read one shared window that is built once. QTest runs the slots in the order they are
// declared, so a test that changes the shared window puts its values back before it ends; tests
// that need another kind of window build their own.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    // QTest recognises this name and the next one: the first runs once before all tests and the
    // second once after them, not around each test.
    void initTestCase();
    void cleanupTestCase();

    void windowIsFixed();
    void keepsGivenObjectName();
    void pagesInNavigationOrder_data();
    void pagesInNavigationOrder();
    void calibrationStepRowsCannotBeChosen();
    void rowPictures();
    void pressingStepRowDoesNothing();
    void objectNames_data();
    void objectNames();
    void numberedNamesEndWhereTheyShould_data();
    void numberedNamesEndWhereTheyShould();
    void initialTexts();
    void comboItems();
    void maxLengths_data();
    void maxLengths();
    void retranslateKeepsValuesAndOrder();
    void buttonsReachSlotsByName();
    void styleSheetSelectsFrameWidgets();
    void styleReachesDialogsAndDisabledFields();
    void logoLinkGoesThroughMainWindow();

private:
    QMainWindow *m_window = nullptr;
    // Holds plain pointers to widgets owned by m_window, so they are valid from setupUi until
    // cleanupTestCase deletes the window.
    Ui::MainWindow m_ui;
};

// setupUi has to come first, since the later calls work on the widgets it creates. The style sheet
// is set on the window itself, from where it reaches the children and the dialogs that have the
// window as parent.
void TestMainForm::initTestCase()
{
    m_window = new QMainWindow;
    m_ui.setupUi(m_window);
    MainForm::applyStyleSheet(m_window);
    // As the main window does; the pages' own pictures before they are shown.
    MainForm::setNavigationPictures(m_ui.terminalMenu);
    // Every page is loaded up front, so the tests on the shared window do not depend on which page
    // is current.
    for (int i = 0; i < m_ui.stackedWidget->count(); ++i)
        MainForm::loadPagePictures(m_ui.stackedWidget->widget(i));
}

void TestMainForm::cleanupTestCase()
{
    // Deleting the window deletes its whole child tree, after which the pointers in m_ui must not
    // be used.
    delete m_window;
}

void TestMainForm::windowIsFixed()
{
    // The window was created without a name, so this one comes from setupUi; keepsGivenObjectName
    // covers the case where a name is already set.
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_window->size(), QSize(960, 600));
    QCOMPARE(m_window->minimumSize(), QSize(960, 600));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_window->maximumSize(), QSize(960, 600));
    QVERIFY(m_window->documentMode());
    QCOMPARE(m_window->centralWidget(), m_ui.centralWidget);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Конфигуратор"));
    // the form leaves the server page current; the main window picks page 0 itself
    QCOMPARE(m_ui.stackedWidget->currentIndex(), 4);
    QCOMPARE(m_ui.stackedWidget->geometry(), QRect(250, 195, 711, 386));
}

void TestMainForm::keepsGivenObjectName()
{
    // A separate window is needed here because the name must be set before setupUi runs, and the
    // shared window has been set up already.
    QMainWindow window;
    window.setObjectName("OtherWindow");
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), QStringLiteral("OtherWindow"));
}

void TestMainForm::pagesInNavigationOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    // The count is taken from the table itself, and the page name doubles as the row's tag, so a
    // failure report names the page at once.
    for (int i = 0; i < int(sizeof kPages / sizeof kPages[0]); ++i)
        QTest::newRow(kPages[i].page) << i << kPages[i].page << QString::fromUtf8(kPages[i].navigationText);
}

void TestMainForm::pagesInNavigationOrder()
{
    QFETCH(int, index);
    QFETCH(QString, page);
    QFETCH(QString, text);
    // The three counts are checked before the index is used. A missing page or row then fails
    // here, and item(index) is not dereferenced beyond the end of the list.
    QCOMPARE(m_ui.stackedWidget->count(), 21);
    QCOMPARE(m_ui.terminalMenu->count(), 21);
    QCOMPARE(int(MainForm::PageCount), 21);
    QCOMPARE(m_ui.stackedWidget->widget(index)->objectName(), page);
    QCOMPARE(MainForm::pageObjectName(index), page);
    QCOMPARE(m_ui.terminalMenu->item(index)->text(), text);
}

void TestMainForm::calibrationStepRowsCannotBeChosen()
{
    // A fresh item supplies Qt's default flags, so ordinary rows are compared with the library's
    // own default instead of a written-out set.
    const Qt::ItemFlags plain = QListWidgetItem().flags();
    for (int row = 0; row < m_ui.terminalMenu->count(); ++row) {
        // Rows 9 to 12 are the four calibration steps, from generalInfoPage to
        // calibrationReportPage in kPages. Row 8, blankPage, is the calibration entry itself and
        // stays an ordinary row.
        const bool step = row >= 9 && row <= 12;
        // The explicit Qt::ItemFlags gives both branches of the conditional the same type;
        // Qt::NoItemFlags on its own is a bare enum value.
        QCOMPARE(m_ui.terminalMenu->item(row)->flags(), step ? Qt::ItemFlags(Qt::NoItemFlags) : plain);
    }
    // Valid indexes run from 0 to 20, so -1 and 21 are the nearest values outside on either side,
    // and both must give an empty name.
    QVERIFY(MainForm::pageObjectName(-1).isEmpty());
    QVERIFY(MainForm::pageObjectName(21).isEmpty());
}

void TestMainForm::pressingStepRowDoesNothing()
{
    // The window must be shown and exposed first, so that the list is laid out and visualItemRect
    // gives real positions for the clicks.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QListWidget *list = m_ui.terminalMenu;
    // Row 0 is chosen before the clicks, so the checks after the loop can tell that neither the
    // current row nor the selection has moved.
    list->setCurrentRow(0);
    QSignalSpy pressed(list, &QListWidget::pressed);
    QSignalSpy activated(list, &QListWidget::activated);
    QSignalSpy doubleClicked(list, &QListWidget::doubleClicked);
    for (int row = 9; row <= 12; ++row) {
        // visualItemRect answers in viewport coordinates, which is why the mouse events go to
        // list->viewport() and not to the list.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The item views do not emit these signals for an item that is not enabled, so rows without
    // flags leave the three spies empty even after a click and a double click on each.
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(activated.count(), 0);
    QCOMPARE(doubleClicked.count(), 0);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->selectedItems() == QList<QListWidgetItem *>{list->item(0)});

    // an ordinary row does answer, so the clicks above did land on the list
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // The spy has been recording since before the loop, so a total of 1 comes from the ordinary
    // row alone.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(list->currentRow(), 2);
    // Returns the list to row 0 and hides the window again, because the tests that follow use the
    // same one.
    list->setCurrentRow(0);
    m_window->hide();
}

void TestMainForm::rowPictures()
{
    for (int row = 0; row < m_ui.terminalMenu->count(); ++row) {
        const bool step = row >= 9 && row <= 12;
        // Compares with step itself, so it works in both directions: a step row that has an icon
        // fails just as an ordinary row without one does.
        QCOMPARE(m_ui.terminalMenu->item(row)->icon().isNull(), step);
    }
    QCOMPARE(m_ui.terminalMenu->iconSize(), QSize(20, 20));
    QCOMPARE(m_ui.terminalMenu->focusPolicy(), Qt::NoFocus);
    // With every row shown the list is taller than its place: a scroll bar then.
    QCOMPARE(m_ui.terminalMenu->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(m_ui.terminalMenu->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(m_ui.terminalMenu->font().family(), QStringLiteral("PT Sans"));
}

// Lists each looked-up name with the exact class and the page it must lie on. Code that finds
// widgets by text gets no help from the compiler when one is renamed or moved, so such a change
// has to show up in this table.
void TestMainForm::objectNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("page"); // empty: the frame around the pages

    // The object name also serves as the row's tag, so each name should be listed once;
    // objectNames checks separately that the window has just one object of that name.
    auto row = [](const QString &name, const char *cls, const char *page) {
        QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(cls) << QString::fromLatin1(page);
    };
    // frame
    for (const char *n : {"deviceStatus"})
        row(n, "QGroupBox", "");
    row("line", "QFrame", "");
    row("terminalMenu", "QListWidget", "");
    row("progressBar", "QProgressBar", "");
    // Layouts are QObjects but not widgets. They can be listed here because objectNames searches
    // for QObject and pageOf climbs through QObject parents.
    row("gridLayout", "QGridLayout", "");
    for (const char *n : {"verticalWidget", "horizontalWidget", "headTitleWidget", "statusWidget",
                          "gridLayoutWidget"})
        row(n, "QWidget", "");
    for (const char *n : {"closeMainWindow", "minimizeButton", "openFileButton", "saveFileButton",
                          "readConfigButton", "writeConfigButton", "refreshButton", "aboutButton",
                          "helpButton", "checkUpdatesButton", "statusCalcButton", "remCfgButton",
                          "restartButton", "eraseMemButton", "updateFwButton"})
        row(n, "QPushButton", "");
    for (const char *n : {"logo_label", "logo_text", "mainTitleWindow", "globalStatusPict", "globalStatusText",
                          "powerStatusLabel", "batStatusLabel", "simStatusLabel", "roamingStatusLabel",
                          "mainServerStatusLabel", "altServerStatusLabel", "thirdServerStatusLabel",
                          "updateStatusLabel", "remoteStatusLabel", "fixStatusLabel",
                          "deviceName_lbl", "imei_lbl", "snLabel", "softVer_lbl", "date_lbl", "time_lbl",
                          "lat_lbl", "lon_lbl", "speed_lbl", "course_lbl", "sat_lbl", "status_lbl",
                          "gps_lbl", "sigLevelDbm", "powerStat_lbl", "nav_lbl", "label_4", "label_5"})
        row(n, "QLabel", "");

    // status page
    for (const char *n : {"inputsGroupBox", "groupBox", "groupBox_15", "internalSensors", "groupBox_12"})
        row(n, "QGroupBox", "statusPage");
    for (const char *n : {"input0", "input1", "input2", "input3", "outputState", "tSensor1_lbl", "tSensor2_lbl",
                          "tSensor3_lbl", "tSensor4_lbl", "iButton_lbl", "internalTemp", "accX", "accY",
                          "accZ", "odomValue"})
        row(n, "QLabel", "statusPage");
    // Eight numbers with four labels each give 32 rows, dutN0_lbl to dut7_signal. The number sits
    // in the middle of the name, so the patterns are filled in with arg instead of being listed.
    for (int i = 0; i < 8; ++i)
        for (const QString &n : {QString("dutN%1_lbl").arg(i), QString("dut%1_level").arg(i),
                                 QString("dut%1_temp").arg(i), QString("dut%1_signal").arg(i)})
            row(n, "QLabel", "statusPage");
    // Four numbers with three labels each give 12 rows; in rfid%1Key_lbl and rfid%1Label_lbl the
    // number comes before the word, in rfidN%1_lbl after the N.
    for (int i = 0; i < 4; ++i)
        for (const QString &n : {QString("rfidN%1_lbl").arg(i), QString("rfid%1Key_lbl").arg(i),
                                 QString("rfid%1Label_lbl").arg(i)})
            row(n, "QLabel", "statusPage");
    row("gridLayout_2", "QGridLayout", "statusPage");
    row("gridLayout_3", "QGridLayout", "statusPage");

    // track, inputs, SIM
    for (const char *n : {"speedMin_line", "angel_line", "distance_line", "speedChange_line", "periodMinLine",
                          "periodMaxLine", "accSens_line", "accDelay_line", "maxHdopLine", "hdopCoordLine",
                          "hdopSatLine"})
        row(n, "QLineEdit", "gpsPage");
    row("pstatic_checkBox", "QCheckBox", "gpsPage");
    row("inStaticCheckBox", "QCheckBox", "gpsPage");
    row("inStaticInputComboBox", "QComboBox", "gpsPage");
    row("inStaticModeComboBox", "QComboBox", "gpsPage");
    row("hdopGroupBox", "QGroupBox", "gpsPage");
    row("outputCheckBox", "QCheckBox", "IOpage");
    row("inputsSettingsGroupBox", "QGroupBox", "IOpage");
    for (const char *n : {"aIn0comboBox", "aIn1comboBox", "dIn0comboBox", "dIn1comboBox"})
        row(n, "QComboBox", "IOpage");
    for (const char *n : {"in0Log0Line", "in0Log1Line", "in1Log0Line", "in1Log1Line"})
        row(n, "QLineEdit", "IOpage");
    for (const char *n : {"provider0Box", "provider1Box", "simModeBox"})
        row(n, "QComboBox", "simPage");
    for (const char *n : {"gprs0_apn_line", "gprs0_login_line", "gprs0_pass_line", "gprs1_apn_line",
                          "gprs1_login_line", "gprs1_pass_line"})
        row(n, "QLineEdit", "simPage");
    for (const char *n : {"usePin0CheckBox", "usePin1CheckBox", "roamingSim0Check", "roamingSim1Check"})
        row(n, "QCheckBox", "simPage");
    row("groupBox_3", "QGroupBox", "simPage");

    // servers
    for (const char *n : {"serverBox_0", "serverBox_1", "serverBox_2", "groupBox_10", "extParamsGroupBox",
                          "onLineGroupBox"})
        row(n, "QGroupBox", "serverPage");
    for (const char *n : {"mainGpsServiceComboBox", "altGpsServicecomboBox", "thirdGpsServicecomboBox",
                          "mainServProtoComboBox", "altServProtoComboBox", "thirdServProtoComboBox",
                          "uploadPriorityBox"})
        row(n, "QComboBox", "serverPage");
    for (const char *n : {"host0_ip_line", "port0_line", "url_line", "url_port_line", "url_line_3",
                          "url_port_line_3", "recordCountLine", "keepAliveLine", "maxPackSizeLine"})
        row(n, "QLineEdit", "serverPage");
    for (const char *n : {"owTempCheckBox", "owBtnCheckBox", "intTempCheckBox", "intAccCheckBox",
                          "rssiSigCheckBox", "odometrCheckBox", "extVoltageCb", "akbVoltageCb"})
        row(n, "QCheckBox", "serverPage");

    // sensor addresses and serial interfaces
    row("owAdrGroupBox", "QGroupBox", "oneWirePage");
    // Produces ow_adr0 to ow_adr3; the numbering starts at 0, unlike the tSensor1_lbl to
    // tSensor4_lbl labels of the status page.
    for (int i = 0; i < 4; ++i)
        row(QString("ow_adr%1").arg(i), "QLineEdit", "oneWirePage");
    for (const char *n : {"rs485GroupBox", "rs232GroupBox", "rsToUsbGroupBox"})
        row(n, "QGroupBox", "interfacesPage");
    for (const char *n : {"rs485ComboBox", "rs485SpeedComboBox", "rs232ComboBox", "rs232SpeedComboBox",
                          "rsSourseComboBox", "rsSpeedComboBox"})
        row(n, "QComboBox", "interfacesPage");
    row("rsToUsbButton", "QPushButton", "interfacesPage");
    row("dutAdrGroupBox", "QGroupBox", "rs485Page");
    // Seven address fields, lls_adr0 to lls_adr6, while the status page has eight groups of dut
    // labels. The two limits are separate and should not be merged into one constant.
    for (int i = 0; i < 7; ++i)
        row(QString("lls_adr%1").arg(i), "QLineEdit", "rs485Page");

    // calibration
    for (const char *n : {"contrAgentLine", "customerLine", "installer1Line", "postCustomerLine",
                          "vehicleBrandLine", "vehicleModelLine", "vehicleNumLine"})
        row(n, "QLineEdit", "generalInfoPage");
    // This name and goToTankCalibrationPage on tankAndFlsPage differ only in the case of one
    // letter. Object names are case-sensitive, so they are two buttons on two pages with two
    // slots, and evening out the spelling would make them clash.
    row("gotoTankCalibrationPage", "QPushButton", "generalInfoPage");
    for (const char *n : {"autoContinuationcheckBox", "useFls2", "useTank2"})
        row(n, "QCheckBox", "tankAndFlsPage");
    for (const char *n : {"fls1Model", "fls2Model", "fls1Source", "fls2Source"})
        row(n, "QComboBox", "tankAndFlsPage");
    row("tankTypesGroup", "QGroupBox", "tankAndFlsPage");
    for (const char *n : {"autoContinuationTimeLine", "calibrationTank1StepsLine", "calibrationTank2StepsLine",
                          "calibrationTank1VolLine", "calibrationTank2VolLine", "fls2SnLine", "volTank1Line",
                          "volTank2Line"})
        row(n, "QLineEdit", "tankAndFlsPage");
    for (const char *n : {"amountType", "averageType", "communicatingTanks", "independentTanks"})
        row(n, "QRadioButton", "tankAndFlsPage");
    for (const char *n : {"backToGeneralInfoPage", "goToTankCalibrationPage"})
        row(n, "QPushButton", "tankAndFlsPage");
    // A tab widget keeps its tabs in a stack of its own. pageOf asks only the main stack, so for a
    // table or plot inside a tab it climbs past that inner stack and still reports
    // tankCalibrationPage.
    row("tabWidget", "QTabWidget", "tankCalibrationPage");
    row("tank1CalibrationTable", "QTableWidget", "tankCalibrationPage");
    row("tank2CalibrationTable", "QTableWidget", "tankCalibrationPage");
    row("tank1Plot", "QCustomPlot", "tankCalibrationPage");
    row("tank2Plot", "QCustomPlot", "tankCalibrationPage");
    for (const char *n : {"goToReportPage", "endSpill"})
        row(n, "QPushButton", "tankCalibrationPage");
    for (const char *n : {"exportPdfButton", "exportCsvButton", "abortCalibrationButton", "endCalibrationButton"})
        row(n, "QPushButton", "calibrationReportPage");

    // CAN-LOG: check box numbers are bits of the transfer mask, 7 is not one of them
    row("canLogGroupBox", "QGroupBox", "rs232Page");
    // Labels run from 0 to 19 without a gap, whereas the check boxes run from 0 to 20 without 7.
    // Both make 20, but a label and a check box with the same number need not belong together.
    for (int i = 0; i < 20; ++i)
        row(QString("can%1_lbl").arg(i), "QLabel", "rs232Page");
    for (int i = 0; i <= 20; ++i) {
        if (i != 7)
            row(QString("can%1_checkBox").arg(i), "QCheckBox", "rs232Page");
    }
    row("pollCanLogcheckBox", "QCheckBox", "rs232Page");
    row("showSecurityStateFlags", "QPushButton", "rs232Page");

    // RFID, voice, phone book
    row("rfidAdrGroupBox", "QGroupBox", "rfidPage");
    for (int i = 0; i < 4; ++i)
        row(QString("rfid_adr%1").arg(i), "QLineEdit", "rfidPage");
    for (const char *n : {"enableDialList", "enableWhiteList"})
        row(n, "QCheckBox", "voicePage");
    for (const char *n : {"autoAnswerComboBox", "melodyComboBox"})
        row(n, "QComboBox", "voicePage");
    for (const char *n : {"callsGroupBox", "dialTelsGroupBox", "tangentaGroupBox", "whiteTelsGroupBox"})
        row(n, "QGroupBox", "voicePage");
    for (const char *n : {"dialTelList", "whiteTelList"})
        row(n, "QListWidget", "voicePage");
    for (const char *n : {"addDialTelButton", "addWhiteTelButton", "delDialTelButton", "delWhiteTelButton",
                          "editDialTelButton", "editWhiteTelButton", "ringTestBtn"})
        row(n, "QPushButton", "voicePage");
    for (const char *n : {"micGainSlider", "ringVolumeSlider", "speakerVolumeSlider"})
        row(n, "QSlider", "voicePage");
    for (const char *n : {"eventTelListGroup", "groupBox_7"})
        row(n, "QGroupBox", "phonebookPage");
    for (const char *n : {"eventTelList", "managementTelList"})
        row(n, "QListWidget", "phonebookPage");
    for (const char *n : {"addNumberButton", "addNumberButton_2", "delNumberButton", "delNumberButton_2",
                          "editNumberButton", "editNumberButton_2"})
        row(n, "QPushButton", "phonebookPage");

    // system, console, files
    for (const char *n : {"enableRemCfg", "fastChargeCheckBox", "lightCheckBox"})
        row(n, "QCheckBox", "systemPage");
    row("storgeComboBox", "QComboBox", "systemPage");
    for (const char *n : {"backUpPowerGroup", "remoteCfgGroupBox"})
        row(n, "QGroupBox", "systemPage");
    for (const char *n : {"backUpTimeLineEdit", "capasityLineEdit", "idleBackupLineEdit", "idleTimeLineEdit",
                          "nameLine", "passLine", "standbyTimeLineEdit"})
        row(n, "QLineEdit", "systemPage");
    row("changePasspushButton", "QPushButton", "systemPage");
    // Despite its name this is a combo box, so code that looks it up as a QLineEdit would get
    // null.
    row("cmdLine", "QComboBox", "terminalPage");
    row("consoleGroupBox", "QGroupBox", "terminalPage");
    row("terminalEdit", "QTextEdit", "terminalPage");
    for (const char *n : {"debugModeButton", "sendCommand"})
        row(n, "QPushButton", "terminalPage");
    for (const char *n : {"abortFSOperate", "reciveFileFromDevice", "sendFileToDevice"})
        row(n, "QPushButton", "fsPage");
    row("deviceFs", "QTableWidget", "fsPage");
    row("pcFs_view", "QTreeView", "fsPage");
}

void TestMainForm::objectNames()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, page);
    // The search goes through all levels below the window. Exactly one hit is required because
    // findChild returns a single object, and with a duplicate name the caller could get the wrong
    // one.
    const QList<QObject *> found = m_window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    // className() gives the object's own class, not a base class, so replacing a widget with a
    // subclass that has its own Q_OBJECT fails here until the table is changed too.
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
    QCOMPARE(pageOf(found.first(), m_ui.stackedWidget), page);
}

// Names just outside each numbered range. Code that loops until findChild returns null depends on
// such a gap: dut8_level follows 0 to 7, tSensor0_lbl and tSensor5_lbl enclose 1 to 4, and
// can7_checkBox is the hole inside 0 to 20.
void TestMainForm::numberedNamesEndWhereTheyShould_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"dut8_level", "dutN8_lbl", "rfid4Key_lbl", "rfidN4_lbl", "lls_adr7", "ow_adr4",
                          "tSensor0_lbl", "tSensor5_lbl", "rfid_adr4", "can7_checkBox", "can21_checkBox",
                          "can20_lbl"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestMainForm::numberedNamesEndWhereTheyShould()
{
    QFETCH(QString, name);
    QVERIFY(!m_window->findChild<QObject *>(name));
}

// Checks the texts and limits the form gives its widgets before any device data arrives. It reads
// the shared window, so an earlier test that changed one of these values without restoring it
// would make this one fail.
void TestMainForm::initialTexts()
{
    for (int i = 0; i < 8; ++i) {
        // The numbered captions show their own index, counted from 0: dutN0_lbl reads "0" and
        // dutN7_lbl reads "7".
        QCOMPARE(m_window->findChild<QLabel *>(QString("dutN%1_lbl").arg(i))->text(), QString::number(i));
        QCOMPARE(m_window->findChild<QLabel *>(QString("dut%1_level").arg(i))->text(), QStringLiteral("TextLabel"));
        QCOMPARE(m_window->findChild<QLabel *>(QString("dut%1_signal").arg(i))->text(), QStringLiteral("T"));
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_window->findChild<QLabel *>(QString("rfidN%1_lbl").arg(i))->text(), QString::number(i));
    QCOMPARE(m_ui.sigLevelDbm->text(), QStringLiteral("-100 dBm"));
    // Rich text is fixed instead of left to automatic detection, so markup written to the label
    // later is always interpreted.
    QCOMPARE(m_ui.sigLevelDbm->textFormat(), Qt::RichText);
    QCOMPARE(m_ui.tSensor1_lbl->textFormat(), Qt::RichText);
    QCOMPARE(m_ui.sat_lbl->toolTip(), QStringLiteral("GPS/ГЛОНАСС"));
    QVERIFY(m_ui.imei_lbl->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Equal minimum and maximum sizes keep the status text at 280x16, so a longer message cannot
    // push its neighbours aside.
    QCOMPARE(m_ui.globalStatusText->minimumSize(), QSize(280, 16));
    QCOMPARE(m_ui.globalStatusText->maximumSize(), QSize(280, 16));
    // The bar runs to 1000 rather than 100, so a percentage has to be multiplied by ten: 50
    // percent is the value 500.
    QCOMPARE(m_ui.progressBar->maximum(), 1000);
    QCOMPARE(m_ui.progressBar->value(), 0);
    QVERIFY(!m_ui.progressBar->isTextVisible());
    QCOMPARE(m_ui.rsToUsbButton->text(), QStringLiteral("Включить"));
    QCOMPARE(m_ui.remCfgButton->toolTip(), QStringLiteral("Удаленное конфигурирование"));
    QCOMPARE(m_ui.updateFwButton->toolTip(), QStringLiteral("Нет доступных обновлений"));
    QCOMPARE(m_ui.deviceStatus->title(), QStringLiteral("ИНФОРМАЦИЯ"));
    QVERIFY(!m_ui.pstatic_checkBox->isChecked());
    QVERIFY(m_ui.pstatic_checkBox->text().isEmpty());
}

void TestMainForm::comboItems()
{
    auto items = [](QComboBox *box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // Order matters as much as wording, because other code can only tell the entries apart by
    // index or by text; moving an entry would change what a given index means.
    QCOMPARE(items(m_ui.inStaticInputComboBox),
             QStringList({"IN0 (AIN0)", "IN1 (AIN1)", "IN2 (DIN0)", "IN3 (DIN1)"}));
    QCOMPARE(items(m_ui.inStaticModeComboBox), QStringList({"лог. 0", "лог. 1"}));
    QCOMPARE(items(m_ui.simModeBox),
             QStringList({"Первая SIM карта выключена", "Приоритет нулевой SIM карты",
                          "Приоритет первой SIM карты", "Обе SIM карты без приоритета"}));
    // Both analog inputs share one list of two entries and both digital inputs one of three. Index
    // 1 therefore means "analog" in the first pair and "pulled up to supply" in the second.
    const QStringList analog{"Дискретный вход c подтяжкой к массе", "Аналоговый"};
    const QStringList digital{"Дискретный вход c подтяжкой к массе", "Дискретный вход c подтяжкой к питанию",
                              "Счетный"};
    QCOMPARE(items(m_ui.aIn0comboBox), analog);
    QCOMPARE(items(m_ui.aIn1comboBox), analog);
    QCOMPARE(items(m_ui.dIn0comboBox), digital);
    QCOMPARE(items(m_ui.dIn1comboBox), digital);
    for (QComboBox *box : {m_ui.aIn0comboBox, m_ui.aIn1comboBox, m_ui.dIn0comboBox, m_ui.dIn1comboBox,
                           m_ui.inStaticInputComboBox, m_ui.inStaticModeComboBox, m_ui.simModeBox})
        QCOMPARE(box->currentIndex(), 0);
    // filled at run time from presets, the catalogue or the firmware profile
    for (QComboBox *box : {m_ui.provider0Box, m_ui.provider1Box, m_ui.mainGpsServiceComboBox,
                           m_ui.altGpsServicecomboBox, m_ui.thirdGpsServicecomboBox, m_ui.mainServProtoComboBox,
                           m_ui.altServProtoComboBox, m_ui.thirdServProtoComboBox, m_ui.uploadPriorityBox,
                           m_ui.rs485ComboBox, m_ui.rs485SpeedComboBox, m_ui.rs232ComboBox,
                           m_ui.rs232SpeedComboBox, m_ui.rsSourseComboBox, m_ui.rsSpeedComboBox}) {
        // An empty box is part of the form's contract: entries left in the form would stand ahead
        // of those added at run time and shift their indexes.
        QCOMPARE(box->count(), 0);
        QVERIFY(box->currentText().isEmpty());
    }
}

void TestMainForm::maxLengths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    // Read from a fresh QLineEdit, so "unlimited" here means Qt's own default and needs no literal
    // number.
    const int unlimited = QLineEdit().maxLength();
    // For the numbered fields only the first and last are listed, ow_adr0 with ow_adr3 and
    // lls_adr0 with lls_adr6, which is enough to catch a loop that stops short.
    const QPair<const char *, int> rows[] = {
        {"speedMin_line", 3}, {"angel_line", 3}, {"speedChange_line", 3}, {"distance_line", 5},
        {"periodMinLine", 4}, {"periodMaxLine", 4}, {"accSens_line", 4}, {"accDelay_line", 5},
        {"in0Log0Line", 5}, {"in0Log1Line", 5}, {"in1Log0Line", 5}, {"in1Log1Line", 5},
        {"maxHdopLine", unlimited}, {"gprs0_apn_line", unlimited}, {"gprs1_pass_line", unlimited},
        {"port0_line", 5}, {"url_port_line", 5}, {"url_port_line_3", 5}, {"host0_ip_line", unlimited},
        {"url_line", unlimited}, {"url_line_3", unlimited}, {"recordCountLine", 2}, {"keepAliveLine", 4},
        {"maxPackSizeLine", 4}, {"ow_adr0", 9}, {"ow_adr3", 9}, {"lls_adr0", 3}, {"lls_adr6", 3},
    };
    for (const auto &r : rows)
        QTest::newRow(r.first) << QString::fromLatin1(r.first) << r.second;
}

void TestMainForm::maxLengths()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    auto *edit = m_window->findChild<QLineEdit *>(name);
    // Stops the test with a clear failure when the name is not found, before the pointer is used.
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), maxLength);
    QVERIFY(edit->text().isEmpty());
}

// A language change runs retranslateUi on a window in use. It may replace fixed captions, but must
// leave alone what the user or the device has put into the widgets, as well as the order of the
// rows.
void TestMainForm::retranslateKeepsValuesAndOrder()
{
    // Sorting would rearrange the rows by their text and break the match between row number and
    // page index, so it has to be off before the call and still off after it.
    m_ui.terminalMenu->setSortingEnabled(false);
    m_ui.aIn0comboBox->setCurrentIndex(1);
    m_ui.input0->setText("12.5");
    m_ui.port0_line->setText("20144");
    m_ui.retranslateUi(m_window);
    QVERIFY(!m_ui.terminalMenu->isSortingEnabled());
    for (int i = 0; i < 21; ++i)
        QCOMPARE(m_ui.terminalMenu->item(i)->text(), QString::fromUtf8(kPages[i].navigationText));
    QCOMPARE(m_ui.aIn0comboBox->currentIndex(), 1);
    // The count is checked along with the index, because adding the translated entries again
    // instead of replacing their texts would leave four items while index 1 stayed selected.
    QCOMPARE(m_ui.aIn0comboBox->count(), 2);
    QCOMPARE(m_ui.input0->text(), QStringLiteral("12.5"));
    QCOMPARE(m_ui.port0_line->text(), QStringLiteral("20144"));
    QCOMPARE(m_ui.simModeBox->count(), 4);
    QCOMPARE(m_ui.simModeBox->itemText(3), QStringLiteral("Обе SIM карты без приоритета"));
    // Puts back the three values changed above; maxLengths, for one, expects port0_line to be
    // empty.
    m_ui.aIn0comboBox->setCurrentIndex(0);
    m_ui.input0->setText("TextLabel");
    m_ui.port0_line->clear();
}

// Runs the automatic connection on a window that has the slots; the shared window is a plain
// QMainWindow without them. Each button is found by name, clicked once and must have reached its
// own slot exactly once.
void TestMainForm::buttonsReachSlotsByName()
{
    SlotWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    // Has to list the same names as the slots of SlotWindow: a button missing here is not clicked,
    // and one without a slot leaves a count of 0.
    const QStringList buttons = {
        "closeMainWindow", "minimizeButton", "rsToUsbButton", "gotoTankCalibrationPage",
        "backToGeneralInfoPage", "goToTankCalibrationPage", "goToReportPage", "endSpill", "exportPdfButton",
        "exportCsvButton", "abortCalibrationButton", "endCalibrationButton", "showSecurityStateFlags",
        "addWhiteTelButton", "delWhiteTelButton", "editWhiteTelButton", "addDialTelButton", "delDialTelButton",
        "editDialTelButton", "addNumberButton", "delNumberButton", "editNumberButton", "addNumberButton_2",
        "delNumberButton_2", "editNumberButton_2", "changePasspushButton", "sendCommand", "debugModeButton",
        "sendFileToDevice", "reciveFileFromDevice", "abortFSOperate"};
    QCOMPARE(buttons.size(), 31);
    for (const QString &name : buttons) {
        auto *button = window.findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        // a disabled button would swallow the click; the test is about the connection
        button->setEnabled(true);
        // click() emits the signal directly and the slot runs before it returns, so the counts can
        // be read without an event loop.
        button->click();
    }
    // value() returns 0 for a missing key and does not insert it, so this loop cannot enlarge the
    // hash whose size is checked next.
    for (const QString &name : buttons)
        QVERIFY2(window.hits.value(name) == 1, qPrintable(name));
    QCOMPARE(window.hits.size(), 31);
}

// Looks at the sheet as text, since a selector that matches nothing is not an error for Qt and its
// widget would simply go unstyled.
void TestMainForm::styleSheetSelectsFrameWidgets()
{
    const QString sheet = m_window->styleSheet();
    for (const char *selector : {"MainWindow {", "QListWidget#terminalMenu {", "QPushButton#remCfgButton:hover {",
                                 "QStackedWidget QPushButton {", "QDialog {", "QGroupBox#deviceStatus {",
                                 "QPushButton#updateFwButton:disabled {", "QWidget#statusCalcTitleWidget {",
                                 "QTableWidget#tableWidget {"})
        QVERIFY2(sheet.contains(QLatin1String(selector)), selector);
    // the status calculator's table rule follows that dialog's title rules
    QVERIFY(sheet.indexOf("QWidget#statusCalcTitleLabel") < sheet.indexOf("QTableWidget#tableWidget"));
    // indexOf gives -1 for a missing text, so this comparison also fails when the
    // closeAboutFormButton rule is absent.
    QVERIFY(sheet.indexOf("QTableWidget#tableWidget") < sheet.indexOf("QPushButton#closeAboutFormButton"));
    // a page push button is styled, a tool-column button is not a page button
    QVERIFY(!m_ui.stackedWidget->isAncestorOf(m_ui.openFileButton));
    QVERIFY(m_ui.stackedWidget->isAncestorOf(m_ui.rsToUsbButton));
}

// Reads the resolved palettes to see that the rules take effect on real widgets, not merely that
// they are present in the sheet.
void TestMainForm::styleReachesDialogsAndDisabledFields()
{
    // dialogs carry no sheet of their own: the main window's sheet colours them
    QDialog dialog(m_window);
    // Style sheet rules are applied when a widget is polished, which normally happens as it is
    // first shown. Forcing it here lets the palette be read without showing the dialog.
    dialog.ensurePolished();
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(162, 173, 188));
    QCOMPARE(dialog.palette().color(QPalette::WindowText), QColor(255, 255, 255));

    // a disabled field takes the window background
    m_ui.port0_line->setEnabled(false);
    m_ui.simModeBox->setEnabled(false);
    m_ui.port0_line->ensurePolished();
    m_ui.simModeBox->ensurePolished();
    // The two checks read different roles because a line edit paints its field with Base and this
    // combo box takes its background from Button; the expected colour is the same.
    QCOMPARE(m_ui.port0_line->palette().color(QPalette::Disabled, QPalette::Base), QColor(213, 219, 228));
    QCOMPARE(m_ui.simModeBox->palette().color(QPalette::Disabled, QPalette::Button), QColor(213, 219, 228));
    // Enables both fields again, as the window is shared with the other tests.
    m_ui.port0_line->setEnabled(true);
    m_ui.simModeBox->setEnabled(true);

    // page buttons are white on dark; the tool column keeps its own colours
    m_ui.rsToUsbButton->ensurePolished();
    m_ui.openFileButton->ensurePolished();
    QCOMPARE(m_ui.rsToUsbButton->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
    QCOMPARE(m_ui.rsToUsbButton->palette().color(QPalette::Button), QColor(27, 34, 40));
    QCOMPARE(m_ui.openFileButton->palette().color(QPalette::Button), QColor(162, 173, 188));
}

// With openExternalLinks off, a click on the logo makes the label emit linkActivated instead of
// opening the address itself, so the window can decide what happens. The spy is checked only for
// being attached to that signal; no link is activated here.
void TestMainForm::logoLinkGoesThroughMainWindow()
{
    QVERIFY(m_ui.logo_label->text().contains(QLatin1String("<a href=")));
    QVERIFY(m_ui.logo_label->text().contains(QLatin1String(":/pict/raster/logo_lable.png")));
    QVERIFY(!m_ui.logo_label->openExternalLinks());
    QSignalSpy spy(m_ui.logo_label, &QLabel::linkActivated);
    QVERIFY(spy.isValid());
    QCOMPARE(m_ui.logo_label->toolTip(), QStringLiteral("Переход на сайт разработчика"));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
