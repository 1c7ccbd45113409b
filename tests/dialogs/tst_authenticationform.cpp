/*
 * Drives the password prompt in its two modes, where 0 asks for a password and 1 for the developer
 * code. Each mode has its own accept and cancel signals, so the tests spy on both pairs and also
 * catch an answer sent through the wrong one. A prompt gives at most one answer, then deletes
 * itself from the event loop. Dismissing it is the one way out tested here that ends it without
 * any signal.
 */
#include "dialogs/authenticationform.h"
#include "dialogtestutil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

class TstAuthenticationForm : public QObject
{
    Q_OBJECT
private slots:
    void frameAndPrompt_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("device password") << 0 << QStringLiteral("Введите пароль");
        QTest::newRow("file-system code") << 1 << QStringLiteral("Введите код разработчика");
    }
    void frameAndPrompt()
    {
        QFETCH(int, mode);
        QFETCH(QString, prompt);
        QWidget parent;
        auto *form = new AuthenticationForm(&parent, mode);
        // The close button's place is left at its default, so the helper expects it at x = 212 -
        // 23 = 189. A failed check inside the helper returns from the helper only, and the lines
        // below still run.
        checkFrame(form, "AuthenticationForm", QSize(212, 130), Qt::ApplicationModal, "authFormTitleWidget",
                   "closeAuthFormButton", "authFormTitleLabel", QStringLiteral("Авторизация"));
        QCOMPARE(form->findChild<QLabel *>("auth_title_lbl")->text(), prompt);
        // Both the password and the developer code are masked.
        QCOMPARE(form->findChild<QLineEdit *>("passLine")->echoMode(), QLineEdit::Password);
        // The field starts empty, so there is nothing to send yet.
        QVERIFY(!form->findChild<QPushButton *>("okButton")->isEnabled());
    }

    void okFollowsTheField()
    {
        QWidget parent;
        auto *form = new AuthenticationForm(&parent, 0);
        auto *line = form->findChild<QLineEdit *>("passLine");
        auto *ok = form->findChild<QPushButton *>("okButton");
        QSignalSpy sent(form, SIGNAL(passUpdated(QString)));
        typeText(line, "a");
        QVERIFY(ok->isEnabled());
        // One backspace removes the single "a", which shows that OK is switched off again and not
        // merely enabled at the first key.
        pressBackspace(line);
        QVERIFY(!ok->isEnabled());
        // A click that reaches the slot with an empty field sends nothing and keeps the prompt.
        QMetaObject::invokeMethod(form, "on_okButton_clicked");
        QCOMPARE(sent.size(), 0);
        QPointer<AuthenticationForm> guard(form);
        // Had the slot asked for deleteLater(), this call would carry it out and clear the guard,
        // so a guard that is still set proves the prompt stays open.
        flushDeletes();
        QVERIFY(guard);
    }

    void okSendsTheTextAsTyped_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        // The column holds the text made by SIGNAL(), so a row can name the signal it expects and
        // the test can hand it straight to a spy.
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("password") << 0 << QStringLiteral("0000") << QByteArray(SIGNAL(passUpdated(QString)));
        // Blanks count as input: three spaces enable OK and are sent as three spaces, without
        // trimming.
        QTest::newRow("blanks only") << 0 << QStringLiteral("   ") << QByteArray(SIGNAL(passUpdated(QString)));
        QTest::newRow("cyrillic, blanks kept") << 0 << QStringLiteral(" пароль 1 ")
                                               << QByteArray(SIGNAL(passUpdated(QString)));
        QTest::newRow("fs code") << 1 << QStringLiteral("Dev#42") << QByteArray(SIGNAL(fsLoginOk(QString)));
    }
    void okSendsTheTextAsTyped()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QByteArray, signal);
        QWidget parent;
        QPointer<AuthenticationForm> form = new AuthenticationForm(&parent, mode);
        // This spy follows the row's signal, while the next two follow both accept signals. One
        // hit here and a sum of one below mean that the other mode's signal stayed silent.
        QSignalSpy sent(form, signal.constData());
        QSignalSpy password(form, SIGNAL(passUpdated(QString)));
        QSignalSpy code(form, SIGNAL(fsLoginOk(QString)));
        QSignalSpy canceled(form, SIGNAL(authenticationCanceled()));
        QSignalSpy fsCanceled(form, SIGNAL(fsLoginCanceled()));
        typeText(form->findChild<QLineEdit *>("passLine"), text);
        form->findChild<QPushButton *>("okButton")->click();
        // Deletion waits for the event loop, so the form still exists and can receive the key.
        QTest::keyClick(form, Qt::Key_Escape);   // already answered: no cancel follows
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), text);
        QCOMPARE(password.size() + code.size(), 1);
        QCOMPARE(canceled.size() + fsCanceled.size(), 0);
        QTRY_VERIFY(!form);
    }

    void cancelPaths_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("signal");
        // The expected signal depends on the mode alone: button, title bar and Esc must lead to
        // the same one.
        const QByteArray pw = SIGNAL(authenticationCanceled());
        const QByteArray fs = SIGNAL(fsLoginCanceled());
        QTest::newRow("password cancel") << 0 << "cancelButton" << pw;
        QTest::newRow("password close") << 0 << "closeAuthFormButton" << pw;
        QTest::newRow("code cancel") << 1 << "cancelButton" << fs;
        QTest::newRow("code close") << 1 << "closeAuthFormButton" << fs;
        QTest::newRow("password escape") << 0 << "escape" << pw;
        QTest::newRow("code escape") << 1 << "escape" << fs;
    }
    void cancelPaths()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(QByteArray, signal);
        QWidget parent;
        QPointer<AuthenticationForm> form = new AuthenticationForm(&parent, mode);
        QSignalSpy canceled(form, signal.constData());
        QSignalSpy anyCancel0(form, SIGNAL(authenticationCanceled()));
        QSignalSpy anyCancel1(form, SIGNAL(fsLoginCanceled()));
        QSignalSpy password(form, SIGNAL(passUpdated(QString)));
        QSignalSpy code(form, SIGNAL(fsLoginOk(QString)));
        // With text in the field OK would have something to send, so the zero count below shows
        // that cancelling drops the text.
        typeText(form->findChild<QLineEdit *>("passLine"), "secret");
        endWith(form, button);
        QCOMPARE(canceled.size(), 1);
        // The sum over both cancel signals rules out a second report from the other mode, or a
        // repeated one as the form closes.
        QCOMPARE(anyCancel0.size() + anyCancel1.size(), 1);
        QCOMPARE(password.size() + code.size(), 0);
        QTRY_VERIFY(!form);
    }

    // Dismissed, the prompt reports nothing, neither then nor when closed after.
    void dismissReportsNothing()
    {
        QWidget parent;
        QPointer<AuthenticationForm> form = new AuthenticationForm(&parent, AuthenticationForm::DevicePassword);
        QSignalSpy canceled(form, SIGNAL(authenticationCanceled()));
        QSignalSpy password(form, SIGNAL(passUpdated(QString)));
        // Shown first, because a prompt that was never visible would pass the check after
        // dismiss() anyway.
        form->show();
        form->dismiss();
        QVERIFY(!form->isVisible());
        form->close();
        QTest::keyClick(form, Qt::Key_Escape);
        // The counts are read only after the form is gone, so a signal sent late, up to its
        // deletion, would be caught too.
        QTRY_VERIFY(!form);
        QCOMPARE(canceled.size() + password.size(), 0);
    }
};

QTEST_MAIN(TstAuthenticationForm)
#include "tst_authenticationform.moc"
