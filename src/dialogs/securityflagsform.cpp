/*
 * Builds rows of lamp labels from lists of names and switches their pictures as new flag words
 * arrive. A lamp's name ties everything together: it selects the tooltip and both pictures, and
 * its last number is the bit, or event code, that lights it. The constructor builds the lamps
 * once, and each update slot then parses its hexadecimal text, puts it in the group title and
 * passes the state of each lamp to setLit(). Text that does not parse counts as zero. Closing by
 * any route ends in closeEvent(), which schedules the deletion.
 */
#include "securityflagsform.h"
#include "ui_securityflagsform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>

namespace {
// Must equal the context written in the QT_TRANSLATE_NOOP entries below. Those only mark the texts
// for extraction; the translation is looked up with this context when a lamp is built, and a
// different one would leave the source text untranslated.
const char *const context = "SecurityFlagsForm";

// The name of each flag, by lamp.
const QHash<QString, const char *> &flagNames()
{
    // Built on the first call and shared by all later forms. The keys must match the lamp names
    // that the constructor puts together, because buildLamps() looks the tooltip up by name. A new
    // lamp therefore needs an entry here, a place in a constructor row and a pair of pictures.
    static const QHash<QString, const char *> names = {
        // S: security system and body
        {"can6_0", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Зажигание")},
        {"can6_1", QT_TRANSLATE_NOOP("SecurityFlagsForm",
                                     "Заводская сигнализация активирована (находится в режиме тревоги)")},
        {"can6_2", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Автомобиль закрыт с заводского пульта управления")},
        {"can6_3", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ключ в замке зажигания")},
        {"can6_4", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Динамическое зажигание")},
        {"can6_5", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Пассажирская дверь")},
        {"can6_6", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Задние пассажирские двери")},
        {"can6_8", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Дверь водителя")},
        {"can6_9", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Двери пассажира")},
        {"can6_10", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Крышка багажника")},
        {"can6_11", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Капот")},
        {"can6_12", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Задействован ручной тормоз")},
        {"can6_13", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Задействован ножной тормоз")},
        {"can6_14", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Двигатель работает")},
        {"can6_15", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Webasto")},
        {"can6_16_1", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Автомобиль был закрыт с заводского пульта управления")},
        {"can6_16_2", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Автомобиль был открыт с заводского пульта управления")},
        {"can6_16_3", QT_TRANSLATE_NOOP("SecurityFlagsForm",
                                        "Крышка багажника была открыта с заводского пульта управления")},
        {"can6_16_4", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Модуль отправил сигнал перепостановки в охрану")},
        {"can6_16_7", QT_TRANSLATE_NOOP("SecurityFlagsForm", "CAN-модуль вошел в режим «sleep»")},
        // P: dashboard lamps
        {"can7_0", QT_TRANSLATE_NOOP("SecurityFlagsForm", "СТОП")},
        {"can7_1", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Давление / уровень масла")},
        {"can7_2", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Температура / уровень хладагента")},
        {"can7_3", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Система ручного тормоза")},
        {"can7_4", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Зарядка батареи")},
        {"can7_5", QT_TRANSLATE_NOOP("SecurityFlagsForm", "AIRBAG (подушка безопасности)")},
        {"can7_8", QT_TRANSLATE_NOOP("SecurityFlagsForm", "ПРОВЕРЬТЕ ДВИГАТЕЛЬ")},
        {"can7_9", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Неисправность освещения")},
        {"can7_10", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкое давление воздуха в шине")},
        {"can7_11", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Изношенные тормозные колодки")},
        {"can7_12", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Предупреждение")},
        {"can7_13", QT_TRANSLATE_NOOP("SecurityFlagsForm", "ABS (антиблокировочная система)")},
        {"can7_14", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкий уровень топлива")},
        {"can7_15", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Приближающееся сервисное обслуживание")},
        {"can7_16", QT_TRANSLATE_NOOP("SecurityFlagsForm", "ESP (Электронный регулятор устойчивости)")},
        {"can7_17", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Индикатор запальной свечи")},
        {"can7_18", QT_TRANSLATE_NOOP("SecurityFlagsForm", "FAP (Фильтр макрочастиц)")},
        {"can7_19", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Электрическая регулировка давления")},
        {"can7_20", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Габаритные огни")},
        {"can7_21", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ближний свет фар")},
        {"can7_22", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Дальний свет фар")},
        {"can7_24", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Готовность начать движение")},
        {"can7_25", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Круиз-контроль")},
        {"can7_26", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ретардер автоматический")},
        {"can7_27", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ретардер ручной")},
        {"can7_28", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Кондиционер")},
        {"can7_30", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ремень безопасности пассажира")},
        {"can7_31", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Ремень безопасности водителя")},
        // WA: agricultural and special machinery
        {"can17_0", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Молотильный барабан")},
        {"can17_1", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Выгрузная труба")},
        {"can17_2", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Первая передняя гидравлика")},
        {"can17_3", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Задний блок отбора мощности")},
        {"can17_8", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Чрезмерный люфт под молотильным барабаном")},
        {"can17_9", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Открыт вход в зерновой бункер")},
        {"can17_10", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Бункер зерна 100%")},
        {"can17_11", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Бункер зерна 70%")},
        {"can17_12", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Засорен фильтр масла гидравлической системы")},
        {"can17_13", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкое давление масла гидравлической системы")},
        {"can17_14", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкий уровень масла гидравлического")},
        {"can17_15", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Засорен фильтр гидросистемы тормозов")},
        {"can17_16", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Засорен масляный фильтр двигателя")},
        {"can17_17", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Засорен топливный фильтр")},
        {"can17_18", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Засорен воздушный фильтр")},
        {"can17_19", QT_TRANSLATE_NOOP("SecurityFlagsForm",
                                       "Аварийная температура масла в гидросистеме ходовой части")},
        {"can17_20", QT_TRANSLATE_NOOP("SecurityFlagsForm",
                                       "Аварийная температура масла в гидросистеме силовых цилиндров")},
        {"can17_21", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Аварийное давление масла в двигателе")},
        {"can17_22", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Аварийный уровень охлаждающей жидкости")},
        {"can17_23", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Переливная секция гидроблока")},
        {"can17_24", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Включен привод выгрузного шнека при слож. выгр")},
        {"can17_25", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Оператор отсутствует!")},
        {"can17_26", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Забивание соломотряса")},
        {"can17_27", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Наличие воды в топливе")},
        {"can17_28", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Обороты вентилятора очистки")},
        {"can17_29", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Обороты барабана")},
        {"can17_33", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкий уровень воды в баке")},
        {"can17_34", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Включена первая задняя гидравлика")},
        {"can17_35", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Автономный двигатель заведен")},
        {"can17_36", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Правый джойстик вправо")},
        {"can17_37", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Правый джойстик влево")},
        {"can17_38", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Правый джойстик вперед")},
        {"can17_39", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Правый джойстик назад")},
        {"can17_40", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Щетка")},
        {"can17_41", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Подача воды")},
        {"can17_42", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Пылесос")},
        {"can17_43", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Выгрузка из бункера")},
        {"can17_44", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Мойка высокого давления (Kерхер)")},
        {"can17_45", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Рассеивание соли (песка)")},
        {"can17_46", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Низкий уровень соли (песка) в баке")},
        {"can17_48", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Вторая передняя гидравлика")},
        {"can17_49", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Третья передняя гидравлика")},
        {"can17_50", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Четвёртая передняя гидравлика")},
        {"can17_51", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Вторая задняя гидравлика")},
        {"can17_52", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Третья задняя гидравлика")},
        {"can17_53", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Четвёртая задняя гидравлика")},
        {"can17_54", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Передняя трехточечная система подвески")},
        {"can17_55", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Задняя трехточечная система подвески")},
        {"can17_56", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Левый джойстик вправо")},
        {"can17_57", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Левый джойстик влево")},
        {"can17_58", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Левый джойстик вперед")},
        {"can17_59", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Левый джойстик назад")},
        {"can17_60", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Передний блок отбора мощности")},
        {"can17_61", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Насос подачи жидкости")},
        {"can17_62", QT_TRANSLATE_NOOP("SecurityFlagsForm", "Специальные световые сигналы")},
    };
    return names;
}

// Lamp names "<stem><first>" to "<stem><last>".
QStringList run(const char *stem, int first, int last)
{
    // Both ends are included: run("can6_", 3, 6) gives can6_3, can6_4, can6_5 and can6_6. If first
    // is greater than last, the list is empty.
    QStringList names;
    for (int bit = first; bit <= last; ++bit)
        names << QLatin1String(stem) + QString::number(bit);
    return names;
}

// Lamp "can7_8" maps to "can7_8_on.png" or "can7_8_off.png" under the resource prefix, so renaming
// a lamp also means renaming its two pictures.
QString picture(const QString &lamp, bool lit)
{
    return QStringLiteral(":/pict/can_log_pict/") + lamp + (lit ? QStringLiteral("_on.png") : QStringLiteral("_off.png"));
}

// Serves both to generate the names of the event lamps and to recognise them in buildLamps(). A
// name with this prefix is compared with the event code and is not tested as a bit of the word.
const char *const eventPrefix = "can6_16_";
} // namespace

SecurityFlagsForm::SecurityFlagsForm(QWidget *parent)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::SecurityFlagsForm)
{
    setDraggable(true);
    ui->setupUi(this);
    finishFrame();

    // Each inner list is one grid row, and the order in it is only the order on screen. That is
    // why can6_2 can stand before can6_1: the bit comes from the name, not from the column. Bit 7
    // has no lamp. The second row holds the event lamps, codes 1 to 4 and 7.
    buildLamps(S, ui->gridLayout,
               {QStringList{"can6_0", "can6_2", "can6_1"} + run("can6_", 3, 6) + run("can6_", 8, 15),
                run(eventPrefix, 1, 4) << QStringLiteral("can6_16_7")});
    // Since + binds tighter than <<, the two runs are joined first and the single names are then
    // appended to the result. Bits 6, 7, 23 and 29 have no lamp.
    buildLamps(P, ui->gridLayout_2,
               {run("can7_", 0, 5) + run("can7_", 8, 16),
                run("can7_", 17, 22) + run("can7_", 24, 28) << QStringLiteral("can7_30") << QStringLiteral("can7_31")});
    // The runs are cut so that no row is longer than 15 lamps. The gaps between them, such as bits
    // 4 to 7 and 30 to 32, are bits without a lamp.
    buildLamps(WA, ui->gridLayout_4,
               {run("can17_", 0, 3) + run("can17_", 8, 18), run("can17_", 19, 29) + run("can17_", 33, 36),
                run("can17_", 37, 46) + run("can17_", 48, 52), run("can17_", 53, 62)});
}

SecurityFlagsForm::~SecurityFlagsForm()
{
    delete ui;
}

void SecurityFlagsForm::buildLamps(Word word, QGridLayout *grid, const QList<QStringList> &rows)
{
    // The labels become children of the widget that holds the grid, so Qt deletes them with the
    // form; the pointers kept in Lamp do not own them.
    QWidget *holder = grid->parentWidget();
    for (int row = 0; row < rows.size(); ++row) {
        for (int col = 0; col < rows.at(row).size(); ++col) {
            const QString name = rows.at(row).at(col);
            auto *label = new QLabel(holder);
            label->setObjectName(name);
            label->setToolTip(QCoreApplication::translate(context, flagNames().value(name)));
            grid->addWidget(label, row, col);

            // The event lamps share the "can6_" stem with the ordinary S lamps, so the longer
            // prefix has to tell them apart.
            const bool event = name.startsWith(QLatin1String(eventPrefix));
            // Takes the digits after the last underscore: "can17_62" gives bit 62, and "can6_16_3"
            // gives event code 3, not 16.
            const int bit = name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt();
            // The stored state starts as false and the label gets the "off" picture just below.
            // The two must agree, because setLit() skips a lamp whose stored state already
            // matches.
            Lamp lamp{label, bit, QPixmap(picture(name, true)), QPixmap(picture(name, false)), false};
            label->setPixmap(lamp.off);
            (event ? eventLamps : lamps[word]).append(lamp);
        }
    }
}

void SecurityFlagsForm::setLit(Lamp &lamp, bool lit)
{
    // Updates call this for each lamp of a word, so unchanged lamps return here and only real
    // changes set a new picture.
    if (lamp.lit == lit)
        return;
    lamp.lit = lit;
    lamp.label->setPixmap(lit ? lamp.on : lamp.off);
}

QString SecurityFlagsForm::titleFor(const QString &prefix, const QString &shortTitle, const QString &text)
{
    // The prefix ends in "(0x" and the closing part is added here: text "1F" turns "Охранная
    // система (0x" into "Охранная система (0x1F):". The text is shown as received, even if it does
    // not parse as a number.
    return text.isEmpty() ? shortTitle : prefix + text + QStringLiteral("):");
}

void SecurityFlagsForm::updateSflags(QString Sflags)
{
    ui->sFlagsGroupBox->setTitle(titleFor(tr("Охранная система (0x"), tr("Охранная система:"), Sflags));
    bool ok = false;
    uint value = Sflags.toUInt(&ok, 16);
    // Empty text, text that is not hexadecimal and a value beyond 32 bits all end up here, and
    // zero then darkens the ordinary lamps and the event lamps alike.
    if (!ok)
        value = 0;
    // Bits 16 to 18 form one number and are not separate flags. For "30005" the event is 3, while
    // the low bits 0 and 2 light can6_0 and can6_2.
    const int event = int((value >> 16) & 7u);
    // Codes 5 and 6 are not events of their own: the event lamps stay as they are.
    if (event != 5 && event != 6) {
        // At most one event lamp is lit, the one whose code matches. Code 0 matches none, so it
        // puts them all out.
        for (Lamp &lamp : eventLamps)
            setLit(lamp, lamp.bit == event);
    }
    // These lamps stop at bit 15, so the event code above them never lights one.
    for (Lamp &lamp : lamps[S])
        setLit(lamp, (value >> lamp.bit) & 1u);
}

void SecurityFlagsForm::updatePflags(QString Pflags)
{
    ui->pFlagsGroupBox->setTitle(titleFor(tr("Koнтроллеры аварий (0x"), tr("Koнтроллеры аварий:"), Pflags));
    bool ok = false;
    // The value has to be unsigned and 32 bits wide, because the lamps reach bit 31: "80000001"
    // lights can7_31 and can7_0.
    uint value = Pflags.toUInt(&ok, 16);
    if (!ok)
        value = 0;
    for (Lamp &lamp : lamps[P])
        setLit(lamp, (value >> lamp.bit) & 1u);
}

void SecurityFlagsForm::updateWAflags(QString WAflags)
{
    ui->waFlagsGroupBox->setTitle(
        titleFor(tr("Состояние сельхозтехники (0x"), tr("Состояние сельхозтехники:"), WAflags));
    bool ok = false;
    // Needs 64 bits, unlike the other two words: the lamps reach bit 62, and shifting a 32-bit
    // value by 32 or more is undefined. "4000000000000001" lights can17_62 and can17_0.
    qulonglong value = WAflags.toULongLong(&ok, 16);
    if (!ok)
        value = 0;
    for (Lamp &lamp : lamps[WA])
        setLit(lamp, (value >> lamp.bit) & 1u);
}

void SecurityFlagsForm::on_closeSecurityFlagsFormButton_clicked()
{
    close();
}

void SecurityFlagsForm::closeEvent(QCloseEvent *event)
{
    // Deferred, so that the close still in progress can finish on a living object. The base
    // closeEvent() is left out on purpose of order: QDialog's version calls reject(), which here
    // calls close() again.
    deleteLater();
    event->accept();
}

void SecurityFlagsForm::reject()
{
    // QDialog::reject() would only hide the dialog; going through close() reaches closeEvent(),
    // where the deletion is scheduled.
    close();
}
