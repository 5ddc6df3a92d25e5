// The floor of the field benchmark: the least a Qt program does to show what the client shows for
// the same lines. It logs in over TLS as the start-up floor does, then builds from the server's
// lines a splitter of scrolled tab widgets ("<TF>" CREATE), one labelled line edit per "<TF>" ADD
// in the page's grid (a "$" and a number validator for money fields) while the tab widget is
// hidden, shows the page the "<TF>" SD names, and answers "<FORM>" LAYOUT and "<TF>" CREATE as the
// client does. With a style sheet file its form carries that sheet. It ends when the server closes
// the connection.
//
//   fields_floor HOST PORT CA-FILE USER PASSWORD APPLICATION [STYLE-SHEET-FILE]

#include <QApplication>
#include <QDoubleValidator>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTabWidget>
#include <QVector>

namespace {

struct Page
{
    QWidget *widget = nullptr;
    QGridLayout *grid = nullptr;
    int rows[25] = {};
};

struct TabWidget
{
    QScrollArea *area = nullptr;
    QTabWidget *tabs = nullptr;
    QVector<Page> pages;
};

QString field(const QStringList &fields, int k)
{
    return k < fields.size() - 1 ? fields.at(k) : QStringLiteral(" ");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7 && args.size() != 8)
        return 2;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(1200, 900);
    window.show();

    QString sheet;
    if (args.size() == 8) {
        QFile file(args.at(7));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return 2;
        sheet = QString::fromUtf8(file.readAll());
    }

    QSplitter *form = nullptr;
    QVector<TabWidget> tabWidgets;
    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                    QSslCertificate::fromPath(args.at(3), QSsl::Pem));
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    socket.setSslConfiguration(configuration);

    const auto answer = [&](const QString &line) { socket.write(line.toLatin1() + '\n'); };
    const auto handle = [&](const QString &line) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 3)
            return;
        const QString command = f.at(0) + QLatin1Char('|') + f.at(1);
        if (command == QLatin1String("<FORM>|LAYOUT")) {
            form = new QSplitter(Qt::Vertical, &window);
            if (!sheet.isEmpty())
                form->setStyleSheet(sheet);
            window.setCentralWidget(form);
            answer(QStringLiteral("!<FORM>|LAYOUT|1|</FORM>"));
        } else if (command == QLatin1String("<TF>|CREATE") && form) {
            TabWidget made;
            auto *area = new QScrollArea(form);
            made.area = area;
            // Built hidden, shown when the SD names its page, as the client shows it.
            made.tabs = new QTabWidget(area);
            made.tabs->hide();
            for (const QString &spec : field(f, 11).split(QLatin1Char('^'))) {
                Page page;
                page.widget = new QWidget(made.tabs);
                page.grid = new QGridLayout(page.widget);
                made.tabs->addTab(page.widget, spec.section(QLatin1Char('@'), 0, 0));
                made.pages << page;
            }
            area->setWidgetResizable(true);
            form->addWidget(area);
            tabWidgets << made;
            answer(QStringLiteral("!<TF>|CREATED|%1|</TF>").arg(5000 + tabWidgets.size()));
        } else if (command == QLatin1String("<TF>|ADD")) {
            const int index = field(f, 2).toInt() - 5001;
            const int group = qBound(0, field(f, 3).toInt(), 24);
            const int pageIndex = field(f, 5).toInt() - 1;
            if (index < 0 || index >= tabWidgets.size() || pageIndex < 0 ||
                pageIndex >= tabWidgets[index].pages.size())
                return;
            Page &page = tabWidgets[index].pages[pageIndex];
            const int row = page.rows[group]++;
            auto *label = new QLabel(field(f, 7) + QLatin1Char(' '), page.widget);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            page.grid->addWidget(label, row, 4 * group + 1);
            auto *edit = new QLineEdit(page.widget);
            const QString value = field(f, 10).trimmed();
            if (field(f, 6).toInt() == 7) {
                edit->setValidator(new QDoubleValidator(-1000000.0, 1000000.0, 2, edit));
                edit->setText(value.isEmpty() ? value : QLatin1Char('$') + value);
            } else {
                edit->setText(value);
            }
            page.grid->addWidget(edit, row, 4 * group + 2);
            const QString description = field(f, 12).trimmed();
            if (!description.isEmpty()) {
                auto *text = new QLabel(description, page.widget);
                text->setTextFormat(Qt::PlainText);
                page.grid->addWidget(text, row, 4 * group + 3);
            }
        } else if (command == QLatin1String("<TF>|SD")) {
            const int index = field(f, 2).toInt() - 5001;
            const int pageIndex = field(f, 4).toInt() - 1;
            if (index >= 0 && index < tabWidgets.size() && pageIndex >= 0 &&
                pageIndex < tabWidgets[index].pages.size()) {
                TabWidget &shown = tabWidgets[index];
                shown.tabs->setCurrentIndex(pageIndex);
                if (shown.area->widget() != shown.tabs)
                    shown.area->setWidget(shown.tabs);
            }
        }
    };

    bool sent = false;
    QByteArray pending;
    QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] {
        const QByteArray bytes = socket.readAll();
        if (!sent) {
            sent = true;
            const QStringList login = {QStringLiteral("[5.10.2]"),
                                       QStringLiteral("floorV5"),
                                       QStringLiteral("00:00:00:00:00:00"),
                                       QStringLiteral("floor"),
                                       args.at(4),
                                       args.at(5),
                                       args.at(6)};
            socket.write((login.join(QLatin1Char('\r')) + QLatin1Char('\r')).toLatin1());
            return;
        }
        pending += bytes;
        int start = 0;
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
            handle(QString::fromLatin1(pending.constData() + start, end - start));
            start = end + 1;
        }
        pending.remove(0, start);
    });
    QObject::connect(&socket, &QSslSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &app, [&] { app.exit(1); });
    socket.connectToHostEncrypted(args.at(1), quint16(args.at(2).toUInt()));
    return app.exec();
}
