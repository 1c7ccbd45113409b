// The form's deferred SVG icons draw exactly as icons built at once from the
// same files, in every mode and state, and the pictures a page's widgets get
// from the form arrive when the page's pictures are loaded.
#include "formpictures.h"
#include "mainform.h"
#include "ui_mainwindow.h"

#include <QtTest>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

#include "qcustomplot.h"

using MainForm::IconFile;

// QTest::addColumn and QFETCH carry column values through Qt's metatype system, so the vector type
// has to be declared there before the data function below can use it as a column.
Q_DECLARE_METATYPE(QVector<IconFile>)

namespace {

const QString kDark = QStringLiteral(":/pict/svg/satellite.svg");
const QString kLight = QStringLiteral(":/pict/svg/satellite_light.svg");
const QString kOther = QStringLiteral(":/pict/svg/attention.svg");

// Builds the reference icon through plain QIcon::addFile calls, in list order. The order counts
// when two entries name the same mode and state, as in the "same mode given twice" row.
QIcon builtAtOnce(const QVector<IconFile> &files)
{
    QIcon icon;
    for (const IconFile &f : files)
        icon.addFile(f.path, QSize(), f.mode, f.state);
    return icon;
}

// Paints into an image 6 pixels wider and 4 higher than the icon, at offset (3, 2). A 16x16 icon
// thus lands in a 22x20 image with a transparent margin of 3 pixels at the sides and 2 above and
// below, so a picture that is shifted or spills over its rectangle changes the comparison too.
QImage painted(const QIcon &icon, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode, state);
    return image;
}

} // namespace

class TestFormPictures : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs this with the test of the same name by the _data suffix and runs that test once
    // per row, so the two names must change together.
    void drawsAsIconBuiltAtOnce_data();
    void drawsAsIconBuiltAtOnce();
    void svgIsReadWhenFirstDrawn();
    void otherPicturesAreOrdinaryIcons();
    void navigationRowsGetTheirPictures();
    void pagePicturesArriveWhenLoaded();
};

void TestFormPictures::drawsAsIconBuiltAtOnce_data()
{
    QTest::addColumn<QVector<IconFile>>("files");
    QTest::newRow("one picture") << QVector<IconFile>{{kDark, QIcon::Normal, QIcon::Off}};
    // Eight entries fill each mode and state: dark for Normal and Disabled when off, light for
    // everything else, so no lookup has to fall back to another mode.
    QTest::newRow("navigation row") << QVector<IconFile>{
        {kDark, QIcon::Normal, QIcon::Off},    {kLight, QIcon::Normal, QIcon::On},
        {kDark, QIcon::Disabled, QIcon::Off},  {kLight, QIcon::Disabled, QIcon::On},
        {kLight, QIcon::Active, QIcon::Off},   {kLight, QIcon::Active, QIcon::On},
        {kLight, QIcon::Selected, QIcon::Off}, {kLight, QIcon::Selected, QIcon::On}};
    QTest::newRow("on state only") << QVector<IconFile>{{kLight, QIcon::Normal, QIcon::On}};
    QTest::newRow("own disabled picture")
        << QVector<IconFile>{{kDark, QIcon::Normal, QIcon::Off}, {kOther, QIcon::Disabled, QIcon::Off}};
    QTest::newRow("selected only") << QVector<IconFile>{{kOther, QIcon::Selected, QIcon::Off}};
    QTest::newRow("own active picture, on state")
        << QVector<IconFile>{{kDark, QIcon::Normal, QIcon::On}, {kOther, QIcon::Active, QIcon::Off}};
    QTest::newRow("same mode given twice")
        << QVector<IconFile>{{kDark, QIcon::Normal, QIcon::Off}, {kOther, QIcon::Normal, QIcon::Off}};
}

// Compares three icons made from one row: the reference, the deferred one given the whole list,
// and one given the first file with the rest added afterwards. Each row must hold at least one
// file, because files.first() is taken unconditionally.
void TestFormPictures::drawsAsIconBuiltAtOnce()
{
    QFETCH(QVector<IconFile>, files);
    const QIcon expected = builtAtOnce(files);
    const QIcon deferred = MainForm::deferredIcon(files);
    // Files added later, as QIcon::addFile adds them, count as well.
    QIcon extended = MainForm::deferredIcon(QVector<IconFile>{files.first()});
    // Starts at 1 since the first file is already in the icon; for a single-picture row the loop
    // does not run and both deferred icons are built alike.
    for (int i = 1; i < files.size(); ++i)
        extended.addFile(files.at(i).path, QSize(), files.at(i).mode, files.at(i).state);

    QCOMPARE(deferred.isNull(), expected.isNull());
    // Four modes, two states and four sizes give 32 combinations per row. The 37x19 size is the
    // one that is not square, so it also compares how the picture is fitted into an uneven
    // rectangle.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            for (const QSize &size : {QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(37, 19)}) {
                // QIcon::On has the value 0 and QIcon::Off the value 1, which is why the message
                // spells out which is which.
                const QString where = QStringLiteral("mode %1 state %2 (0 on) size %3x%4")
                                          .arg(mode).arg(state).arg(size.width()).arg(size.height());
                QVERIFY2(deferred.actualSize(size, mode, state) == expected.actualSize(size, mode, state),
                         qPrintable(where));
                const QImage want = expected.pixmap(size, mode, state).toImage();
                // Pixmaps are compared as images because QPixmap has no comparison by content.
                QVERIFY2(deferred.pixmap(size, mode, state).toImage() == want, qPrintable(where));
                QVERIFY2(extended.pixmap(size, mode, state).toImage() == want, qPrintable(where));
                QVERIFY2(painted(deferred, size, mode, state) == painted(expected, size, mode, state),
                         qPrintable(where));
            }
            // Stands outside the size loop because the list of available sizes depends on mode and
            // state alone.
            QCOMPARE(deferred.availableSizes(mode, state), expected.availableSizes(mode, state));
        }
    }
}

void TestFormPictures::svgIsReadWhenFirstDrawn()
{
    // The file is not there yet when the icon is made: an icon built at once
    // has nothing to show, the deferred one shows what is there when drawn.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.svg"));
    const QIcon deferred = MainForm::deferredIcon(path);
    const QIcon atOnce(path);
    QFile source(kOther);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile late(path);
    QVERIFY(late.open(QIODevice::WriteOnly));
    late.write(source.readAll());
    // Closing flushes the buffered bytes to disk, so the deferred icon reads a complete file when
    // it is drawn below.
    late.close();
    QVERIFY(atOnce.pixmap(QSize(24, 24)).isNull());
    QCOMPARE(deferred.pixmap(QSize(24, 24)).toImage(), QIcon(kOther).pixmap(QSize(24, 24)).toImage());
}

void TestFormPictures::otherPicturesAreOrdinaryIcons()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("preset.png"));
    QImage image(12, 8, QImage::Format_ARGB32);
    // The half-transparent colour makes the comparison cover the alpha channel as well as the
    // colour.
    image.fill(QColor(10, 200, 30, 128));
    QVERIFY(image.save(png));
    const QIcon deferred = MainForm::deferredIcon(png);
    const QIcon expected(png);
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.availableSizes(), expected.availableSizes());
    // Asking 24x24 of a 12x8 picture also covers the size rule: an ordinary pixmap icon is not
    // enlarged beyond its source.
    QCOMPARE(deferred.pixmap(QSize(24, 24)).toImage(), expected.pixmap(QSize(24, 24)).toImage());
    QVERIFY(MainForm::deferredIcon(QVector<IconFile>()).isNull());
}

void TestFormPictures::navigationRowsGetTheirPictures()
{
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QListWidget *menu = ui.terminalMenu;
    MainForm::setNavigationPictures(menu);
    // A row with a dark and a light picture: the light one where the row is highlighted.
    const QIcon status = menu->item(MainForm::StatusPage)->icon();
    const QIcon info = builtAtOnce({{QStringLiteral(":/pict/svg/information.svg"), QIcon::Normal, QIcon::Off},
                                    {QStringLiteral(":/pict/svg/information_light.svg"), QIcon::Selected, QIcon::Off}});
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
        QCOMPARE(status.pixmap(QSize(20, 20), mode).toImage(), info.pixmap(QSize(20, 20), mode).toImage());
    // The calibration entry has one picture; its steps have none.
    const QIcon calibration = menu->item(MainForm::BlankPage)->icon();
    // With a single picture the Selected look is derived from the Normal one, so the reference is
    // drawn in the Selected mode too rather than compared with the plain file.
    QCOMPARE(calibration.pixmap(QSize(20, 20), QIcon::Selected).toImage(),
             QIcon(QStringLiteral(":/pict/svg/tarirovka.svg")).pixmap(QSize(20, 20), QIcon::Selected).toImage());
    QVERIFY(menu->item(MainForm::GeneralInfoPage)->icon().isNull());
}

void TestFormPictures::pagePicturesArriveWhenLoaded()
{
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    // Nothing is read while the form is built.
    QVERIFY(ui.label_b9->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(ui.addWhiteTelButton->icon().isNull());

    // Three pages are loaded and the others left alone, which lets label_b29 below show that
    // loading works page by page.
    MainForm::loadPagePictures(ui.generalInfoPage);
    MainForm::loadPagePictures(ui.voicePage);
    MainForm::loadPagePictures(ui.phonebookPage);
    const QString attention = QStringLiteral(":/pict/svg/attention.svg");
    QCOMPARE(ui.label_b9->pixmap(Qt::ReturnByValue).toImage(), QPixmap(attention).toImage());
    QVERIFY(ui.label_b29->pixmap(Qt::ReturnByValue).isNull());   // another page, not loaded yet
    // Pairs each button with the base name of its picture: "new" becomes :/pict/svg/new.svg in the
    // loop below. Buttons from both the voice and the phone book page are listed, so both load
    // calls are covered.
    const struct
    {
        QPushButton *button;
        const char *picture;
    } buttons[] = {{ui.addWhiteTelButton, "new"},  {ui.editWhiteTelButton, "edit"},
                   {ui.delWhiteTelButton, "del"},  {ui.addDialTelButton, "new"},
                   {ui.editDialTelButton, "edit"}, {ui.delDialTelButton, "del"},
                   {ui.addNumberButton, "new"},    {ui.editNumberButton, "edit"},
                   {ui.delNumberButton, "del"},    {ui.addNumberButton_2, "new"},
                   {ui.editNumberButton_2, "edit"}, {ui.delNumberButton_2, "del"}};
    for (const auto &b : buttons) {
        const QIcon want(QStringLiteral(":/pict/svg/%1.svg").arg(QLatin1String(b.picture)));
        QCOMPARE(b.button->icon().pixmap(QSize(16, 16)).toImage(), want.pixmap(QSize(16, 16)).toImage());
    }
}

// Icons and widgets need a full QApplication, which QTEST_MAIN creates when the widgets module is
// in use. The moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFormPictures)
#include "tst_formpictures.moc"
