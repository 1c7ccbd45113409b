/*
 * Keeps a name-to-widget index of the form and carries values between its widgets and the
 * configuration documents. The constructor fills the index, routes mapped edit signals to
 * changeConfig() and has pending marks redrawn when the documents change. Lookups go through that
 * index, and names that fail are collected once each instead of stopping the caller. Combo entries
 * carry their untranslated source, so a language change can rebuild their texts. An edited group
 * ends in replaceElement(), which passes it to the documents.
 */
#include "formbinding.h"

#include "config/configlog.h"
#include "configdocuments.h"
#include "parametertable.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalMapper>
#include <QWidget>

namespace {
// Both byte arrays are temporaries that live until the call returns, so the raw pointers stay
// valid. A text without a translation comes back unchanged.
QString translatedIn(const QString &context, const QString &source)
{
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
}
} // namespace

FormBinding::FormBinding(QWidget *window, DB_Worker *db, ConfigDocuments *docs, QObject *parent)
    : QObject(parent), window(window), db(db), docs(docs),
      mapper(new QSignalMapper(this))
{
    // A queued connection can carry a PhoneList argument, as in phoneNumbersChanged, only once the
    // type is registered.
    qRegisterMetaType<FormBinding::PhoneList>();
    // One index of the form by object name: the catalogue and the documents
    // address widgets by these names, and lookups run for every fill.
    for (QWidget *w : window->findChildren<QWidget *>())
        indexOne(w);
    // The integer is the group number mapped to the widget. Edits pass through this one signal, so
    // blocking the mapper's signals stops capture for the whole form.
    connect(mapper, &QSignalMapper::mappedInt, this, &FormBinding::changeConfig);
    // A choice from a file or the tracker is checked against the list its combo box offers.
    ParameterTable::setChoiceLister(
        [this](const QString &tag, const QString &attribute) { return choicesFor(tag, attribute); });
    // The marks of values still to be written follow every change of the documents.
    connect(docs, &ConfigDocuments::changesCleared, this, &FormBinding::markPending);
    connect(docs, &ConfigDocuments::elementReplaced, this, &FormBinding::markPending);
    connect(docs, &ConfigDocuments::changesDropped, this, &FormBinding::markPending);
}

FormBinding::~FormBinding()
{
    // The lister captures this object, so it is replaced by an empty one before the object is
    // gone.
    ParameterTable::setChoiceLister({});
}

// Gives values in the form the documents store, not the texts the user sees. They come from the
// mode maps for inputs_mode, from item data for protocol, and otherwise from entry positions.
QStringList FormBinding::choicesFor(const QString &tag, const QString &attribute) const
{
    QStringList out;
    const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
    const ParameterTable::Attribute *a = g ? g->field(attribute) : nullptr;
    if (!a || a->widget.isEmpty())
        return out;
    // Any attribute other than the three named here falls through to the second digital input's
    // modes.
    if (tag == QLatin1String("inputs_mode")) {
        // The tracker's mode codes behind the entries.
        const InputModeMap *modes = attribute == QLatin1String("aIn0")   ? &modesAIn0
                                    : attribute == QLatin1String("aIn1") ? &modesAIn1
                                    : attribute == QLatin1String("dIn0") ? &modesDIn0
                                                                         : &modesDIn1;
        for (int code : modes->keys())
            out << QString::number(code);
        // The second digital input also shows a mode of the first that takes both.
        if (attribute == QLatin1String("dIn1")) {
            // A non-zero second number marks a mode that takes both inputs. For example, an entry
            // 7 -> (2, 1) adds "7" unless the second input's own modes already gave it.
            for (auto it = modesDIn0.begin(); it != modesDIn0.end(); ++it) {
                if (it.value().second != 0 && !out.contains(QString::number(it.key())))
                    out << QString::number(it.key());
            }
        }
        return out;
    }
    // An unknown name and a widget of another class both end as a null box, which yields an empty
    // list.
    auto *box = qobject_cast<QComboBox *>(widgets.value(g->widgetOf(*a, ParameterTable::instanceOf(*g, tag))));
    if (!box || box->count() == 0)
        return out;
    // Three entries give "0", "1", "2" for an ordinary field, but "1", "2", "3" for ring_melody.
    for (int i = 0; i < box->count(); ++i) {
        if (tag == QLatin1String("protocol"))
            out << box->itemData(i, Qt::UserRole).toString();
        else if (attribute == QLatin1String("ring_melody"))
            out << QString::number(i + 1);   // melodies count from 1
        else
            out << QString::number(i);
    }
    // Reached only when the box has entries, so an unfilled box does not offer "-1" on its own.
    if (tag == QLatin1String("in_static") && attribute == QLatin1String("param"))
        out << QStringLiteral("-1");   // off
    return out;
}

// The first widget with a name keeps it; later ones with the same name are ignored, as are unnamed
// widgets.
void FormBinding::indexOne(QWidget *w)
{
    if (!w->objectName().isEmpty() && !widgets.contains(w->objectName()))
        widgets.insert(w->objectName(), w);
}

// findChildren() searches all levels below the root but leaves out the root itself, hence the
// separate call.
void FormBinding::indexWidgets(QWidget *root)
{
    if (!root)
        return;
    indexOne(root);
    for (QWidget *w : root->findChildren<QWidget *>())
        indexOne(w);
}

// Can be const because the list of missing names is mutable. A name is logged and listed once,
// however often it is looked up; with required false, absence passes silently.
QWidget *FormBinding::widget(const QString &name, bool required) const
{
    QWidget *w = widgets.value(name);
    if (!w && required && !missing.contains(name)) {
        missing.append(name);
        qCDebug(lcConfig).noquote() << "Form has no widget" << name;
    }
    return w;
}

// An absent name is already listed by widget(). The test here adds a name that exists but belongs
// to another class, and combo() and check() do the same.
QLineEdit *FormBinding::line(const QString &name) const
{
    QLineEdit *l = find<QLineEdit>(name);
    if (!l && widgets.contains(name) && !missing.contains(name))
        missing.append(name);
    return l;
}

QComboBox *FormBinding::combo(const QString &name) const
{
    QComboBox *c = find<QComboBox>(name);
    if (!c && widgets.contains(name) && !missing.contains(name))
        missing.append(name);
    return c;
}

QCheckBox *FormBinding::check(const QString &name) const
{
    QCheckBox *c = find<QCheckBox>(name);
    if (!c && widgets.contains(name) && !missing.contains(name))
        missing.append(name);
    return c;
}

void FormBinding::setEnabled(const QString &name, bool enabled) const
{
    if (QWidget *w = widget(name))
        w->setEnabled(enabled);
}

void FormBinding::setMenuRowHidden(int row, bool hidden) const
{
    if (auto *menu = find<QListWidget>(QStringLiteral("terminalMenu")))
        menu->setRowHidden(row, hidden);
}

QString FormBinding::mw(const char *text) const
{
    return QCoreApplication::translate("MainWindow", text);
}

// The caller's data sits in Qt::UserRole, where choicesFor() reads protocol values, so source and
// context use roles of their own.
void FormBinding::addTranslatedItem(QComboBox *box, const char *context, const QString &source,
                                    const QVariant &data)
{
    const QString contextName = QLatin1String(context);
    box->addItem(translatedIn(contextName, source), data);
    const int added = box->count() - 1;
    box->setItemData(added, source, SourceTextRole);
    box->setItemData(added, contextName, SourceContextRole);
}

void FormBinding::addCatalogueItems(QComboBox *box, const QStringList &items)
{
    for (const QString &item : items)
        addTranslatedItem(box, "DB_Worker", item);
}

// Only texts change: positions, item data and the selection stay, so the values behind the entries
// are the same. An entry without a stored source keeps its text.
void FormBinding::retranslateItems()
{
    for (QWidget *w : qAsConst(widgets)) {
        auto *box = qobject_cast<QComboBox *>(w);
        if (!box)
            continue;
        for (int i = 0; i < box->count(); ++i) {
            const QVariant source = box->itemData(i, SourceTextRole);
            if (source.isValid())
                box->setItemText(i, translatedIn(box->itemData(i, SourceContextRole).toString(), source.toString()));
        }
    }
}

void FormBinding::inputWarning(const QString &text)
{
    Platform::warning(window, QCoreApplication::translate("MainWindow", "Ошибка ввода"), text);
}

// Edits made while blocked are dropped, not replayed on unblocking. Calls do not nest: one false
// reopens capture, so a nested caller should restore what captureBlocked() returned before.
void FormBinding::setCaptureBlocked(bool blocked)
{
    mapper->blockSignals(blocked);
}

bool FormBinding::captureBlocked() const
{
    return mapper->signalsBlocked();
}

void FormBinding::fillPlainLabel(QLabel *label, const QString &text)
{
    if (!label)
        return;
    // Tracker text is shown as it is, never interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString FormBinding::hexMask(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// "0x1f" loses its prefix and gives 31. Text that needs more than 32 bits fails to convert and
// gives 0, so a result of 0 does not prove that the text held zero.
quint32 FormBinding::parseHexMask(const QString &text)
{
    QString digits = text;
    digits.remove(QStringLiteral("0x"));
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

// Recording does not wait for the device to be ready; only the write button does. A refusal by the
// documents is logged and not reported to the caller.
void FormBinding::replaceElement(const QString &elementName, const QStringList &params)
{
    if (ready)
        setEnabled(QStringLiteral("writeConfigButton"), true);
    if (!docs->replaceElement(elementName, params))
        qCWarning(lcConfig).noquote() << "Change of" << elementName << "not recorded";
}
