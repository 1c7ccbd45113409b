#include "fieldnames.h"

#include "config/parametertable.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>

namespace FieldNames {
namespace {

QString cleaned(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}

// The label a layout puts beside the field, if any; `above` tells a caption
// standing over the field from one on its line.
const QLabel *labelBeside(const QWidget *field, bool *above)
{
    *above = false;
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return nullptr;
    const QList<QLabel *> labels = parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QLabel *label : labels) {
        if (label->buddy() == field)
            return label;
    }
    if (auto *form = qobject_cast<QFormLayout *>(parent->layout())) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(field))))
            return label;
    }
    // The form places its widgets by position: the caption is the label on
    // the field's line that starts nearest before it. Its box may reach
    // under the field (a long caption), so where it ends does not count.
    const QRect place = field->geometry();
    const QLabel *nearest = nullptr;
    for (const QLabel *label : labels) {
        const QRect r = label->geometry();
        if (label->text().isEmpty() || r.left() >= place.left() || qAbs(r.center().y() - place.center().y()) > 8)
            continue;
        if (!nearest || r.left() > nearest->geometry().left())
            nearest = label;
    }
    if (nearest)
        return nearest;
    // Else the label standing just above it (the voice sliders', the input limits').
    for (const QLabel *label : labels) {
        const QRect r = label->geometry();
        if (label->text().isEmpty() || r.bottom() > place.top() || place.top() - r.bottom() > 12
            || r.right() < place.left() || r.left() > place.right())
            continue;
        if (!nearest || r.bottom() > nearest->geometry().bottom())
            nearest = label;
    }
    if (nearest) {
        *above = true;
        return nearest;
    }
    if (auto *grid = qobject_cast<QGridLayout *>(parent->layout())) {
        const int at = grid->indexOf(const_cast<QWidget *>(field));
        int row = 0, column = 0, rows = 0, columns = 0;
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem *item = grid->itemAtPosition(row, c);
                if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
                    if (!label->text().isEmpty())
                        return label;
                }
            }
        }
    }
    return nullptr;
}

// The page the field stands on (a page held out of the window has no parent).
const QWidget *pageOf(const QWidget *field)
{
    const QWidget *w = field;
    while (w->parentWidget() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Where two fields of a page share a caption (each server's "Protocol", each
// input's "Logical 0"), what tells this one apart: the box around it if the
// other is outside that box, else the caption heading its row.
QString instanceOf(const QWidget *field, const QLabel *caption, bool above)
{
    const QString own = cleaned(caption->text());
    QList<const QLabel *> twins;
    for (const QLabel *label : pageOf(field)->findChildren<QLabel *>()) {
        if (label != caption && cleaned(label->text()) == own)
            twins << label;
    }
    if (twins.isEmpty())
        return QString();
    for (const QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        auto *box = qobject_cast<const QGroupBox *>(w);
        if (!box)
            continue;
        const bool alone = std::none_of(twins.cbegin(), twins.cend(),
                                        [box](const QLabel *twin) { return box->isAncestorOf(twin); });
        if (alone && !cleaned(box->title()).isEmpty())
            return cleaned(box->title());
        break;
    }
    if (!above)
        return QString();
    // A caption over a column: the row is headed by the first label on its line.
    const QRect r = caption->geometry();
    const QLabel *head = nullptr;
    for (const QLabel *label : caption->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect h = label->geometry();
        if (label->text().isEmpty() || h.right() >= r.left() || qAbs(h.center().y() - r.center().y()) > 8)
            continue;
        if (!head || h.left() < head->geometry().left())
            head = label;
    }
    return head ? cleaned(head->text()) : QString();
}

QString caption(const QWidget *field)
{
    bool above = false;
    if (const QLabel *label = labelBeside(field, &above)) {
        const QString own = cleaned(label->text());
        const QString instance = instanceOf(field, label, above);
        if (!own.isEmpty())
            return instance.isEmpty() ? own : instance + QStringLiteral(", ") + own;
    }
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(field))
        text = button->text();
    for (const QWidget *w = field; text.isEmpty() && w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            text = box->title();
    }
    return cleaned(text);
}

QString pageTitle(const QWidget *window, int page)
{
    auto *menu = window ? window->findChild<QListWidget *>(QStringLiteral("terminalMenu")) : nullptr;
    return menu && menu->item(page) ? cleaned(menu->item(page)->text()) : QString();
}

// A text of the catalogue in the window's language.
QString userText(const QString &text)
{
    return QCoreApplication::translate("MainWindow", text.toUtf8().constData());
}

// The field's own caption alone: the label beside or above it, else its
// text, else the tip of a button showing none.
QString ownCaption(const QWidget *field)
{
    bool above = false;
    if (const QLabel *label = labelBeside(field, &above)) {
        if (!cleaned(label->text()).isEmpty())
            return cleaned(label->text());
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(field))
        return cleaned(button->text().isEmpty() ? button->toolTip() : button->text());
    return QString();
}

const QGroupBox *boxOf(const QWidget *field)
{
    for (const QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            return box;
    }
    return nullptr;
}

bool holdsFieldOf(const QGroupBox *box, const QString &tag)
{
    const QStringList names = groupFieldNames(tag);
    return std::any_of(names.cbegin(), names.cend(),
                       [box](const QString &name) { return box->findChild<QWidget *>(name) != nullptr; });
}

// The box shows values of another group (or of the group's other instance).
bool sharedBox(const QGroupBox *box, const QString &tag)
{
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        for (int i = 0; i < (g.twoInstances ? 2 : 1); ++i) {
            if (g.tag(i) != tag && holdsFieldOf(box, g.tag(i)))
                return true;
        }
    }
    return false;
}

// The captions of the group's own fields and of its values shown elsewhere,
// each once, as many as a line of a box holds after `head`.
QString ownCaptions(const ParameterTable::Group &g, const QVector<const QWidget *> &fields, int headLength)
{
    QStringList captions;
    for (const QWidget *field : fields)
        captions << ownCaption(field);
    for (const ParameterTable::Attribute &a : g.fields) {
        if (a.widget.isEmpty() && !a.caption.isEmpty())
            captions << userText(a.caption);
    }
    captions.removeAll(QString());
    captions.removeDuplicates();
    constexpr int kLongest = 90;   // a name still fits a line of a box
    QString text;
    for (const QString &c : qAsConst(captions)) {
        // Captions may hold commas of their own (their units).
        const QString next = text.isEmpty() ? c : text + QStringLiteral("; ") + c;
        if (!text.isEmpty() && headLength + next.size() > kLongest)
            return text + QStringLiteral("; …");
        text = next;
    }
    return text;
}

} // namespace

QStringList groupFieldNames(const QString &tag)
{
    const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
    if (!g)
        return QStringList();
    const int instance = ParameterTable::instanceOf(*g, tag);
    QStringList names;
    for (const ParameterTable::Attribute &a : g->fields) {
        if (!a.widget.isEmpty())
            names << g->widgetOf(a, instance);
    }
    if (!g->listWidget.isEmpty())
        names << g->listWidget;
    if (!g->shownBy.isEmpty())
        names << (g->twoInstances ? g->shownBy.arg(instance) : g->shownBy);
    names.removeDuplicates();
    return names;
}

QString shownGroup(const QWidget *window, const QVector<const QWidget *> &fields, int page, const QString &tag)
{
    const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
    if (!g)
        return QString();
    const int instance = ParameterTable::instanceOf(*g, tag);
    const QString where = pageTitle(window, page);
    QVector<const QGroupBox *> boxes;
    for (const QWidget *field : fields) {
        if (!boxes.contains(boxOf(field)))
            boxes << boxOf(field);
    }
    const QGroupBox *box = boxes.size() == 1 ? boxes.first() : nullptr;
    QString title = box ? cleaned(box->title()) : (fields.isEmpty() ? userText(g->shownIn) : QString());
    if (title == where)
        title.clear();
    QStringList heads{where, title};
    heads.removeAll(QString());
    QString name = heads.join(QStringLiteral(": "));
    // Where the box does not tell the instance, the form's name of it does.
    if (g->twoInstances && (!box || holdsFieldOf(box, g->tag(1 - instance)))) {
        const QString named = userText(g->instanceNames.value(instance));
        name += name.isEmpty() || named.isEmpty() ? named : QStringLiteral(", ") + named;
    }
    // A box of several groups (or none): the group's own captions tell it.
    if (!box || sharedBox(box, tag)) {
        const QString after = name == where ? QStringLiteral(": ") : QStringLiteral(" — ");
        const QString captions = ownCaptions(*g, fields, name.size() + after.size());
        name += name.isEmpty() || captions.isEmpty() ? captions : after + captions;
    }
    return name;
}

QString shown(const QWidget *window, const QWidget *field, int page)
{
    const QString where = pageTitle(window, page);
    const QString what = field ? caption(field) : QString();
    if (what.isEmpty())
        return where;
    return where.isEmpty() ? what : where + QStringLiteral(": ") + what;
}

QString quotedGroups(const QStringList &tags)
{
    QStringList quoted;
    for (const QString &tag : tags)
        quoted << ParameterTable::quoted(ParameterTable::shownName(tag));
    return quoted.join(QStringLiteral(", "));
}

} // namespace FieldNames
