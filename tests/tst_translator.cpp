/*
 * Tests the translator, which maps interface texts through a language file of source|translation
 * lines and appends each new text it meets, along with the global functions that hold the current
 * translator and build asset paths. Each test moves the process into a fresh temporary directory
 * and writes a language file there. It then builds a translator or sets the global language, and
 * compares the returned texts and the file's bytes afterwards. A static list, filled by an
 * installed message handler, catches the translator's own diagnostic lines while a test listens.
 * Slots run in declaration order and share the global translator, the current directory and the
 * JOLVANE variable, so the first slot must run before any language is set.
 */
#include "JVtestenv.h"

#include "core/JVglobals.h"
#include "core/JvTranslate.h"

#include <QTemporaryDir>

class TestTranslator : public JVtestCase
{
    Q_OBJECT

private:
    // The translator's own diagnostic lines, collected while a test listens.
    static QStringList &diagnostics()
    {
        // There is one list for the whole process: collect is a plain function pointer handed to
        // qInstallMessageHandler and cannot carry an object, so it reaches the list through this
        // static.
        static QStringList lines;
        return lines;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Only lines with the translator's prefix are kept; every other message raised while
        // collect is installed is dropped and is not passed on to the previous handler.
        if (message.startsWith(QLatin1String("JvTranslate:")))
            diagnostics() << message;
    }

    // Each test works in a fresh working directory, as the program does in its data directory.
    QScopedPointer<QTemporaryDir> work;

    void freshWorkDir(bool withLanguageFolder = true)
    {
        // Resetting the scoped pointer destroys the previous test's QTemporaryDir, which removes
        // it; the XXXXXX is replaced by a unique suffix.
        work.reset(new QTemporaryDir(JVtest::rootDir() + QStringLiteral("/tr-XXXXXX")));
        // From here on, relative paths such as language/French, in the tests and in the translator
        // alike, resolve inside this directory.
        QVERIFY(QDir::setCurrent(work->path()));
        // Passing false lets a test see how the translator behaves when the language folder is
        // absent.
        if (withLanguageFolder)
            QVERIFY(QDir().mkdir(QStringLiteral("language")));
    }

private slots:
    // Must run before anything sets a language.
    void passesTextsThroughBeforeAnyLanguage()
    {
        freshWorkDir();
        // No language has been set yet, so the global translator is null and translateText must
        // hand back its input unchanged.
        QVERIFY(JVglobals::translator() == nullptr);
        QCOMPARE(JvTranslate::translateText(QStringLiteral("Quit (2)")),
                 QStringLiteral("Quit (2)"));
        // With no translator the asset prefix is empty, so the name is only joined after a slash.
        QCOMPARE(JVglobals::assetPath(QStringLiteral("logo.png")), QStringLiteral("/logo.png"));
        // Translating without a translator must not create an English file.
        QVERIFY(!QFile::exists(QStringLiteral("language/English")));
    }

    // Columns are the file's bytes before the run, the text asked for, what translate must return,
    // and the bytes it must append. A learned entry is written as a line feed, core|core, then a
    // line feed, where the core is the text without leading blanks and without a trailing count;
    // the column is empty when nothing is learned.
    void translateAndLearn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("appended");

        const QByteArray save("Save|Enregistrer");
        QTest::newRow("known") << save << "Save"
                               << "Enregistrer" << QByteArray();
        QTest::newRow("known with decorations") << save << " Save (2)"
                                                << " Enregistrer (2)" << QByteArray();
        // The carriage return before each line feed is dropped, so Save maps to Enregistrer with
        // no trailing carriage return.
        QTest::newRow("line ended by CRLF") << save + "\r\nx|y\r\n"
                                            << "Save"
                                            << "Enregistrer" << QByteArray();
        // For a repeated source, the later line overrides the earlier one.
        QTest::newRow("last line wins") << QByteArray("Save|A\nSave|B\n") << "Save"
                                        << "B" << QByteArray();
        // A trailing colon is not stripped as decoration, so Password: does not match the Password
        // line and is learned as it stands.
        QTest::newRow("colon belongs to the core")
            << QByteArray("Password|Contrase\xc3\xb1"
                          "a\n")
            << "Password:"
            << "Password:" << QByteArray("\nPassword:|Password:\n");
        QTest::newRow("UTF-8 translation") << QByteArray("Password|Contrase\xc3\xb1"
                                                         "a\n")
                                           << "  Password"
                                           << QString::fromUtf8("  Contrase\xc3\xb1"
                                                                "a")
                                           << QByteArray();
        QTest::newRow("new text") << save << "Quit"
                                  << "Quit" << QByteArray("\nQuit|Quit\n");
        QTest::newRow("leading blanks stay out") << save << "  X"
                                                 << "  X" << QByteArray("\nX|X\n");
        QTest::newRow("count suffix stays out") << save << "Total (12)"
                                                << "Total (12)" << QByteArray("\nTotal|Total\n");
        // Only a count at the very end is decoration: in Page 2 of 10 the blank and 10 are left
        // out of the core, while the inner 2 stays in.
        QTest::newRow("inner decorations belong to the core")
            << save << "Page 2 of 10"
            << "Page 2 of 10" << QByteArray("\nPage 2 of|Page 2 of\n");
        // When stripping would leave nothing, the whole text less its leading blanks is the core:
        // (3) is learned as (3), 12 followed by a blank keeps its blank, and a blank then (3) is
        // learned as (3).
        QTest::newRow("all decoration") << save << "(3)"
                                        << "(3)" << QByteArray("\n(3)|(3)\n");
        QTest::newRow("digits and blank") << save << "12 "
                                          << "12 " << QByteArray("\n12 |12 \n");
        QTest::newRow("blank before decoration") << save << " (3)"
                                                 << " (3)" << QByteArray("\n(3)|(3)\n");
        // Texts that are empty or hold only white space come back unchanged and are never learned.
        QTest::newRow("empty text") << save << ""
                                    << "" << QByteArray();
        QTest::newRow("blanks only") << save << "   "
                                     << "   " << QByteArray();
        QTest::newRow("tab only") << save << "\t"
                                  << "\t" << QByteArray();
        // A core holding the separator or a line break could not be written back as one core|core
        // line, so these texts are shown but not learned.
        QTest::newRow("separator in the core") << save << "a|b"
                                               << "a|b" << QByteArray();
        QTest::newRow("line feed in the core") << save << "one\ntwo"
                                               << "one\ntwo" << QByteArray();
        QTest::newRow("carriage return in the core") << save << "one\rtwo"
                                                     << "one\rtwo" << QByteArray();
        // Nothing is loaded from a|b|c (two separators), nothing (no separator), the empty line or
        // | (empty source), so a is unknown. The file's last line has no line feed, and the
        // appended entry's leading line feed closes it.
        QTest::newRow("lines of other shapes are ignored")
            << QByteArray("a|b|c\nnothing\n\n|\nSave|E") << "a"
            << "a" << QByteArray("\na|a\n");
        // A line with a blank source is refused, so it cannot supply a translation for the empty
        // or blank text.
        QTest::newRow("blank source never applies to the empty text") << QByteArray("|none\n") << ""
                                                                      << "" << QByteArray();
        QTest::newRow("blank source never applies to blanks") << QByteArray("   |none\n") << "   "
                                                              << "   " << QByteArray();
    }

    void translateAndLearn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QByteArray, appended);

        freshWorkDir();
        QVERIFY(JVtest::writeFile(QStringLiteral("language/French"), file));
        JvTranslate translator(QStringLiteral("French"));
        QCOMPARE(translator.translate(text), shown);
        // The file must hold the original bytes followed by exactly the learned entry, or by
        // nothing at all.
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")), file + appended);
        // Learned once per run: a second meeting appends nothing more.
        QCOMPARE(translator.translate(text), shown);
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")), file + appended);
    }

    void learnedEntriesSurviveTheNextRun()
    {
        freshWorkDir();
        QVERIFY(JVtest::writeFile(QStringLiteral("language/French"), "Save|Enregistrer"));
        {
            JvTranslate first(QStringLiteral("French"));
            first.translate(QStringLiteral("Quit"));
            first.translate(QStringLiteral("Open (4)"));
        }
        // Each new text is appended at once, and Open (4) is learned by its core Open. The first
        // file had no final line feed, so the Quit entry's leading line feed ends that line, while
        // the Open entry's leading line feed leaves an empty line that loading skips.
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")),
                 QByteArray("Save|Enregistrer\nQuit|Quit\n\nOpen|Open\n"));
        // A translator edits a learned line; the next run uses it and appends nothing.
        QFile f(QStringLiteral("language/French"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("Quit|Quitter\n");
        f.close();
        const QByteArray before = JVtest::readFile(QStringLiteral("language/French"));
        JvTranslate second(QStringLiteral("French"));
        // The hand-edited Quit|Quitter line comes after the learned Quit|Quit, so the later line
        // wins, and the trailing blank outside the core is kept around the translation.
        QCOMPARE(second.translate(QStringLiteral("Quit ")), QStringLiteral("Quitter "));
        // Open was learned in the first run and is read back now, so nothing new is appended.
        QCOMPARE(second.translate(QStringLiteral("Open (5)")), QStringLiteral("Open (5)"));
        QCOMPARE(second.translate(QStringLiteral("Save")), QStringLiteral("Enregistrer"));
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")), before);
    }

    // A text longer than any caption (a document sent as a title) is shown but never learned;
    // the decorations around the core do not count.
    void learnsOnlyTextsOfSensibleLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("learned");
        // core200 sits exactly on the 200-character bound and core201 is one past it.
        const QString core200(200, QLatin1Char('a'));
        const QString core201(201, QLatin1Char('a'));
        QTest::newRow("200 characters") << core200 << true;
        QTest::newRow("201 characters") << core201 << false;
        QTest::newRow("200 characters and a count") << core200 + QStringLiteral(" (12)") << true;
        QTest::newRow("201 characters after blanks") << QStringLiteral("  ") + core201 << false;
        // A megabyte of t with no blank: its core is the whole text, far over the bound.
        QTest::newRow("a megabyte") << QString(1024 * 1024, QLatin1Char('t')) << false;
    }

    void learnsOnlyTextsOfSensibleLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, learned);
        freshWorkDir();
        QVERIFY(JVtest::writeFile(QStringLiteral("language/French"), "Save|Enregistrer\n"));
        JvTranslate translator(QStringLiteral("French"));
        QCOMPARE(translator.translate(text), text);
        // The expected core is the text trimmed, then cut at its first blank, which drops a count
        // such as (12); this holds for these rows because their cores contain no inner blank.
        const QByteArray core = text.trimmed().section(QLatin1Char(' '), 0, 0).toUtf8();
        const QByteArray expected =
            "Save|Enregistrer\n" + (learned ? "\n" + core + '|' + core + '\n' : QByteArray());
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")), expected);
        // Refusing to learn a text leaves the entries loaded at start intact.
        QCOMPARE(translator.translate(QStringLiteral("Save")), QStringLiteral("Enregistrer"));
    }

    // The file is read at every start: it stops growing at 1 MB, with one diagnostic line, and
    // what it holds still translates.
    void learningStopsAtTheFileBound()
    {
        freshWorkDir();
        const QByteArray quit("\nQuit|Quit\n");
        // quit is 11 bytes and the Save line is 17, so the file written is 17 + filler = 1048576 -
        // 11 bytes, and learning Quit brings it to exactly 1048576.
        const int filler = 1024 * 1024 - quit.size() - 17;
        // The filler is a single x...|y line with no final line feed, so the appended entry's
        // leading line feed closes it.
        const QByteArray file = "Save|Enregistrer\n" + QByteArray(filler - 2, 'x') + "|y";
        QVERIFY(JVtest::writeFile(QStringLiteral("language/French"), file));
        diagnostics().clear();
        // collect catches the translator's diagnostics from here until the previous handler is
        // restored, before the checks on the result.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        JvTranslate translator(QStringLiteral("French"));
        // Exactly up to the bound.
        translator.translate(QStringLiteral("Quit"));
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")), file + quit);
        // Once the bound is reached, none of these is learned: Open twice, Close (2), and a|b,
        // which would never be learned anyway; all of them come back unchanged.
        for (const QString &text : {QStringLiteral("Open"), QStringLiteral("Close (2)"),
                                    QStringLiteral("Open"), QStringLiteral("a|b")})
            QCOMPARE(translator.translate(text), text);
        // Entries loaded at start still translate after learning has stopped.
        QCOMPARE(translator.translate(QStringLiteral("Save (1)")),
                 QStringLiteral("Enregistrer (1)"));
        qInstallMessageHandler(previous);
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")).size(), 1024 * 1024);
        // Several refused texts must still produce only one diagnostic line.
        QCOMPARE(diagnostics().size(), 1);
        QVERIFY2(diagnostics().first().contains(QLatin1String("no more texts are learned")),
                 qPrintable(diagnostics().first()));
    }

    // A file that cannot be written keeps no bound of its own: the learned texts in memory are
    // bounded alike.
    void learningInMemoryIsBoundedToo()
    {
        freshWorkDir();
        // A directory stands where the language file should be, so nothing can be written and only
        // the count of texts learned in memory can stop learning.
        QVERIFY(QDir().mkdir(QStringLiteral("language/French")));
        diagnostics().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        JvTranslate translator(QStringLiteral("French"));
        // Each text is 190 m's, then n in base 36, then a closing z. That keeps it under the
        // 200-character bound, distinct for every n, and free of a final digit that could be read
        // as a trailing count.
        const QString body(190, QLatin1Char('m'));
        int n = 0;
        // The loop stops at the first diagnostic mentioning no more, or after 6000 texts.
        for (; n < 6000 && diagnostics().filter(QStringLiteral("no more")).isEmpty(); ++n)
            translator.translate(body + QString::number(n, 36) + QLatin1Char('z'));
        // A hundred further new texts after the bound must not add a second diagnostic.
        for (int more = 0; more < 100; ++more)
            translator.translate(body + QStringLiteral("again") + QString::number(more));
        qInstallMessageHandler(previous);
        // At roughly 190 characters each, 2000 texts stay well below a megabyte and 6000 go above
        // it, so the bound must be reached between the two.
        QVERIFY2(n < 6000, "learning never stopped");
        QVERIFY(n > 2000);
        QCOMPARE(diagnostics().filter(QStringLiteral("no more")).size(), 1);
    }

    void englishPassesEverythingThrough()
    {
        freshWorkDir();
        JvTranslate translator(QStringLiteral("English"));
        // Choosing English creates an empty language/English file.
        QVERIFY(QFile::exists(QStringLiteral("language/English")));
        for (const QString &text : {QStringLiteral("Quit"), QStringLiteral(" Total (3)"),
                                    QStringLiteral("a|b"), QString()})
            QCOMPARE(translator.translate(text), text);
        // English learns nothing, so its file stays empty.
        QCOMPARE(JVtest::readFile(QStringLiteral("language/English")), QByteArray());
        // English has no asset directory.
        QCOMPARE(translator.getAssetsDir(), QString());
    }

    void firstStartCreatesTheFolderThenTheFile()
    {
        freshWorkDir(false);
        JvTranslate translator(QStringLiteral("French"));
        QVERIFY(QFileInfo(QStringLiteral("language")).isDir());
        // The constructor creates the language folder but leaves creating the file to the first
        // learned text.
        QVERIFY(!QFile::exists(QStringLiteral("language/French")));
        QCOMPARE(translator.translate(QStringLiteral("Connect")), QStringLiteral("Connect"));
        // The created file starts with the entry's leading line feed.
        QCOMPARE(JVtest::readFile(QStringLiteral("language/French")),
                 QByteArray("\nConnect|Connect\n"));
    }

    void unwritableFileStillTranslates()
    {
        freshWorkDir();
        // A folder where the file should be: neither readable as text nor appendable, even as
        // root.
        QVERIFY(QDir().mkdir(QStringLiteral("language/French")));
        JvTranslate translator(QStringLiteral("French"));
        QCOMPARE(translator.translate(QStringLiteral("Quit")), QStringLiteral("Quit"));
        // A second call for the same text, after the first attempt to learn it failed, still
        // returns the text.
        QCOMPARE(translator.translate(QStringLiteral("Quit")), QStringLiteral("Quit"));
        // The blocking directory was neither replaced nor removed.
        QVERIFY(QFileInfo(QStringLiteral("language/French")).isDir());
    }

    void languageNameStaysInsideTheFolder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("parent") << "../escaped";
        QTest::newRow("nested") << "sub/escaped";
        QTest::newRow("dot-dot") << "..";
    }

    void languageNameStaysInsideTheFolder()
    {
        QFETCH(QString, language);
        freshWorkDir();
        // This snapshot of the work directory includes its .. entry, to prove afterwards that
        // nothing was created beside the language folder.
        const QStringList before = QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDot);
        JvTranslate translator(language);
        QCOMPARE(translator.translate(QStringLiteral("Quit")), QStringLiteral("Quit"));
        // A language name with a slash or a dot-dot gets no file and no asset directory, yet
        // translate still passes text through.
        QCOMPARE(translator.languageFile(), QString());
        QCOMPARE(translator.getAssetsDir(), QString());
        QCOMPARE(QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDot), before);
        // Nothing may be written into the language folder either.
        QCOMPARE(
            QDir(QStringLiteral("language")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
    }

    void setLanguageReplacesTheTranslator()
    {
        freshWorkDir();
        QVERIFY(JVtest::writeFile(QStringLiteral("language/Spanish"), "Connect|Conectar\n"));
        // setLanguage installs a new global translator, which the static translateText then uses.
        JVglobals::setLanguage(QStringLiteral("Spanish"));
        QVERIFY(JVglobals::translator() != nullptr);
        QCOMPARE(JVglobals::translator()->languageName(), QStringLiteral("Spanish"));
        QCOMPARE(JvTranslate::translateText(QStringLiteral("Connect")), QStringLiteral("Conectar"));
        // Switching to English replaces the Spanish translator, so the same text now passes
        // through unchanged.
        JVglobals::setLanguage(QStringLiteral("English"));
        QCOMPARE(JVglobals::translator()->languageName(), QStringLiteral("English"));
        QCOMPARE(JvTranslate::translateText(QStringLiteral("Connect")), QStringLiteral("Connect"));
    }

    void shippedSpanishFileIsWellFormed()
    {
        // This is the Spanish file shipped in the source tree, not one the test writes.
        const QByteArray file =
            JVtest::readFile(JVtest::sourceDir() + QStringLiteral("/language/Spanish"));
        QVERIFY(!file.isEmpty());
        // Every non-empty line must hold exactly one separator and no carriage return.
        for (const QByteArray &line : file.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY2(line.count('|') == 1, line.constData());
            QVERIFY2(!line.endsWith('\r'), line.constData());
        }
        freshWorkDir();
        QVERIFY(JVtest::writeFile(QStringLiteral("language/Spanish"), file));
        JvTranslate translator(QStringLiteral("Spanish"));
        // Leading and trailing blanks stay outside the core and come back around the translation;
        // because the colon belongs to the core, the file must map Port: with its colon.
        QCOMPARE(translator.translate(QStringLiteral("Quit   ")), QStringLiteral("Salir   "));
        QCOMPARE(translator.translate(QStringLiteral(" Port: ")), QStringLiteral(" Puerto: "));
        // Both texts were known, so the shipped content gains no appended entry.
        QCOMPARE(JVtest::readFile(QStringLiteral("language/Spanish")), file);
    }

    void assetPath_data()
    {
        // An empty environment value means JOLVANE is unset for that row.
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");

        QTest::newRow("English, no variable") << ""
                                              << "English"
                                              << "logo.png"
                                              << "/logo.png";
        QTest::newRow("French, no variable") << ""
                                             << "French"
                                             << "logo.png"
                                             << "/language/French.d/logo.png";
        // A trailing slash on the variable is not doubled, and a language other than English puts
        // the name under language/<name>.d/.
        QTest::newRow("French, variable") << "/opt/jv/"
                                          << "French"
                                          << "img/logo.png"
                                          << "/opt/jv/language/French.d/img/logo.png";
        // A leading ./ in the name is dropped.
        QTest::newRow("English, variable") << "/opt/jv"
                                           << "English"
                                           << "./a.png"
                                           << "/opt/jv/a.png";
        QTest::newRow("dots inside a name are fine") << ""
                                                     << "English"
                                                     << "a..b.png"
                                                     << "/a..b.png";
        // Absolute names, any .. step written with forward or back slashes, and a leading
        // backslash all give an empty path.
        QTest::newRow("absolute refused") << ""
                                          << "French"
                                          << "/etc/passwd" << QString();
        QTest::newRow("parent refused") << ""
                                        << "French"
                                        << "../../x.png" << QString();
        QTest::newRow("inner parent refused") << "/opt/jv"
                                              << "English"
                                              << "img/../../x.png" << QString();
        QTest::newRow("backslash parent refused") << ""
                                                  << "English"
                                                  << "img\\..\\x.png" << QString();
        QTest::newRow("backslash root refused") << ""
                                                << "English"
                                                << "\\x.png" << QString();
    }

    void assetPath()
    {
        QFETCH(QString, environment);
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, path);

        freshWorkDir();
        // Unsetting for an empty column keeps a value already in the environment from changing the
        // row.
        if (environment.isEmpty())
            qunsetenv("JOLVANE");
        else
            qputenv("JOLVANE", environment.toLocal8Bit());
        JVglobals::setLanguage(language);
        QCOMPARE(JVglobals::assetPath(name), path);
        // The variable is unset again so later tests run without it.
        qunsetenv("JOLVANE");
    }
};

JV_TEST_MAIN(TestTranslator)
#include "tst_translator.moc"
