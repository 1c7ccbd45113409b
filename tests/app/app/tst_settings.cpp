/*
 * Checks how the settings form and its static helpers read, default and store values in an INI
 * file. A fresh temporary directory stands in for the application directory in each test and data
 * row, so no stored value carries over. Tests seed the file through SettingsForm::saveValue, run
 * the form or a helper, and read the outcome back with stored(), which opens the file itself
 * instead of relying on the form's fields.
 */
#include "app/settings/settingsform.h"
#include "platform/appdir.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstSettings : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir *dir = nullptr;
    // Keys have the form "Section/Name". A missing key gives a null QVariant, which is how the
    // tests tell an absent value from a stored one.
    static QVariant stored(const QString &key)
    {
        QSettings s(SettingsForm::settingsFilePath(), QSettings::IniFormat);
        return s.value(key);
    }
    // Looks up by object name and type and returns null when nothing matches. Callers use the
    // result at once, so the names here must stay in step with those set in the form.
    template<class T> T *child(QObject *o, const char *name) { return o->findChild<T *>(name); }

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        Platform::setApplicationDirOverride(dir->path());
    }
    void cleanup()
    {
        // The override goes first, so it does not name a directory that has already been deleted.
        Platform::setApplicationDirOverride(QString());
        delete dir;
    }

    void windowWritesSurveyDefaultsOnFirstStart()
    {
        // Without this check, values left in the file could pass for defaults written by the
        // constructor.
        QVERIFY(!QFile::exists(SettingsForm::settingsFilePath()));
        SettingsForm form;
        QVERIFY(form.statusSurvey);
        QVERIFY(form.dutSurvey);
        // Compared as text to pin the spelling in the file; toBool() would accept "1" as well.
        QCOMPARE(stored("Survey/Status").toString(), QStringLiteral("true"));
        QCOMPARE(stored("Survey/FLS").toString(), QStringLiteral("true"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Настройки конфигуратора"));
        QCOMPARE(form.size(), QSize(212, 134));
        QVERIFY(!child<QPushButton>(&form, "saveButton")->isEnabled());
        QVERIFY(!(form.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void windowSaveAndCancel()
    {
        SettingsForm::saveValue("Survey", "Status", true);
        SettingsForm::saveValue("Survey", "FLS", false);
        SettingsForm form;
        QVERIFY(form.statusSurvey);
        QVERIFY(!form.dutSurvey);
        auto *status = child<QCheckBox>(&form, "statusCheckBox");
        auto *dut = child<QCheckBox>(&form, "dutCheckBox");
        auto *save = child<QPushButton>(&form, "saveButton");

        // Switching the status poll off disables the fuel sensor box at once; Cancel restores.
        status->click();
        QVERIFY(!dut->isEnabled());
        QVERIFY(save->isEnabled());
        child<QPushButton>(&form, "cancelButton")->click();
        QVERIFY(status->isChecked());
        QVERIFY(dut->isEnabled());
        QCOMPARE(stored("Survey/Status").toBool(), true);

        // The spies are attached after the Cancel round, so they count only what the second click
        // and the save emit.
        QSignalSpy refresh(&form, SIGNAL(refreshStatusChanged(bool)));
        QSignalSpy dutSpy(&form, SIGNAL(dutChanged(bool)));
        status->click();
        save->click();
        QCOMPARE(refresh.size(), 1);
        QCOMPARE(refresh.at(0).at(0).toBool(), false);
        // One signal is expected although the fuel sensor box itself was never clicked.
        QCOMPARE(dutSpy.size(), 1);
        QVERIFY(!form.statusSurvey);
        QVERIFY(!save->isEnabled());
        QCOMPARE(stored("Survey/Status").toBool(), false);
    }

    void storedFalseDisablesFuelBox()
    {
        SettingsForm::saveValue("Survey", "Status", false);
        SettingsForm form;
        QVERIFY(!form.statusSurvey);
        QVERIFY(!child<QCheckBox>(&form, "dutCheckBox")->isEnabled());
        QCOMPARE(stored("Survey/FLS").toBool(), true);   // absent one still written
    }

    void loadOrStoreDefault()
    {
        // loadValue() reports an absent key as null, while loadOrStoreDefault() also writes the
        // default. Once "ru" is stored, the same default "en" no longer has any effect.
        QVERIFY(SettingsForm::loadValue("Language", "lang").isNull());
        QCOMPARE(SettingsForm::loadOrStoreDefault("Language", "lang", "en").toString(), QStringLiteral("en"));
        QCOMPARE(stored("Language/lang").toString(), QStringLiteral("en"));
        SettingsForm::saveValue("Language", "lang", "ru");
        QCOMPARE(SettingsForm::loadOrStoreDefault("Language", "lang", "en").toString(), QStringLiteral("ru"));
    }

    void tankCalibrationSwitch()
    {
        QCOMPARE(SettingsForm::tankCalibrationDisabled(), false);
        QCOMPARE(stored("TankCalibration/TankCalibrationDisable").toString(), QStringLiteral("false"));
        SettingsForm::saveValue("TankCalibration", "TankCalibrationDisable", true);
        QCOMPARE(SettingsForm::tankCalibrationDisabled(), true);
    }

    void updateServerPair_data()
    {
        QTest::addColumn<QVariant>("ip");
        QTest::addColumn<QVariant>("port");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("usedPort");
        const QString def = SettingsForm::defaultUpdateServerHost();
        QTest::newRow("none") << QVariant() << QVariant() << def << 12358;
        // Address and port count only as a pair: port 4000 without an address gives the default
        // host with 12358, not with 4000.
        QTest::newRow("port only") << QVariant() << QVariant(4000) << def << 12358;
        QTest::newRow("ip only") << QVariant("10.0.0.1") << QVariant() << def << 12358;
        QTest::newRow("both") << QVariant("10.0.0.1") << QVariant(4000) << "10.0.0.1" << 4000;
    }
    void updateServerPair()
    {
        QFETCH(QVariant, ip);
        QFETCH(QVariant, port);
        if (!ip.isNull())
            SettingsForm::saveValue("UpdateServer", "IP", ip);
        if (!port.isNull())
            SettingsForm::saveValue("UpdateServer", "Port", port);
        QString host;
        int usedPort = 0;
        SettingsForm::updateServer(&host, &usedPort);
        QTEST(host, "host");
        QTEST(usedPort, "usedPort");
        QCOMPARE(stored("UpdateServer/IP").toString(), host);
        QCOMPARE(stored("UpdateServer/Port").toInt(), usedPort);
    }

    void maxPackSize_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("used");
        // Accepted sizes run from 1 to 1024. The rows test both limits and the values just outside
        // them, 0 and 1025, which fall back to 1024.
        QTest::newRow("absent") << QVariant() << 1024;
        QTest::newRow("0") << QVariant(0) << 1024;
        QTest::newRow("1025") << QVariant(1025) << 1024;
        QTest::newRow("text") << QVariant("abc") << 1024;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("1024") << QVariant(1024) << 1024;
    }
    void maxPackSize()
    {
        QFETCH(QVariant, value);
        const QVariant given = value;
        if (!given.isNull())
            SettingsForm::saveValue("Device", "MaxPackSize", given);
        QTEST(SettingsForm::maxPackSize(), "used");
        // Written only when absent; a bad stored value stays in the file.
        QCOMPARE(TstSettings::stored("Device/MaxPackSize").toString(),
                 given.isNull() ? QStringLiteral("1024") : given.toString());
    }

    void usbIdsUsedOnlyAsPair()
    {
        quint16 vid = 0, pid = 0;
        // With only VID stored, both ids stay at their defaults and no PID is written, unlike the
        // update server pair, which is completed in the file.
        SettingsForm::saveValue("Device", "VID", "1234");
        SettingsForm::usbIds(&vid, &pid);
        QCOMPARE(vid, quint16(0x0483));
        QCOMPARE(pid, quint16(0x5740));
        QVERIFY(stored("Device/PID").isNull());
        // The text is read as hexadecimal: 0x1ABCD loses its top digit and leaves 0xABCD.
        SettingsForm::saveValue("Device", "PID", "1ABCD");   // cut to 16 bits
        SettingsForm::usbIds(&vid, &pid);
        QCOMPARE(vid, quint16(0x1234));
        QCOMPARE(pid, quint16(0xABCD));
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
