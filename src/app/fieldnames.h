#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// What the person sees for a configuration value: the page of the form and
// the caption beside the field, in place of the configuration's own names.
namespace FieldNames {

// "page: caption" for a value: `field` is the form's widget of the value
// (ParameterTable::widgetFor), `page` the index of its page in the window's
// page stack and navigation list (-1: none). Where two fields of a page share
// a caption, the box around it or the caption heading its row tells which.
QString shown(const QWidget *window, const QWidget *field, int page);

// The object names of the form's widgets that show the group `tag`: its
// values', its list's and the one standing for a group whose values have none.
QStringList groupFieldNames(const QString &tag);

// How the person knows the group `tag`: the page, the title of the box of its
// fields and, where that box shows other groups too (or its fields stand in
// several boxes), their own captions; the instance as the form names it
// where its box does not. `fields` are the widgets named by groupFieldNames()
// the window has, `page` the index of their page (-1: none). Empty for a tag
// the catalogue does not know.
QString shownGroup(const QWidget *window, const QVector<const QWidget *> &fields, int page, const QString &tag);

// The groups of `tags` as the person knows them (ParameterTable::shownName),
// each in quotes, in one line: the boxes that tell which groups something
// befell.
QString quotedGroups(const QStringList &tags);

} // namespace FieldNames
