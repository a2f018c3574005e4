// The settings file: what the program remembers reaches it a short while
// after a change, many changes at once, and all of it at the end; what did
// not change is not written again; the recent skins keep their names' bytes.
#include "environment.h"
#include "program_test.h"
#include "test_pictures.h"

#include <QMenu>

#include <filesystem>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvanta;
using namespace orvanta::testing;

class TestSettingsFile : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { makeProgram(); }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void aBurstOfChangesWaitsForTheDelayAndTheEnd();
    void changesGoOnReachingTheFileWhileTheProgramRuns();
    void reopeningTheFirstRecentSkinLeavesTheFileAsItIs();
    void recentSkinsKeepNamesThatAreNotUtf8();
    void recentSkinsKeepThoseAnotherEditorAdded();
    void aPipeInPlaceOfTheFileIsNeitherReadNorWritten();
    void aFileThatCannotBeWrittenIsReadAndLeftAsItIs();
    void theFileIsTheUsersOwn_data();
    void theFileIsTheUsersOwn();

private:
    QString fileText() const
    {
        QFile file(QString::fromStdString(m_fx->file("orvanta.conf")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeFile(const QByteArray& text) const
    {
        QFile file(QString::fromStdString(m_fx->file("orvanta.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void act(const char* name) { m_fx->action(QString::fromLatin1(name))->trigger(); }
};

void TestSettingsFile::aBurstOfChangesWaitsForTheDelayAndTheEnd()
{
    m_fx->configDelayMs = 60'000;
    writeFile("[view]\nzoom=2\n");
    QVERIFY(m_fx->start());
    for (const char* change : {"ZoomIn1", "ZoomIn1", "RegionOutlines1", "ZoomIn1"}) {
        act(change);
        QCoreApplication::processEvents();
    }
    QCOMPARE(fileText(), QStringLiteral("[view]\nzoom=2\n"));
    // The end writes what was pending.
    m_fx->program.reset();
    QCOMPARE(fileText(), QStringLiteral("[view]\noutlines=true\nzoom=5\n"));
}

void TestSettingsFile::changesGoOnReachingTheFileWhileTheProgramRuns()
{
    m_fx->configDelayMs = 10;
    QVERIFY(m_fx->start());
    for (int zoom : {2, 3}) {
        act("ZoomIn1");
        QTRY_VERIFY_WITH_TIMEOUT(fileText().contains(QStringLiteral("zoom=%1\n").arg(zoom)), 2000);
    }
}

void TestSettingsFile::reopeningTheFirstRecentSkinLeavesTheFileAsItIs()
{
    QVERIFY(m_fx->start());
    const std::string skin = m_fx->file("first.bmp");
    test::filled(256, 256, RGB(9, 9, 9)).SaveToFile(skin);
    m_fx->form().openSkinFile(skin);
    m_fx->program->configWrites.flush();
    QVERIFY(fileText().contains(QStringLiteral("first.bmp")));
    // A note the user adds by hand meanwhile, which any write would drop.
    const QString annotated = fileText() + QStringLiteral("; kept by hand\n");
    writeFile(annotated.toUtf8());
    QMenu* recent = m_fx->action(MainWindow::OpenRecentMenu)->menu();
    emit recent->aboutToShow();
    recent->actions().at(0)->trigger();
    QCOMPARE(m_fx->form().editor().document().DisplayName, std::string("first.bmp"));
    m_fx->program->configWrites.flush();
    QCOMPARE(fileText(), annotated);
}

// A name that is not UTF-8 (Latin-1, as old archives unpack) does not
// survive a QString: the recent list keeps its bytes, in this run and the
// next, beside a name that is.
void TestSettingsFile::recentSkinsKeepNamesThatAreNotUtf8()
{
    QVERIFY(m_fx->start());
    const std::string latin = m_fx->file("sk\xe4n.bmp"), plain = m_fx->file("plain.bmp");
    for (const std::string& skin : {latin, plain}) {
        test::filled(256, 256, RGB(9, 9, 9)).SaveToFile(skin);
        m_fx->form().openSkinFile(skin);
    }
    for (int run = 0; run < 2; ++run) {
        QMenu* recent = m_fx->action(MainWindow::OpenRecentMenu)->menu();
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().size(), 2);
        recent->actions().at(1)->trigger();
        QCOMPARE(m_fx->form().editor().document().CurrentPath, latin);
        emit recent->aboutToShow();
        recent->actions().at(1)->trigger();
        QCOMPARE(m_fx->form().editor().document().CurrentPath, plain);
        m_fx->program.reset();
        // Changed in size, the file is read again in the next run, not
        // taken from what this run left in memory.
        writeFile(fileText().toUtf8() + "; read again\n");
        QVERIFY(m_fx->start());
    }
    QCOMPARE(m_fx->events(), QStringList());
}

// Another editor running beside this one puts its newest skin in the file
// meanwhile: this run's next skin goes in on top of that list, not on top
// of the one this run read before.
void TestSettingsFile::recentSkinsKeepThoseAnotherEditorAdded()
{
    m_fx->configDelayMs = 60'000;
    QVERIFY(m_fx->start());
    const std::string first = m_fx->file("first.bmp"), theirs = m_fx->file("theirs.bmp"), next = m_fx->file("next.bmp");
    for (const std::string& skin : {first, theirs, next})
        test::filled(256, 256, RGB(9, 9, 9)).SaveToFile(skin);
    m_fx->form().openSkinFile(first);
    m_fx->program->configWrites.flush();
    writeFile(QStringLiteral("[recent]\nskins=%1, %2\n")
                  .arg(QString::fromStdString(theirs), QString::fromStdString(first))
                  .toUtf8());
    m_fx->form().openSkinFile(next);
    const QStringList expected{QString::fromStdString(next), QString::fromStdString(theirs),
                               QString::fromStdString(first)};
    // In this run and the next.
    for (int run = 0; run < 2; ++run) {
        QMenu* recent = m_fx->action(MainWindow::OpenRecentMenu)->menu();
        emit recent->aboutToShow();
        QStringList shown;
        for (const QAction* entry : recent->actions())
            shown << entry->toolTip();
        QCOMPARE(shown, expected);
        m_fx->program.reset();
        QVERIFY(m_fx->start());
    }
}

// A pipe would keep its reader waiting: the program starts from the
// defaults, and leaves the pipe as it is.
void TestSettingsFile::aPipeInPlaceOfTheFileIsNeitherReadNorWritten()
{
    const std::string config = m_fx->file("orvanta.conf");
    QCOMPARE(::mkfifo(config.c_str(), 0600), 0);
    QVERIFY(m_fx->start());
    act("ZoomIn1");
    m_fx->program->configWrites.flush();
    QCOMPARE(m_fx->program->config.value(QStringLiteral("view/zoom")).toInt(), 2);
    QVERIFY(std::filesystem::is_fifo(config));
}

// Another user's file (left by a run as root that kept HOME), or one made
// read-only: it is read and left as it is, the changes last for the run,
// and stderr says so once, not at each write.
void TestSettingsFile::aFileThatCannotBeWrittenIsReadAndLeftAsItIs()
{
    const std::string config = m_fx->file("orvanta.conf");
    writeFile("[view]\nzoom=2\n");
    QCOMPARE(::chmod(config.c_str(), 0444), 0);
    // Root writes any file: then the run is an ordinary user's, who may
    // read the folder but write nothing in it.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chmod(m_fx->dir().c_str(), 0755), 0);
    CaughtStderr errors(m_fx->dir() / "stderr.txt");
    if (root)
        QCOMPARE(::seteuid(65534), 0);
    const bool started = m_fx->start();
    int zoom = 0;
    if (started) {
        for (int step = 0; step < 2; ++step) {
            act("ZoomIn1");
            m_fx->program->configWrites.flush();
        }
        zoom = m_fx->program->config.value(QStringLiteral("view/zoom")).toInt();
        m_fx->program.reset();
    }
    if (root)
        QCOMPARE(::seteuid(0), 0);
    const std::string lines = errors.text();
    QVERIFY(started);
    QCOMPARE(zoom, 4);
    QCOMPARE(fileText(), QStringLiteral("[view]\nzoom=2\n"));
    QCOMPARE(lines, "orvanta: \"" + config + "\" cannot be written: the settings are read but changes are not kept\n");
}

void TestSettingsFile::theFileIsTheUsersOwn_data()
{
    const struct passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry);
    const QString own = QString::fromLocal8Bit(entry->pw_dir) + QStringLiteral("/.config/orvanta/orvanta.conf");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QByteArray>("home"); // a null one: not set
    QTest::addColumn<QString>("file");
    QTest::newRow("config home") << QByteArray("/data/config") << QByteArray("/home/ann")
                                 << QStringLiteral("/data/config/orvanta/orvanta.conf");
    QTest::newRow("home") << QByteArray() << QByteArray("/home/ann")
                          << QStringLiteral("/home/ann/.config/orvanta/orvanta.conf");
    // Not /tmp, where another user may have put a file or link of theirs.
    QTest::newRow("no home") << QByteArray() << QByteArray() << own;
    QTest::newRow("relative home") << QByteArray() << QByteArray("ann") << own;
}

void TestSettingsFile::theFileIsTheUsersOwn()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, file);
    test::Environment environment;
    environment.set("XDG_CONFIG_HOME", configHome.isNull() ? nullptr : configHome.constData());
    environment.set("HOME", home.isNull() ? nullptr : home.constData());
    QCOMPARE(QString::fromStdString(defaultConfigFile().string()), file);
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
