/*
 * Keeps the six status labels in one function-local static shared by every instance. The first
 * jvStatusBar made for a given bar creates the labels; later instances for that bar only refill
 * them. Each instance holds one session's six texts, and textAt maps label positions onto them in
 * an order different from the setter's arguments. refresh and clearLabels write into the shared
 * labels, and textsShown records whether they show some session's texts. QPointer fields turn null
 * when a bar or label is destroyed, instead of dangling.
 */
#include "jvStatusBar.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/SessionData.h"

#include <QFileInfo>
#include <QFontMetrics>

namespace {
// The program's six labels, made by the first session that shows texts on a status bar.
struct StatusLabels
{
    QPointer<QStatusBar> bar;
    std::array<QPointer<QLabel>, jvStatusBar::LABEL_COUNT> labels;
    bool statusLabelsMade = false;
    // Set by makeLabels and refresh, reset by clearLabels, read by showsTexts.
    bool textsShown = false;
};

StatusLabels &statusLabels()
{
    // Built on first use and shared by every instance for the rest of the run.
    static StatusLabels s;
    return s;
}

// Stretch factors of the labels, in their order on the line; the last one is permanent.
constexpr std::array<int, jvStatusBar::LABEL_COUNT> stretches{1, 0, 1, 1, 1, 0};
} // namespace

jvStatusBar::jvStatusBar(QStatusBar *bar, const QString &text1, const QString &text2,
                         const QString &text3, const QString &text4, const QString &sslText,
                         const QString &hostPort, bool shown)
    : QObject(bar)
    , statusText1(text1)
    , statusText2(text2)
    , statusText3(text3)
    , statusText4(text4)
    , sslProtocolText(sslText)
    , hostAndPort(hostPort)
{
    rereadSettings();
    StatusLabels &s = statusLabels();
    // Labels of a status bar that is gone (a main window of an earlier run) are made afresh.
    if (s.statusLabelsMade && s.bar && s.bar == bar) {
        if (shown)
            refresh();
        return;
    }
    // With a null bar no labels are made, so statusLabelsMade stays false.
    if (bar)
        makeLabels(bar, shown);
}

void jvStatusBar::makeLabels(QStatusBar *bar, bool shown)
{
    StatusLabels &s = statusLabels();
    s.bar = bar;
    if (shown)
        bar->clearMessage();
    s.textsShown = shown;
    const QFont font = JVglobals::getFont(SmallFont);
    for (int i = 0; i < LABEL_COUNT; ++i) {
        // Positions for textAt run 1..6, hence i + 1; when not shown, the label starts empty.
        auto *label = new QLabel(shown ? textAt(i + 1) : QString(), bar);
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        // A gap on either side keeps the fields apart when the window is narrow.
        label->setContentsMargins(4, 0, 4, 0);
        label->show();
        // Only the sixth label is permanent; the others take their stretch from stretches by
        // index.
        if (i == LABEL_COUNT - 1)
            bar->addPermanentWidget(label, stretches[size_t(i)]);
        else
            bar->addWidget(label, stretches[size_t(i)]);
        s.labels[size_t(i)] = label;
    }
    s.statusLabelsMade = true;
    bar->setFont(font);
    // The bar is the font's height plus 6: a 14-pixel font gives a 20-pixel bar.
    bar->setFixedHeight(QFontMetrics(font).height() + 6);
    bar->updateGeometry();
    bar->show();
}

void jvStatusBar::setTexts(const QString &text1, const QString &text2, const QString &text3,
                           const QString &text4, const QString &sslText, const QString &hostPort)
{
    statusText1 = text1;
    statusText2 = text2;
    statusText3 = text3;
    statusText4 = text4;
    sslProtocolText = sslText;
    hostAndPort = hostPort;
}

QStringList jvStatusBar::texts() const
{
    return {statusText1, statusText2, statusText3, statusText4, sslProtocolText, hostAndPort};
}

// Position 2 shows text4, position 3 text2, position 4 hostAndPort, position 5 sslText and
// position 6 text3.
QString jvStatusBar::textAt(int position) const
{
    switch (position) {
    case 1:
        return statusText1;
    case 2:
        return statusText4;
    case 3:
        return statusText2;
    case 4:
        return hostAndPort;
    case 5:
        return sslProtocolText;
    case 6:
        return statusText3;
    default:
        return QString();
    }
}

void jvStatusBar::refresh()
{
    // Clearing first also removes any temporary message on the bar before the texts go in.
    clearLabels();
    StatusLabels &s = statusLabels();
    for (int i = 0; i < LABEL_COUNT; ++i) {
        // Labels destroyed with their bar read null here and are skipped.
        if (QLabel *label = s.labels[size_t(i)]) {
            label->setText(textAt(i + 1));
            label->show();
        }
    }
    // Without a bar nothing could be shown, so the flag stays false.
    s.textsShown = s.bar != nullptr;
}

void jvStatusBar::clearLabels()
{
    StatusLabels &s = statusLabels();
    // Reset before the bar check, so showsTexts is false even when no bar exists.
    s.textsShown = false;
    if (!s.bar)
        return;
    for (const QPointer<QLabel> &label : s.labels) {
        if (label)
            label->clear();
    }
    s.bar->clearMessage();
}

bool jvStatusBar::showsTexts()
{
    return statusLabels().textsShown;
}

void jvStatusBar::rereadSettings()
{
    const QString name = sessionFile.fileName();
    // The name is tried as given and then under the data directory; only when neither is a file
    // does it warn and return.
    if (name.isEmpty() ||
        (!QFileInfo(name).isFile() &&
         !QFileInfo(JVglobals::dataDirectory() + QLatin1Char('/') + name).isFile())) {
        qCWarning(jvLogDispatcher, "jvStatusBar: no session settings file to read again");
        return;
    }
    SessionData settings;
    settings.Restore(sessionFile);
}

QLabel *jvStatusBar::label(int position)
{
    // Outside 1..6 this gives null; inside, the QPointer also gives null for a label never made or
    // already destroyed.
    if (position < 1 || position > LABEL_COUNT)
        return nullptr;
    return statusLabels().labels[size_t(position - 1)];
}
