// "<MENU>" and "<MEMO>": server menus and memo windows, forms of their own in the session page.

#include "pl_Controller.h"

#include "core/JVlogging.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"

#include <QEvent>
#include <QGridLayout>
#include <functional>

namespace {
// Menus are centred in a grid of 99 x 99 cells.
constexpr int MENU_CELLS = 99;

// Keeps a memo window at its cells as the page's size changes (a window manager resizes the
// main window), as a floating form keeps to its cells in the page's grid, until the user presses
// on the window itself to move or resize it: from then on it keeps its own geometry.
class CellKeeper : public QObject
{
public:
    CellKeeper(QWidget *memo, QWidget *page, std::function<QRect()> cells)
        : QObject(memo)
        , memo(memo)
        , page(page)
        , cells(std::move(cells))
    {
        memo->installEventFilter(this);
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == memo && event->type() == QEvent::MouseButtonPress) {
            memo->removeEventFilter(this);
            if (page)
                page->removeEventFilter(this);
        } else if (watched == page && event->type() == QEvent::Resize) {
            const QRect placed = cells();
            if (placed.isValid())
                memo->setGeometry(placed);
        }
        return false;
    }

private:
    QWidget *memo;
    QPointer<QWidget> page;
    std::function<QRect()> cells;
};
} // namespace

void pl_Controller::doMENU(const QStringList &args)
{
    releaseLayoutHold();
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        createMenu(args);
        return;
    }
    const bool button = sub == QLatin1String("BUTTON");
    if (!button && sub != QLatin1String("ITEM"))
        return;
    const int number = fieldNumber(args, 2);
    if (number < 1) {
        qCDebug(jvLogDispatcher, "pl_Controller::doMENU %s without a menu number", qPrintable(sub));
        return;
    }
    Form *form = Form::getForm(number, this);
    if (!form)
        return;
    auto *menu = qobject_cast<JVmenu *>(form);
    if (!menu) {
        qCDebug(jvLogDispatcher, "pl_Controller::doMENU %s: window %d is no menu", qPrintable(sub),
                number);
        return;
    }
    if (button)
        menu->setButton(fieldNumber(args, 3), field(args, 5), field(args, 6), field(args, 7));
    else
        menu->setItem(fieldNumber(args, 3), field(args, 4), field(args, 5), field(args, 6));
}

void pl_Controller::createMenu(const QStringList &args)
{
    int count = fieldNumber(args, 4);
    if (count < 1)
        count = 4;
    const int rows = fieldNumber(args, 5);
    const int columns = fieldNumber(args, 6);
    const int width = fieldNumber(args, 7);
    const int height = fieldNumber(args, 8);
    const int rowSpan = fieldNumber(args, 9);
    const int columnSpan = fieldNumber(args, 10);
    const QString title = field(args, 11);
    const int theme = fieldNumber(args, 12);

    QGridLayout *grid = sessionGrid();
    if (!grid) {
        qCDebug(jvLogDispatcher, "pl_Controller::doMENU no session page for a new menu");
        return;
    }
    if (!roomForAForm())
        return;
    QPointer<pl_Controller> self(this);
    // Its answers take the session's road, not the connection's own.
    QPointer<JVmenu> menu = new JVmenu(sessionArea, theme, QString(), nullptr, title);
    if (!self || !keepRegistered(menu))
        return;
    connect(menu, &JVmenu::Send, this, &pl_Controller::windowAnswer);
    const auto inside = [](int span) { return span >= 1 && span <= MENU_CELLS; };
    if (inside(rowSpan) && inside(columnSpan))
        grid->addWidget(menu, (MENU_CELLS - rowSpan) / 2, (MENU_CELLS - columnSpan) / 2, rowSpan,
                        columnSpan);
    else
        grid->addWidget(menu, 0, 0, MENU_CELLS, MENU_CELLS);
    menu->buildButtons(count, rows, columns, -1, -1, width, height);
    if (!menu)
        return;
    // The menu's own number: the count of live forms only matches it while the table has no gaps.
    const int number = menu->getFormNumber();
    if (firstFormNumber < 0)
        firstFormNumber = number;
    menu->show();
    respond(field(args, 0), QStringLiteral("CREATED|") + QString::number(number));
}

void pl_Controller::doMEMO(const QStringList &args)
{
    if (field(args, 1) != QLatin1String("EDIT"))
        return;
    if (!sessionArea) {
        qCDebug(jvLogDispatcher, "pl_Controller::doMEMO no session page for a memo");
        return;
    }
    const int columnSpan = fieldNumber(args, 4);
    const int rowSpan = fieldNumber(args, 5);
    const int column = fieldNumber(args, 6);
    const int row = fieldNumber(args, 7);
    if (!roomForAForm())
        return;
    QPointer<pl_Controller> self(this);
    QPointer<JVmemo> memo = new JVmemo(sessionArea, nullptr, columnSpan, rowSpan, column, row, 0,
                                       field(args, 8), field(args, 9));
    if (!self || !keepRegistered(memo))
        return;
    connect(memo, &JVmemo::Send, this, &pl_Controller::windowAnswer);
    // Not in the page's grid, so that the user can move it; it lies where its cells would be.
    memo->setGeometry(cellRect(row, column, rowSpan, columnSpan));
    new CellKeeper(memo, sessionArea, [self, row, column, rowSpan, columnSpan] {
        return self ? self->cellRect(row, column, rowSpan, columnSpan) : QRect();
    });
    connect(memo, &Form::sendFormNumber, this, &pl_Controller::deleteForm);
    memo->show();
}
