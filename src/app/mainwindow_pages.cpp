// The pages of the stack that the first frame does not show. The form builds
// them all, but only the status page and the frame go into the styled window
// before the first frame: every other page waits outside it, behind an empty
// stand-in at its place in the stack, and is put in after the first frame
// (one page per turn of the event loop) or as soon as it is shown, whichever
// comes first; while the link reads or writes a configuration they wait for
// it to finish. Every widget exists from the start, so the form binding's
// index, the filling and the polling reach them all the time; only the
// pictures the form gives a page's widgets are set as the page goes in.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/devicestatecontroller.h"
#include "app/fieldnames.h"
#include "config/parametertable.h"
#include "app/form/formpictures.h"
#include "app/form/mainform.h"
#include "config/formbinding.h"
#include "device/devicetypes.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTimer>

namespace {
// The link reads or writes a configuration: an answer may come any moment.
bool configurationUnderWay(int stateCode)
{
    return stateCode == STATE_READ_CONFIG || stateCode == STATE_WRITE_CONFIG;
}
} // namespace

void MainWindow::holdHiddenPages()
{
    QStackedWidget *stack = ui->stackedWidget;
    // The first frame shows the status page; the others can wait.
    stack->setCurrentIndex(MainForm::StatusPage);
    heldPages.fill(nullptr, stack->count());
    for (int i = 0; i < stack->count(); ++i) {
        if (i == MainForm::StatusPage) {
            MainForm::loadPagePictures(stack->widget(i));
            continue;
        }
        QWidget *page = stack->widget(i);
        stack->removeWidget(page);
        page->setParent(nullptr);   // out of the window: no style, no polish, no paint
        auto *standIn = new QWidget;
        stack->insertWidget(i, standIn);
        heldPages[i] = page;
    }
    // A page about to be shown goes in first, whoever changes the page.
    connect(stack, &QStackedWidget::currentChanged, this, &MainWindow::attachPage);
}

void MainWindow::resumeHeldPagesAfter(int stateCode)
{
    if (!pageAttachWaits || configurationUnderWay(stateCode))
        return;
    pageAttachWaits = false;
    QTimer::singleShot(0, this, &MainWindow::attachNextHeldPage);
}

void MainWindow::attachPage(int index)
{
    if (index < 0 || index >= heldPages.size() || !heldPages.at(index))
        return;
    QWidget *page = heldPages.at(index);
    heldPages[index] = nullptr;
    // Its pictures are read now, before the page is first laid out or drawn.
    MainForm::loadPagePictures(page);
    QStackedWidget *stack = ui->stackedWidget;
    QWidget *standIn = stack->widget(index);
    const bool current = stack->currentIndex() == index;
    const bool blocked = stack->blockSignals(true);
    stack->insertWidget(index, page);   // the stand-in moves to index + 1
    page->setGeometry(standIn->geometry());
    if (current)
        stack->setCurrentIndex(index);
    stack->removeWidget(standIn);
    stack->blockSignals(blocked);
    delete standIn;
}

void MainWindow::attachNextHeldPage()
{
    // A page put in now would stall the read or write under way between two
    // answers; the rest go in once the link has finished it.
    if (state && configurationUnderWay(state->globalState())) {
        pageAttachWaits = true;
        return;
    }
    for (int i = 0; i < heldPages.size(); ++i) {
        if (heldPages.at(i)) {
            attachPage(i);
            QTimer::singleShot(0, this, &MainWindow::attachNextHeldPage);
            return;
        }
    }
}

QString MainWindow::shownField(const QString &tag, const QString &attribute)
{
    // The field may be on a page still held out of the stack: it is named by
    // its place there, without putting it in (a write may be under way).
    const QString own = attribute.isEmpty() ? QString() : ParameterTable::widgetFor(tag, attribute);
    QVector<const QWidget *> fields;
    for (const QString &name : own.isEmpty() ? FieldNames::groupFieldNames(tag) : QStringList{own}) {
        if (const QWidget *field = namedFormWidget(name))
            fields << field;
    }
    const QWidget *first = fields.value(0);
    int page = -1;
    for (int i = 0; first && page < 0 && i < ui->stackedWidget->count(); ++i) {
        const QWidget *p = heldPages.value(i) ? heldPages.at(i) : ui->stackedWidget->widget(i);
        if (p->isAncestorOf(first))
            page = i;
    }
    // A value without a widget of its own goes by its group.
    if (own.isEmpty())
        return FieldNames::shownGroup(this, fields, page, tag);
    return FieldNames::shown(this, first, page);
}

void MainWindow::buildAllPages()
{
    for (int i = 0; i < heldPages.size(); ++i)
        attachPage(i);
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Show && !firstFramePainted && state && state->enumerateTimer()->isActive()) {
        state->enumerateTimer()->stop();
        deviceSearchHeld = true;
        // Should the desktop never expose the window, the search still starts.
        QTimer::singleShot(1000, this, &MainWindow::releaseDeviceSearch);
    }
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !firstFramePainted) {
        firstFramePainted = true;
        // The rest of the work waits until the first frame is out.
        QTimer::singleShot(0, this, [this] {
            releaseDeviceSearch();
            attachNextHeldPage();
        });
    }
    return handled;
}

void MainWindow::releaseDeviceSearch()
{
    if (!deviceSearchHeld)
        return;
    deviceSearchHeld = false;
    state->startEnumeration();
}
