#pragma once
// The frame of a line-editor entry field: the line editor, an optional read-only extra box
// (day name, age or description), up to two image buttons and, for the composite type, three
// short sub-fields.

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "JVLineEdit.h"
#include "TQueryEdit.h"

class TQuery;

class buttonEdit : public QFrame
{
    Q_OBJECT
public:
    buttonEdit(const QString &value, TQuery *owner, const char *name, const QString &toolTip);

    QPushButton *addActionButton(const QString &image, const QString &toolTip);
    QPushButton *addOpenButton(const QString &image, const QString &toolTip);
    void setDescription(const QString &text);
    void setSubField1(const QString &text);
    void setSubField2(const QString &text);
    void setSubField3(const QString &text);
    void setText(const QString &text);
    // A composite value as the server sends it: its "^"-parts, each decoded, go to the line
    // editor and the three sub-fields in turn.
    void setCompositeText(const QString &value);
    // The composite: the four texts trimmed and joined with "^"; else the unmasked text.
    QString rawText() const;
    // What an answer carries: each part encoded (so a typed "^" or "|" stays a character),
    // the composite's parts then joined with "^".
    QString wireText() const;
    // As the field's value: the composite as rawText, else the unmasked text encoded.
    QString text() const;
    void setStyleSheet(const QString &text);
    void setNOEDIT(bool on);
    bool isNOEDIT() const { return noEdit; }

    TQueryEdit *lineEditor() const { return lineEdit; }
    QLineEdit *extra() const { return extraBox; }
    JVLineEdit *subField(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void calcAge(int month, int day, int year);
    void calcDOW(int month, int day, int year);
    void stylePolish();
    void delayedPolish();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *imageButton(const QString &image, const QString &toolTip, int maximumWidth);
    // The frame's row of widgets. A line editor that stands alone in its frame has none until a
    // button comes: the frame places it where the row would.
    QHBoxLayout *row();
    void placeLineEditor();
    // The line editor's sizes as a row would take them; the frame's own follow from them.
    struct LineSizes
    {
        QSize hint, minimum, maximum;
        bool operator!=(const LineSizes &other) const
        {
            return hint != other.hint || minimum != other.minimum || maximum != other.maximum;
        }
    };
    LineSizes lineSizes() const;
    QSize withMargins(const QSize &size) const;

    QPointer<QHBoxLayout> layout;
    QPointer<TQuery> owner;
    QPointer<TQueryEdit> lineEdit;
    QPointer<QLineEdit> extraBox;
    QPointer<JVLineEdit> sub1, sub2, sub3;
    QPointer<QPushButton> action;
    QPointer<QPushButton> open;
    bool noEdit = false;
    QString sheet;
    bool lineAlone = false;
    QSizePolicy::Policy ownHorizontalPolicy = QSizePolicy::Preferred;
    LineSizes placedSizes;
};
