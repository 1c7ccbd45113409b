/*
 * Takes the remote connection dialog through its ways out and checks what each leaves behind: a
 * signal carrying IMEI and password, a message box, or nothing. The second witness is
 * settings.conf, where the dialog keeps the last used IMEI; the tests read and write that file
 * themselves, beside the form. Since the form deletes itself when it ends, the tests hold it in a
 * QPointer and call flushDeletes() before looking at that pointer.
 */
#include "dialogs/remoteconnectform.h"
#include "dialogtestutil.h"
#include "platform/appdir.h"

#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

class TstRemoteConnectForm : public QObject
{
    Q_OBJECT
    TempAppDir app;

    // Opens the settings afresh on each call, so it can be used while a form is alive. A key that
    // was not written gives a null QVariant, which emptyPasswordIsRefused() tells apart from a
    // stored empty text.
    QVariant storedImei() const
    {
        QSettings s(app.filePath("settings.conf"), QSettings::IniFormat);
        return s.value("RemConf/lastImei");
    }
    void storeImei(const QString &imei)
    {
        // The destructor of this local object writes the file, so the IMEI is on disk before the
        // caller opens a form or reads the file's time.
        QSettings s(app.filePath("settings.conf"), QSettings::IniFormat);
        s.setValue("RemConf/lastImei", imei);
    }

private slots:
    // Qt Test runs this before each test function and each data row. The tests count on starting
    // with no stored IMEI.
    void init() { app.reset(); }

    void frameAndFields()
    {
        QWidget parent;
        QPointer<RemoteConnectForm> form = new RemoteConnectForm(&parent);
        QCOMPARE(form->objectName(), QStringLiteral("RemoteConnectForm"));
        QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(form->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(form->size(), QSize(212, 123));
        QCOMPARE(form->findChild<QLabel *>("remoteCfgFormTitleLabel")->text(),
                 QStringLiteral("    Подключение к терминалу"));
        QCOMPARE(form->findChild<QLineEdit *>("passLineEdit")->echoMode(), QLineEdit::Password);
        QVERIFY(form->findChild<QLineEdit *>("imeiLineEdit")->text().isEmpty());
        // Opening with nothing stored writes nothing.
        delete form;
        // The form is already destroyed here, so a write from its destructor would be caught too.
        QVERIFY(!QFile::exists(app.filePath("settings.conf")));
    }

    void connectStoresTheImeiAndSendsBoth_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("imei");
        QTest::addColumn<QString>("password");
        // QString() is null and means that nothing is stored beforehand; it still compares equal
        // to the empty field text.
        QTest::newRow("first time") << QString() << "356938035643809" << "1234";
        // Two blanks count as a password and are sent untrimmed.
        QTest::newRow("same imei") << "356938035643809" << "356938035643809" << "  ";
        QTest::newRow("other imei") << "356938035643809" << "111" << "пароль";
        // An emptied field is a value too: it is sent, and it replaces the stored IMEI.
        QTest::newRow("emptied imei") << "356938035643809" << "" << "1";
    }
    void connectStoresTheImeiAndSendsBoth()
    {
        QFETCH(QString, stored);
        QFETCH(QString, imei);
        QFETCH(QString, password);
        if (!stored.isNull())
            storeImei(stored);
        // Taken after storeImei() and before the form exists. For an unchanged IMEI, an equal time
        // at the end shows that the form did not write the file again.
        const QDateTime before = QFileInfo(app.filePath("settings.conf")).lastModified();
        QWidget parent;
        QPointer<RemoteConnectForm> form = new RemoteConnectForm(&parent);
        auto *imeiLine = form->findChild<QLineEdit *>("imeiLineEdit");
        QCOMPARE(imeiLine->text(), stored);
        QSignalSpy sent(form.data(), SIGNAL(connectToServer(QString, QString)));
        imeiLine->setText(imei);
        typeText(form->findChild<QLineEdit *>("passLineEdit"), password);
        bool storedBeforeSending = false;
        // Reads the settings while the signal is being delivered: the IMEI has to be stored by
        // then, not after the receivers return.
        connect(form.data(), &RemoteConnectForm::connectToServer, this,
                [&] { storedBeforeSending = storedImei().toString() == imei; });
        endWith(form, "connectButton");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0), QVariantList({imei, password}));
        QVERIFY(storedBeforeSending);
        QCOMPARE(storedImei().toString(), imei);
        if (stored == imei)
            QCOMPARE(QFileInfo(app.filePath("settings.conf")).lastModified(), before);
        flushDeletes();
        QVERIFY(!form);
    }

    void emptyPasswordIsRefused()
    {
        MessageBoxRecorder boxes;
        QWidget parent;
        QPointer<RemoteConnectForm> form = new RemoteConnectForm(&parent);
        QSignalSpy sent(form.data(), SIGNAL(connectToServer(QString, QString)));
        form->findChild<QLineEdit *>("imeiLineEdit")->setText("123");
        endWith(form, "connectButton");
        QCOMPARE(sent.size(), 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("Не указан пароль терминала"));
        // A deletion already scheduled would run here, so the next check shows that the form
        // really stays, with its input.
        flushDeletes();
        QVERIFY(form);
        QCOMPARE(form->findChild<QLineEdit *>("imeiLineEdit")->text(), QStringLiteral("123"));
        QVERIFY(storedImei().isNull());
    }

    void cancelCloseAndEscapeKeepTheStoredImei_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelButton";
        QTest::newRow("close") << "closeRemoteCfgFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelCloseAndEscapeKeepTheStoredImei()
    {
        QFETCH(QString, button);
        // Both fields get usable input below, so it is the way out alone that stops the sending;
        // 43 must not replace 42.
        storeImei("42");
        QWidget parent;
        QPointer<RemoteConnectForm> form = new RemoteConnectForm(&parent);
        form->show();
        QSignalSpy sent(form.data(), SIGNAL(connectToServer(QString, QString)));
        form->findChild<QLineEdit *>("imeiLineEdit")->setText("43");
        typeText(form->findChild<QLineEdit *>("passLineEdit"), "1234");
        endWith(form, button);
        flushDeletes();
        QVERIFY(!form);
        QCOMPARE(sent.size(), 0);
        QCOMPARE(storedImei().toString(), QStringLiteral("42"));
    }

    // Run the way the window runs it: modally, ended by its own deletion.
    void execEndsWhenTheDialogEndsItself()
    {
        QWidget parent;
        QPointer<RemoteConnectForm> form = new RemoteConnectForm(&parent);
        // exec() blocks, so the click has to be queued first; the zero timer fires once the
        // dialog's own loop runs. If the form did not end itself, exec() would not return.
        QTimer::singleShot(0, form, [form] {
            form->findChild<QLineEdit *>("passLineEdit")->setText("1");
            form->findChild<QPushButton *>("connectButton")->click();
        });
        form->exec();
        flushDeletes();
        QVERIFY(!form);
    }
};

QTEST_MAIN(TstRemoteConnectForm)
#include "tst_remoteconnectform.moc"
