/*
 * Checks the about dialog's frame, version text, language list and closing buttons. Each test
 * builds its own dialog under a parent on the stack and reaches the inner widgets by object name,
 * so renaming a widget breaks these tests. A signal spy separates a language set by code from one
 * picked by the user. The parent deletes a dialog that is still alive when the test function ends.
 */
#include "dialogs/aboutform.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TstAboutForm : public QObject
{
    Q_OBJECT
private slots:
    void frameAndTexts()
    {
        QWidget parent;
        auto *about = new AboutForm(&parent, "1.3.5 (Sep 14 2018)");
        QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(about->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(about->windowModality(), Qt::ApplicationModal);
        QCOMPARE(about->minimumSize(), QSize(318, 160));
        QCOMPARE(about->maximumSize(), QSize(318, 160));
        QCOMPARE(about->objectName(), QStringLiteral("AboutForm"));
        QCOMPARE(about->findChild<QLabel *>("aboutText")->text(),
                 QStringLiteral("Конфигуратор абонентских терминалов Орво5XX.\nВерсия 1.3.5 (Sep 14 2018)"));
        QCOMPARE(about->findChild<QLabel *>("aboutFormTitleLabel")->text(), QStringLiteral("    О Программе"));
        auto *close = about->findChild<QPushButton *>("closeAboutFormButton");
        QCOMPARE(close->parent()->objectName(), QStringLiteral("aboutFormTitleWidget"));
        // The button ends at 295 + 22 = 317, one pixel short of the 318-pixel width.
        QCOMPARE(close->geometry(), QRect(295, 1, 22, 22));
    }

    void languageChoice()
    {
        QWidget parent;
        auto *about = new AboutForm(&parent, "v");
        auto *box = about->findChild<QComboBox *>("languageComboBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Русский"));
        QCOMPARE(box->itemData(1).toString(), QStringLiteral("en"));

        QSignalSpy spy(about, SIGNAL(changeLanguage(QString)));
        about->setCurrentLanguage("en");
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(spy.size(), 0);   // selecting by code reports nothing
        // A code that the list does not hold clears the selection instead of keeping "en".
        about->setCurrentLanguage("de");
        QCOMPARE(box->currentIndex(), -1);

        // A user's choice reports, also the language that is already current.
        box->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for user action, so the
        // signal is raised by name. Index 0 is already current, yet both calls must report.
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ru"));
    }

    void buttonsDeleteTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("ok") << "okPushButton";
        QTest::newRow("close") << "closeAboutFormButton";
    }
    void buttonsDeleteTheDialog()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<AboutForm> about = new AboutForm(&parent, "v");
        // The click only schedules the deletion: the guarded pointer is still set right after it
        // and becomes null once QTRY_VERIFY lets the event loop run.
        about->findChild<QPushButton *>(button)->click();
        QVERIFY(about);   // deferred
        QTRY_VERIFY(!about);
    }
};

QTEST_MAIN(TstAboutForm)
#include "tst_aboutform.moc"
