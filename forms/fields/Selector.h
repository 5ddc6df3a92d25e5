#pragma once
// The lookup popup: the rows (key and description) of one lookup list under an entry field;
// picking a row writes its key into the field. It meets its owner only through JVbaseQuery.

#include "JVbaseQuery.h"

#include "core/widgets/JVTreeView.h"

#include <QFrame>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

class Selector : public QFrame
{
    Q_OBJECT
public:
    // Rows beyond this many are left out of one build.
    static constexpr int MAXITEMS = 999;

    Selector(QStringList *choicelist, JVbaseQuery *owner, const char *name = nullptr);
    ~Selector() override;

    // The key of the first row whose key is `text` (letters in any case), else "".
    QString findKey(const QString &text) const;
    // Moves the popup just under the owner's editor.
    void placeUnderOwner();

    JVTreeView *view() const { return selectorView; }
    int rowCount() const;

public slots:
    void slot_Refresh(QStringList *choiceList);
    void slot_Selector(QModelIndex index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the records into rows; a build also sizes and places the popup at its end.
    void readRecords(const QStringList *records, bool build);
    void sizeAndPlace(int rows);

    QPointer<JVTreeView> selectorView;
    QPointer<JVbaseQuery> selectorOwner;
};
