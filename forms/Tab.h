#pragma once
// One page of a tab form: a grid in which the entry fields stand in column groups of four
// columns (gap, prompt, editor, description), the next free row of each group, and a
// right-click menu that edits the page's theme.

#include "core/widgets/jvGridLayout.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;

class Tab : public QWidget
{
    Q_OBJECT
public:
    // Column groups 0..MAXGROUPS-1 keep a row counter.
    static constexpr int MAXGROUPS = 25;

    Tab(QWidget *parent, const char *name = nullptr, Qt::WindowFlags flags = {});

    int pageTheme = 0;
    QPointer<jvGridLayout> pageGrid;
    std::array<int, MAXGROUPS> rowCounters{};
    int firstQuery = -1;

    static bool isGroup(int group) { return group >= 0 && group < MAXGROUPS; }
    // The row of a new field with query number qn in `group` (which must be a group): the first
    // field becomes the page's first query, and the group's next field goes one row below.
    int takeRow(int qn, int group);
    // Later fields of `group` start `rows` further down (a memo spanning several rows).
    void reserveRows(int group, int rows);

    // Puts a widget across all columns below the page's rows; `spec` is "*", a percentage or
    // null (see the list windows that use it).
    void addSpanningWidget(QWidget *widget, const QString &spec);

    // A label of the page: plain text, no links, the page's palette and font.
    QLabel *newLabel(const QString &text);
    // A description with the text every blank one has keeps its grid cell without a label of
    // its own: the grid lays the cell out as it would the label, and the page draws it as the
    // label would look. False when such a cell cannot stand for the label (a label of the page
    // reacts to the mouse); the field then makes its label.
    bool addBlankDescription(const QString &text, int row, int column);
    // True when the cell holds a blank description without a label.
    bool hasBlankDescription(int row, int column) const;
    // The text of the blank descriptions drawn by the page.
    QString blankDescriptionText() const { return blankText; }
    // The label of a description cell that held a blank one, made now for another text; null
    // when the cell holds none.
    QLabel *takeBlankDescription(int row, int column, const QString &text);
    // Many fields ask the page to fit its size; it does so once the pass that added them ends.
    void adjustSizeLater();

    // The frames that stand for the frames of the page's line editors that have none, by kind
    // (framed or not, in the NOEDIT state or not): null until one is kept.
    static constexpr int EDITOR_FACES = 4;
    QFrame *editorFace(int kind) const;
    void setEditorFace(int kind, QFrame *face);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class BlankDescriptionCell;
    bool makeBlankProbe(const QString &text);
    void drawBlankCell(QPainter *painter, const QRect &rect);

    // A hidden label as the page's blank descriptions would be: their sizes and their look.
    enum BlankCells { NotTried, Drawn, Refused };
    BlankCells blankCells = NotTried;
    QPointer<QLabel> blankProbe;
    QString blankText;
    // The probe draws something (a style sheet gives labels a background or a border).
    bool blankProbeDraws = false;
    QImage blankPicture;
    QSize blankSizeHint;
    QSize blankMinimumSize;
    QSize blankMaximumSize;
    Qt::Orientations blankExpanding;
    bool adjustPending = false;
    std::array<QPointer<QFrame>, EDITOR_FACES> editorFaces;
};
