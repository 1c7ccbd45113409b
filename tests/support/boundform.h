#pragma once

// The main form with the binding wired as the window wires it, without the
// window: the configuration pages, the catalogue's presets, the phone lists
// and the documents they fill and capture into. Needs the form, the binding
// and a catalogue ("devices.db" in the application folder).
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "config/formbinding.h"
#include "ui_mainwindow.h"

#include <QDomDocument>
#include <QMainWindow>

#include <functional>

struct BoundForm
{
    QMainWindow window;
    Ui::MainWindow ui;
    DB_Worker db;
    ConfigDocuments docs;
    FormBinding *binding = nullptr;

    // `beforeBinding` changes the form before the binding sees it, as the
    // window's start or a form edited for a new parameter does.
    explicit BoundForm(const std::function<void(Ui::MainWindow &, QMainWindow &)> &beforeBinding = {})
    {
        ui.setupUi(&window);
        if (beforeBinding)
            beforeBinding(ui, window);
        db.checkDb();
        binding = new FormBinding(&window, &db, &docs, &window);
        binding->loadPresets();
        binding->connectConfigWidgets();
        binding->connectPhoneLists();
    }

    // Adapts the pages to a firmware of the catalogue; false when it knows none.
    bool profile(const QString &fw, const QString &opt = QString(), const QString &dev = QStringLiteral("500"))
    {
        binding->setCaptureBlocked(true);
        const bool known = binding->setCurrentFwVer(fw, opt, dev, QStringLiteral("ORVO") + dev);
        binding->setCaptureBlocked(false);
        return known;
    }

    // Lays a configuration on the form as a read does, without capturing it.
    void fill(const QDomElement &root)
    {
        binding->setCaptureBlocked(true);
        binding->updateGui(root);
        binding->setCaptureBlocked(false);
    }

    void fill(const QString &tag, const QStringList &pairs)
    {
        QDomDocument doc;
        ConfigDocuments::addElement(&doc, tag, pairs);
        fill(doc.documentElement());
    }

    // "name=value ..." of the pending group, sorted; empty when none is pending.
    QString pending(const QString &tag)
    {
        const QDomElement e = docs.changesDoc()->documentElement().firstChildElement(tag);
        if (e.isNull())
            return QString();
        QStringList out;
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            out << attributes.item(i).toAttr().name() + QLatin1Char('=') + attributes.item(i).toAttr().value();
        out.sort();
        return out.join(QLatin1Char(' '));
    }
};
