/*
 * Tests the prompt that asks for a file or folder name. One static check, nameProblem(), returns
 * the reason a name is refused or an empty text. The tests compare the dialog with it: OK, the
 * reason label and the Enter key must agree on the same name. An accepted name is reported with
 * the initial name and the action number given to the constructor, and the prompt then deletes
 * itself. Cancelling deletes it without a report.
 */
#include "app/form/mainform.h"
#include "dialogs/filedialogform.h"
#include "dialogtestutil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

class TstFileDialogForm : public QObject
{
    Q_OBJECT
private slots:
    void framedPromptWithItsTexts()
    {
        QWidget parent;
        QPointer<FileDialogForm> form =
            new FileDialogForm(&parent, "Переименовать", "Переименовать \"log.txt\" в:", "log.txt", 3);
        // Unlike the small frameless prompts, this one keeps the system frame, so its title is
        // read from the window and not from a label.
        QVERIFY(!(form->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(form->size(), QSize(212, 130));
        QCOMPARE(form->windowModality(), Qt::NonModal);
        QCOMPARE(form->windowTitle(), QStringLiteral("Переименовать"));
        QCOMPARE(form->findChild<QLabel *>("label")->text(), QStringLiteral("Переименовать \"log.txt\" в:"));
        QCOMPARE(form->findChild<QLineEdit *>("lineEdit")->text(), QStringLiteral("log.txt"));
        auto *ok = form->findChild<QPushButton *>("okPushButton");
        // The field is prefilled with the initial name, and an unchanged name is not usable.
        QVERIFY(!ok->isEnabled());
        // Buttons that take no focus leave it in the field when they are clicked.
        QCOMPARE(ok->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form->findChild<QPushButton *>("cancelPushButton")->focusPolicy(), Qt::NoFocus);
    }

    // OK follows the field: only a usable name that differs from the initial one.
    void okFollowsTheName_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        // `usable` is the single expectation of a row: it decides the state of OK, whether a
        // reason is shown and whether Enter reports.
        QTest::addColumn<bool>("usable");
        QTest::newRow("new name") << "" << "logs" << true;
        QTest::newRow("cyrillic") << "" << "журнал.txt" << true;
        QTest::newRow("renamed") << "a.txt" << "b.txt" << true;
        // Names are compared with regard to case, so changing only the case counts as a rename.
        QTest::newRow("case only") << "a.txt" << "A.txt" << true;
        QTest::newRow("empty") << "" << "" << false;
        // The same text would be accepted as a new name; it fails only because it equals the
        // initial one.
        QTest::newRow("unchanged") << "a.txt" << "a.txt" << false;
        QTest::newRow("comma") << "" << "a,b" << false;
        QTest::newRow("semicolon") << "" << "a;b" << false;
        QTest::newRow("slash") << "" << "a/b" << false;
        QTest::newRow("dot dot") << "" << ".." << false;
        QTest::newRow("tab") << "" << "a\tb" << false;
        QTest::newRow("escape char") << "" << QString("a") + QChar(0x1b) << false;
    }
    void okFollowsTheName()
    {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(bool, usable);
        // The rule is checked on its own first, so a failure here points at the rule and one
        // further down at the dialog.
        QCOMPARE(FileDialogForm::nameProblem(typed, initial).isEmpty(), usable);

        QWidget parent;
        QPointer<FileDialogForm> form = new FileDialogForm(&parent, "t", "l", initial, 2);
        auto *line = form->findChild<QLineEdit *>("lineEdit");
        QSignalSpy named(form.data(), SIGNAL(fNameChanged(QString, QString, int)));
        // With the prefilled name selected, whatever is entered replaces it, and one backspace is
        // enough to empty the field.
        line->selectAll();
        // Keys never type control characters; a paste can bring them.
        if (typed.isEmpty())
            pressBackspace(line);
        else if (typed.contains(QRegularExpression("[\\x00-\\x1f]")))
            line->insert(typed);
        else
            typeText(line, typed);
        // Confirms that the text arrived unchanged, control characters included; otherwise the
        // checks below would judge another name.
        QCOMPARE(line->text(), typed);
        QCOMPARE(form->findChild<QPushButton *>("okPushButton")->isEnabled(), usable);
        // Beside a disabled OK stands why.
        QCOMPARE(form->findChild<QLabel *>("reasonLabel")->text(), FileDialogForm::nameProblem(typed, initial));

        // Enter in the field goes through the same check as OK.
        QTest::keyClick(line, Qt::Key_Return);
        // Runs a deletion that Enter may have requested, so both branches can test the pointer at
        // once without waiting.
        flushDeletes();
        if (usable) {
            QCOMPARE(named.size(), 1);
            // For the row "renamed" this is "a.txt", "b.txt" and 2, the action number passed to
            // the constructor above.
            QCOMPARE(named.at(0), QVariantList({initial, typed, 2}));
            QVERIFY(!form);
        } else {
            QCOMPARE(named.size(), 0);
            QVERIFY(form);
        }
    }

    // Under the window's style sheet a disabled OK looks unlike an enabled
    // one, and the prompt opens saying why it is disabled.
    void disabledOkLooksDisabled()
    {
        QWidget window;
        // The sheet is set on the parent and reaches the prompt by inheritance, so the prompt has
        // to be a child of this window.
        window.setStyleSheet(MainForm::styleSheet());
        QPointer<FileDialogForm> form = new FileDialogForm(&window, "Новый каталог", "Введите имя каталога", "", 1);
        form->show();
        // The label counts as visible only once the prompt is shown, and the pictures should be
        // taken of a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto *ok = form->findChild<QPushButton *>("okPushButton");
        auto *reason = form->findChild<QLabel *>("reasonLabel");
        QVERIFY(!ok->isEnabled());
        QVERIFY(reason->isVisible());
        QCOMPARE(reason->text(), FileDialogForm::nameProblem("", ""));
        // Taken before typing, as the picture to compare with. The button is the same one later,
        // now enabled, so equal pictures would mean that the user cannot see the difference.
        const QImage disabled = ok->grab().toImage();
        typeText(form->findChild<QLineEdit *>("lineEdit"), "logs");
        QVERIFY(ok->isEnabled());
        QVERIFY(reason->text().isEmpty());
        QVERIFY(ok->grab().toImage() != disabled);
    }

    void okReportsOldNewAndAction()
    {
        QWidget parent;
        QPointer<FileDialogForm> form = new FileDialogForm(&parent, "Переименовать", "l", "old.txt", 3);
        QSignalSpy named(form.data(), SIGNAL(fNameChanged(QString, QString, int)));
        auto *line = form->findChild<QLineEdit *>("lineEdit");
        // "old.txt" has seven characters, so seven backspaces from the end empty the field.
        pressBackspace(line, 7);
        typeText(line, "new.txt");
        form->findChild<QPushButton *>("okPushButton")->click();
        QCOMPARE(named.size(), 1);
        // The order is old name, new name, action number; the number comes back as it was given,
        // here 3.
        QCOMPARE(named.at(0), QVariantList({"old.txt", "new.txt", 3}));
        flushDeletes();
        QVERIFY(!form);
    }

    void cancelAndEscapeReportNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelPushButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelAndEscapeReportNothing()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<FileDialogForm> form = new FileDialogForm(&parent, "Новый каталог", "Введите имя каталога", "", 1);
        form->show();
        QSignalSpy named(form.data(), SIGNAL(fNameChanged(QString, QString, int)));
        // A usable name is typed first, so OK could have reported it; the empty spy at the end
        // shows that leaving discards it.
        typeText(form->findChild<QLineEdit *>("lineEdit"), "logs");
        endWith(form, button);
        // Completes the deferred deletion at once, so the next check tells a deleted prompt from
        // one that was only hidden.
        flushDeletes();
        QVERIFY(!form);
        QCOMPARE(named.size(), 0);
    }
};

QTEST_MAIN(TstFileDialogForm)
#include "tst_filedialogform.moc"
