#pragma once
// The window a test waits for: a dialog the program opened by itself.
#include <QApplication>
#include <QWidget>

// The first visible top-level window of that class; null when none is open.
template<class T>
T *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}
