// A phone list the person added numbers to without seeing the tracker's:
// the numbers join the tracker's list rather than replace it.
#include "parametertable.h"

#include <algorithm>

namespace ParameterTable {

namespace {
void setPair(QStringList &pairs, const QString &name, const QString &value)
{
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs.at(i) == name) {
            pairs[i + 1] = value;
            return;
        }
    }
    pairs << name << value;
}
} // namespace

bool addedToList(const QString &tag, const QStringList &read, const QStringList &edit, QStringList *merged)
{
    const Group *g = groupForElement(tag);
    if (!g)
        return false;
    QStringList out = read;
    QStringList places;
    for (const Attribute &a : g->fields) {
        if (a.kind == Kind::List)
            places << a.name;
    }
    // The numbers added in the order of their places, whatever the order of
    // the pairs; a place past the row's (a file's "number_6") comes after.
    QStringList extraPlaces;
    for (int i = 0; i + 1 < edit.size(); i += 2) {
        const auto field = std::find_if(g->fields.cbegin(), g->fields.cend(),
                                        [&edit, i](const Attribute &a) { return a.name == edit.at(i); });
        if (field == g->fields.cend())
            extraPlaces << edit.at(i);
        else if (field->kind != Kind::List)
            setPair(out, edit.at(i), edit.at(i + 1));
    }
    std::sort(extraPlaces.begin(), extraPlaces.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QStringList added;
    QString value;
    for (const QString &place : places + extraPlaces) {
        if (pairValue(edit, place, &value) && !value.isEmpty())
            added << value;
    }
    for (const QString &number : added) {
        bool held = false;
        QString freePlace;
        for (const QString &place : places) {
            const bool given = pairValue(out, place, &value) && !value.isEmpty();
            held = held || (given && value == number);
            if (!given && freePlace.isEmpty())
                freePlace = place;
        }
        if (held)
            continue;
        if (freePlace.isEmpty())
            return false;
        setPair(out, freePlace, number);
    }
    *merged = out;
    return true;
}

} // namespace ParameterTable
