// The four phone number lists: management, event, white and dial list.
#include "formbinding.h"

#include "config/configlog.h"
#include "config/parametertable.h"
#include "platform/desktop.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QListWidget>
#include <QMessageBox>
#include <QModelIndex>
#include <memory>

// Keeps four lists of phone numbers in memory and shows each in a list widget with its edit and
// delete buttons. A click stores the row's text as the list's current number, and editing and
// deleting find their entry by that text. Adding and editing pass a callback to the number prompt;
// its answer is checked against the parameter table, stored, captured into the list's group and
// shown again. The enumerator's value indexes both this table and the states, so the rows must
// keep the enumerators' order. A limit of 0 means no limit, a null tag means neither rule nor
// capture.
const FormBinding::PhoneListWidgets &FormBinding::phoneWidgets(PhoneList list)
{
    static const PhoneListWidgets table[4] = {
        {"managementTelList", "editNumberButton", "delNumberButton", 5, "phones"},
        {"eventTelList", "editNumberButton_2", "delNumberButton_2", 0, nullptr},
        {"whiteTelList", "editWhiteTelButton", "delWhiteTelButton", 5, "white_list"},
        {"dialTelList", "editDialTelButton", "delDialTelButton", 5, "dial_list"},
    };
    return table[int(list)];
}

FormBinding::PhoneListState &FormBinding::phoneState(PhoneList list)
{
    return phones[int(list)];
}

const FormBinding::PhoneListState &FormBinding::phoneState(PhoneList list) const
{
    return phones[int(list)];
}

QStringList FormBinding::phoneNumbers(PhoneList list) const
{
    return phoneState(list).numbers;
}

// Replaces the stored numbers only: the widget's rows, the current number and the captured group
// stay as they were until refreshPhoneList or recordPhoneList runs.
void FormBinding::setPhoneNumbers(PhoneList list, const QStringList &numbers)
{
    phoneState(list).numbers = numbers;
}

QString FormBinding::currentPhoneNumber(PhoneList list) const
{
    return phoneState(list).current;
}

// Adapts a prompt that returns its answer to the callback form which adding and editing use. The
// delivery runs before numberPrompt returns, and an empty answer counts as cancelled, so nothing
// is delivered.
void FormBinding::setBlockingNumberPrompt(std::function<QString(const QString &)> prompt)
{
    numberPrompt = [prompt](const QString &current, NumberDelivery deliver) {
        const QString number = prompt(current);
        if (!number.isEmpty())
            deliver(number);
    };
}

// Meant to run once: lambda connections add up, and after a second call one double click would
// open the editor twice.
void FormBinding::connectPhoneLists()
{
    for (PhoneList list : {PhoneList::Management, PhoneList::Event, PhoneList::White, PhoneList::Dial}) {
        QListWidget *w = find<QListWidget>(QLatin1String(phoneWidgets(list).list));
        if (!w)
            continue;
        connect(w, &QListWidget::clicked, this, [this, list](const QModelIndex &i) { phoneRowClicked(list, i); });
        // The first click of a double click has already passed through phoneRowClicked, so current
        // holds this row's number when the editor opens.
        connect(w, &QListWidget::doubleClicked, this, [this, list](const QModelIndex &) { editPhoneNumber(list); });
    }
}

void FormBinding::phoneRowClicked(PhoneList list, const QModelIndex &index)
{
    const PhoneListWidgets &names = phoneWidgets(list);
    setEnabled(QLatin1String(names.edit), true);
    setEnabled(QLatin1String(names.del), true);
    QListWidget *w = find<QListWidget>(QLatin1String(names.list));
    if (w && w->item(index.row()))
        phoneState(list).current = w->item(index.row())->text();
}

void FormBinding::addPhoneNumber(PhoneList list)
{
    const PhoneListWidgets &names = phoneWidgets(list);
    QListWidget *w = find<QListWidget>(QLatin1String(names.list));
    // Counts the widget's rows, not the stored numbers, so it relies on refreshPhoneList after
    // each change. With a limit of 5, four rows still let a number in and five are refused before
    // the prompt opens.
    if (names.limit > 0 && w && w->count() >= names.limit) {
        Platform::warning(window, QCoreApplication::translate("MainWindow",
                "Ошибка добавления номера"), QCoreApplication::translate("MainWindow", "Максимум 5 номеров."));
        return;
    }
    if (!numberPrompt) {
        qCWarning(lcConfig) << "No phone number editor available";
        return;
    }
    // The editor may answer later; a second answer of the same editor is ignored.
    auto used = std::make_shared<bool>(false);
    numberPrompt(QString(), [this, list, used](const QString &number) {
        if (*used)
            return;
        *used = true;
        phoneNumberAdded(list, number);
    });
}

// Returns true after showing the reason. The first field whose name starts with "number_" stands
// for the whole list, so the loop ends there whatever the outcome. A list without a tag, such as
// the event list, accepts what the prompt delivers.
bool FormBinding::phoneNumberRefused(PhoneList list, const QString &telNum)
{
    // The editor's patterns choose its mask; what a list may hold is its row's
    // rule, the same one a file or the tracker's answer is held to.
    const char *tag = phoneWidgets(list).tag;
    const ParameterTable::Group *g = tag ? ParameterTable::groupForElement(QLatin1String(tag)) : nullptr;
    if (!g)
        return false;
    for (const ParameterTable::Attribute &a : g->fields) {
        if (!a.name.startsWith(QLatin1String("number_")))
            continue;
        const QString why = ParameterTable::ruleBreach(QLatin1String(tag), a, telNum);
        if (why.isEmpty())
            return false;
        Platform::warning(window, QCoreApplication::translate("MainWindow", "Ошибка ввода"), why);
        return true;
    }
    return false;
}

void FormBinding::phoneNumberAdded(PhoneList list, const QString &telNum)
{
    if (phoneNumberRefused(list, telNum))
        return;
    phoneState(list).numbers.append(telNum);
    recordPhoneList(list);
    refreshPhoneList(list);
}

void FormBinding::editPhoneNumber(PhoneList list)
{
    if (!numberPrompt) {
        qCWarning(lcConfig) << "No phone number editor available";
        return;
    }
    auto used = std::make_shared<bool>(false);
    numberPrompt(phoneState(list).current, [this, list, used](const QString &number) {
        if (*used)
            return;
        *used = true;
        phoneNumberEdited(list, number);
    });
}

void FormBinding::phoneNumberEdited(PhoneList list, const QString &telNum)
{
    PhoneListState &state = phoneState(list);
    // Looked up when the answer arrives, not when the editor opens, as the list may have changed
    // in between. A number no longer there gives -1 and the answer is dropped.
    const int pos = state.numbers.indexOf(state.current);
    qCDebug(lcConfig).noquote() << "Pos in list: " + QString::number(pos);
    // An unchanged number leaves before the rule is checked, so confirming an old entry brings up
    // no warning.
    if (pos < 0 || telNum == state.current || phoneNumberRefused(list, telNum))
        return;
    state.numbers[pos] = telNum;
    recordPhoneList(list);
    refreshPhoneList(list);
}

void FormBinding::deletePhoneNumber(PhoneList list)
{
    PhoneListState &state = phoneState(list);
    const QString text = QCoreApplication::translate("MainWindow", "Удалить номер ") + state.current
                         + QCoreApplication::translate("MainWindow", " из списка?");
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("MainWindow", "Удаление номера"), text,
                    QMessageBox::Yes | QMessageBox::No, window,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(Qt::PlainText);   // the number may come from a file
    if (Platform::execMessageBox(box) != QMessageBox::Yes)
        return;
    // Takes out the first equal entry only: A, B, A with A current becomes B, A.
    state.numbers.removeOne(state.current);
    recordPhoneList(list);
    refreshPhoneList(list);
}

// The signal goes out before the capture, so a directly connected slot runs while the group still
// holds its earlier values.
void FormBinding::recordPhoneList(PhoneList list)
{
    emit phoneNumbersChanged(list);
    if (const char *tag = phoneWidgets(list).tag)
        captureRow(QLatin1String(tag));
}

// Refilling drops the selection, so both buttons go off until a click on a row picks a new current
// number. The old current text is not cleared here.
void FormBinding::refreshPhoneList(PhoneList list)
{
    const PhoneListWidgets &names = phoneWidgets(list);
    setEnabled(QLatin1String(names.edit), false);
    setEnabled(QLatin1String(names.del), false);
    if (QListWidget *w = find<QListWidget>(QLatin1String(names.list))) {
        w->clear();
        w->addItems(phoneState(list).numbers);
        markListRows(w->objectName());
    }
}
