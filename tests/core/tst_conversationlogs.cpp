/*
 * Tests the conversation logs a session keeps: a room log opened at start plus one file for each
 * private partner, fed by lines that a scripted server sends. start builds the logs, opens the
 * room log and connects a session that writes into them, while several cases drive
 * ConversationLogs or ConversationLogFile directly. Helpers stage failures: a subclass whose
 * writes fail while a flag is set, a file-size limit on the process, named pipes in place of logs,
 * and a usual umask so file modes reveal the logs' own permission handling. Results are read from
 * files in a temporary folder, from the modes stat reports, and from the lines the room view
 * shows.
 */
#include "irc/ircsession.h"
#include "platform/conversationlogs.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// Conversation logs against what strangers can send: files only for lines that are shown, a
// bounded number of them open, every partner in their own file, each file bounded in size, and a
// log that cannot be written said once, not per line. The logs are private: only their owner
// can read them.
// "2026-12-13 09:05:07 " in front of each line a log is given.
constexpr int kStampLength = 20;

// init gives each case a new temporary folder, and cleanup removes everything built on it.
class TestConversationLogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void strangersWhoseLinesAreDroppedLeaveNoFiles();
    void everyPartnerInTheirOwnFileWithFewOpen();
    void aLogThatIsNotAFileIsSaidOnce();
    void aRoomLogThatIsNotAFileIsRefusedAtStart();
    void writeErrorsAreSaidOnceAndLinesGoOnWhenTheDiskTakesThem();
    void aFileThatCannotGrowKeepsOnlyWholeLines();
    void logsAndTheFoldersMadeForThemAreOwnerOnly();
    void anOldLogReadableByOthersIsClosedToThem();
    void aFullLogMovesAsideAndANewOneStarts_data();
    void aFullLogMovesAsideAndANewOneStarts();
    void aFullLogThatCannotMoveAsideStopsAndIsSaidOnce();
    void oneLineOfTextIsOneLineOfLog();
    void eachLineCarriesItsTimeAndNoFormatting();

private:
    // Takes ownership of the given logs, or makes default logs in the temporary folder when none
    // are given.
    void start(ConversationLogs *logs = nullptr);
    QStringList logFiles() const
    {
        // QDir::System also lists special files such as named pipes, so a pipe in a log's place is
        // counted.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::System, QDir::Name);
    }
    QString readLog(const QString &nick) const
    {
        QFile file(m_dir->filePath(ConversationLogFile::partnerFileName(nick)));
        // A missing or unreadable log reads as empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    int roomLinesWith(const QString &text) const
    {
        int count = 0;
        for (int line = 0; line < m_session->roomBuffer().lineCount(); ++line)
            count += m_session->roomBuffer().lineText(line).contains(text);
        return count;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    SessionVariables m_vars;
    std::unique_ptr<ConversationLogs> m_logs;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<IrcSession> m_session;
};

namespace {

// Logs whose writes fail while the disk is "full".
class FullDiskLogs : public ConversationLogs
{
public:
    using ConversationLogs::ConversationLogs;
    // While true every write fails; otherwise the base class writes.
    bool full = false;

protected:
    bool writeLine(ConversationLogFile &file, QStringView line, QString *error) override
    {
        if (full) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return ConversationLogs::writeLine(file, line, error);
    }
};

#ifdef Q_OS_UNIX
// Lets files of this process grow to at most `limit` bytes while it lives: writes past it fail
// with "File too large", a fault that root meets as well as anyone.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 limit)
    {
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
        // process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit back.
        const rlimit lowered{rlim_t(limit), m_old.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Restores the old limit and signal handler when the scope ends, before later writes in the
    // case.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

#endif

// Each % in the pattern is replaced by the line number, so p3_% with 10 gives p3_0 to p3_9; a
// pattern without % repeats one nick.
QByteArray linesFrom(const char *nickPattern, int count, const QByteArray &text)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += ":" + QByteArray(nickPattern).replace("%", QByteArray::number(i)) +
                 "!u@h PRIVMSG alice :" + text + "\r\n";
    return lines;
}

#ifdef Q_OS_UNIX
// Sets the usual file creation mask (group and others may read) while it lives, so that only
// the program's own care keeps the logs private.
class UsualUmask
{
public:
    // umask returns the previous mask, which the destructor puts back.
    UsualUmask() : m_old(::umask(022)) {}
    ~UsualUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    // Only the permission bits are kept; a failed stat gives all bits set, which matches no
    // expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777)
                                                                   : mode_t(-1);
}

#endif

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestConversationLogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestConversationLogs::cleanup()
{
    // The session goes before the server and the logs it writes to, and the logs go before the
    // folder that holds their files.
    m_session.reset();
    m_server.reset();
    m_logs.reset();
    m_dir.reset();
}

void TestConversationLogs::start(ConversationLogs *logs)
{
    // Own nick and one room; the remaining fields are left empty or zero.
    m_vars = SessionVariables{QStringLiteral("alice"), QString(), QStringLiteral("#velmora"), 0};
    m_logs.reset(logs ? logs : new ConversationLogs(m_dir->path()));
    QString error;
    // The room log must open before the session is given the logs.
    QVERIFY2(m_logs->openRoomLog(&error), qPrintable(error));
    m_server = std::make_unique<ScriptedServer>();
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->keepLogsIn(*m_logs);
    m_session->setServer(QStringLiteral("127.0.0.1"), m_server->port());
    m_session->connectToServer();
    QVERIFY(m_server->acceptClient());
    // Waits for the client's first complete line, so the connection is up before lines are
    // exchanged.
    QVERIFY(m_server->receivedUntil("\r\n").endsWith("\r\n"));
}

void TestConversationLogs::strangersWhoseLinesAreDroppedLeaveNoFiles()
{
    start();
    // Blocked nicks are added before any line arrives.
    for (int i = 0; i < 5000; ++i)
        m_session->blockedNicks().add(QStringLiteral("blocked%1").arg(i));
    // 5,000 CTCP requests (answered, never shown) and 5,000 blocked nicks, each a stranger.
    for (int batch = 0; batch < 10; ++batch) {
        const QByteArray pattern = "ctcp" + QByteArray::number(batch) + "_%";
        // Any reply other than the server's no-answer marker shows that the session handled the
        // batch.
        QVERIFY(!m_server->exchange(linesFrom(pattern, 500, "\x01VERSION\x01"))
                     .startsWith("<no answer"));
    }
    QVERIFY(!m_server->exchange(linesFrom("blocked%", 5000, "let me in")).startsWith("<no answer"));
    // Only the room log exists: answered CTCP requests and blocked senders create no file and take
    // no conversation slot.
    QCOMPARE(logFiles(), QStringList{ConversationLogFile::roomFileName()});
    QCOMPARE(m_session->conversations().firstFreeSlot(), 0);
    QCOMPARE(m_logs->openFileCount(), 1);
}

void TestConversationLogs::everyPartnerInTheirOwnFileWithFewOpen()
{
    start();
    // 200 partners: the first 100 take the slots, the rest are shown in the first window.
    for (int batch = 0; batch < 20; ++batch) {
        const QByteArray pattern = "p" + QByteArray::number(batch) + "_%";
        m_server->exchange(linesFrom(pattern, 10, "hello"));
        // Checked after every batch, not only at the end.
        QVERIFY(m_logs->openFileCount() <= ConversationLogs::MaxOpenFiles);
    }
    // One more line each from the first and the last partner; the first one's file must be opened
    // again and appended to.
    m_server->exchange(":p0_0!u@h PRIVMSG alice :again\r\n:p19_9!u@h PRIVMSG alice :late\r\n");
    // 200 partners plus the room log.
    QCOMPARE(logFiles().size(), 201);
    // The first line and the one that came back later.
    QCOMPARE(readLog(u"p0_0"_qs).count(u'\n'), 2);
    QVERIFY(readLog(u"p19_9"_qs).contains(u"< p19_9 > "_qs));
    QVERIFY(readLog(u"p19_9"_qs).contains(u"late"_qs));
    QVERIFY(!readLog(u"p0_0"_qs).contains(u"p19_9"_qs));
    QVERIFY(m_logs->openFileCount() <= ConversationLogs::MaxOpenFiles);
}

void TestConversationLogs::aLogThatIsNotAFileIsSaidOnce()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no named pipes in the file system to stand in a log's place");
#else
    start();
    const QString fifo = m_dir->filePath(ConversationLogFile::partnerFileName(u"piper"_qs));
    // A named pipe with no reader sits where the partner's log would go.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe for writing blocks until a reader comes, so the deadline checks that the
    // session never waited for one.
    QDeadlineTimer quick(3000);
    m_server->exchange(linesFrom("piper", 1, "one") + linesFrom("piper", 1, "two"));
    QVERIFY(!quick.hasExpired());
    // Two lines, one message.
    QCOMPARE(roomLinesWith(u"Cannot write the conversation log"_qs), 1);
    QCOMPARE(roomLinesWith(u"not a regular file"_qs), 1);
    // Shown all the same.
    const int slot = m_session->conversations().findSlot(u"piper"_qs);
    QVERIFY(slot >= 0);
    // Both lines still appear in the partner's view.
    QCOMPARE(m_session->conversations().view(slot).lineCount(), 2);
#endif
}

void TestConversationLogs::aRoomLogThatIsNotAFileIsRefusedAtStart()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no named pipes in the file system to stand in a log's place");
#else
    const QString fifo = m_dir->filePath(ConversationLogFile::roomFileName());
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ConversationLogs logs(m_dir->path());
    QString error;
    // With no session yet, the failure goes back to the caller together with its reason.
    QVERIFY(!logs.openRoomLog(&error));
    QVERIFY2(error.contains(u"not a regular file"_qs), qPrintable(error));
#endif
}

void TestConversationLogs::writeErrorsAreSaidOnceAndLinesGoOnWhenTheDiskTakesThem()
{
    // Ownership passes to m_logs in start; the raw pointer is kept for switching the flag.
    auto *logs = new FullDiskLogs(m_dir->path());
    start(logs);
    m_server->exchange(linesFrom("bob", 1, "before"));
    logs->full = true;
    m_server->exchange(linesFrom("bob", 3, "lost"));
    QCOMPARE(roomLinesWith(u"No space left on device"_qs), 2); // bob's log, then the room's
    logs->full = false;
    m_server->exchange(linesFrom("bob", 1, "after"));
    // The lines before and after the failure; the three lost ones are not in the file.
    QCOMPARE(readLog(u"bob"_qs).count(u'\n'), 2);
    QVERIFY(readLog(u"bob"_qs).contains(u"after"_qs));
    // Working again, a new failure is said again.
    logs->full = true;
    m_server->exchange(linesFrom("bob", 1, "lost again"));
    QCOMPARE(roomLinesWith(u"No space left on device"_qs), 3);
}

void TestConversationLogs::aFileThatCannotGrowKeepsOnlyWholeLines()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no limit on the size of a process's files to test with");
#else
    const QString path = m_dir->filePath(u"bob.log"_qs);
    ConversationLogFile log(path);
    QString error;
    // The file is written directly with no time stamp, as the final comparison shows.
    QVERIFY(log.write(u"first", &error));
    const QString longLine(100, u'x');
    bool refused = false;
    {
        // Room for part of a line only: the write stops half way.
        const FileSizeLimit limit(QFileInfo(path).size() + 10);
        QVERIFY(limit.isSet());
        // Two writes are tried, and both must be refused.
        refused = !log.write(longLine, &error) && !log.write(longLine, &error);
    }
    QVERIFY(refused);
    QVERIFY2(error.contains(u"too large"_qs, Qt::CaseInsensitive), qPrintable(error));
    // After the refusal the file is closed.
    QVERIFY(!log.isOpen());
    // The limit's scope has ended, so the file opens again and the write succeeds.
    QVERIFY(log.write(u"after", &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The part of the long line that was written is gone; only whole lines remain.
    QCOMPARE(file.readAll(), QByteArray("first\nafter\n"));
#endif
}

void TestConversationLogs::logsAndTheFoldersMadeForThemAreOwnerOnly()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the user's files private by their folder's access list");
#else
    // With mask 022, folders would get 0755 and files 0644, so anything stricter comes from the
    // logs themselves.
    const UsualUmask umask;
    const QString folder = m_dir->filePath(u"home/logs"_qs);
    ConversationLogs logs(folder);
    QString error;
    QVERIFY2(logs.openRoomLog(&error), qPrintable(error));
    logs.roomLog()->write(u"in the room"_qs);
    logs.partnerLog(u"bob"_qs)->write(u"a secret"_qs);

    // Both missing folders on the path are created for the owner only.
    QCOMPARE(modeOf(m_dir->filePath(u"home"_qs)), mode_t(0700));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(QDir(folder).filePath(ConversationLogFile::roomFileName())), mode_t(0600));
    QCOMPARE(modeOf(QDir(folder).filePath(ConversationLogFile::partnerFileName(u"bob"_qs))),
             mode_t(0600));
    // A folder that was there already is the user's, and stays as it was.
    QVERIFY(QFile::setPermissions(
        m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    ConversationLogs again(m_dir->path());
    QVERIFY2(again.openRoomLog(&error), qPrintable(error));
    // The folder that already existed keeps 0750.
    QCOMPARE(modeOf(m_dir->path()), mode_t(0750));
#endif
}

void TestConversationLogs::anOldLogReadableByOthersIsClosedToThem()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the user's files private by their folder's access list");
#else
    const UsualUmask umask;
    const QString path = m_dir->filePath(ConversationLogFile::partnerFileName(u"bob"_qs));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old line\n");
    old.close();
    // The file starts out readable by group and others.
    QCOMPARE(modeOf(path), mode_t(0644));
    ConversationLogs logs(m_dir->path());
    logs.partnerLog(u"bob"_qs)->write(u"a new line"_qs);
    QCOMPARE(modeOf(path), mode_t(0600));
    const QList<QByteArray> lines = contentsOf(path).split('\n');
    // The old line, the new line, and the empty part after the final newline.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QByteArray("an old line"));
    // The new line carries a stamp of kStampLength bytes before its text.
    QCOMPARE(lines[1].mid(kStampLength), QByteArray("a new line"));
#endif
}

void TestConversationLogs::aFullLogMovesAsideAndANewOneStarts_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("rotated");
    // Lines of 100 bytes with their time and line end, in logs rotated past 1,000 bytes.
    QTest::newRow("up to the limit") << 10 << false;
    QTest::newRow("one line past it") << 11 << true;
    QTest::newRow("many times past it") << 95 << true;
}

void TestConversationLogs::aFullLogMovesAsideAndANewOneStarts()
{
    QFETCH(int, lines);
    QFETCH(bool, rotated);
#ifdef Q_OS_UNIX
    const UsualUmask umask;
#endif
    // Logs that rotate past 1,000 bytes.
    ConversationLogs logs(m_dir->path(), 1000);
    QString error;
    QVERIFY2(logs.openRoomLog(&error), qPrintable(error));
    const QString path = m_dir->filePath(ConversationLogFile::roomFileName());
    const QString aside = ConversationLogFile::rotatedPath(path);
    QByteArray written;
    for (int i = 0; i < lines; ++i) {
        // 79 characters padded with dots; with the 20-byte stamp and the newline, each logged line
        // is 100 bytes.
        const QByteArray line = QByteArray::number(i).rightJustified(99 - kStampLength, '.');
        logs.roomLog()->write(QString::fromLatin1(line));
        written += line + '\n';
        QVERIFY(QFileInfo(path).size() <= 1000);
        // Neither the log nor the rotated copy may pass the limit at any point.
        QVERIFY(QFileInfo(aside).size() <= 1000);
    }
    QCOMPARE(QFileInfo::exists(aside), rotated);
    QCOMPARE(logFiles().size(), rotated ? 2 : 1); // no third file, whatever was written
    // Together they hold the latest lines, whole and in order.
    QByteArray kept;
    // The rotated copy comes first so lines come out oldest first; stamps are removed for the
    // comparison.
    for (const QByteArray &line : (contentsOf(aside) + contentsOf(path)).split('\n')) {
        if (!line.isEmpty())
            kept += line.mid(kStampLength) + '\n';
    }
    QVERIFY(written.endsWith(kept));
    // kept holds 80 of every 100 logged bytes, so scaling by 100/80 gives the logged size. That
    // size must be at least one full file, or everything written if less. With 95 lines, at least
    // 800 bytes of text, ten lines, must be kept.
    QVERIFY(kept.size() * 100 / (100 - kStampLength) >= std::min(written.size(), qsizetype(1000)));
#ifdef Q_OS_UNIX
    QCOMPARE(modeOf(path), mode_t(0600));
    if (rotated)
        QCOMPARE(modeOf(aside), mode_t(0600));
#endif
}

void TestConversationLogs::aFullLogThatCannotMoveAsideStopsAndIsSaidOnce()
{
    ConversationLogs logs(m_dir->path(), 1000);
    QStringList said;
    // Collects every reported problem so that repeats can be counted.
    logs.setProblemReporter([&said](const QString &message) { said.append(message); });
    QString error;
    QVERIFY2(logs.openRoomLog(&error), qPrintable(error));
    const QString path = m_dir->filePath(ConversationLogFile::roomFileName());
    // Where the full log would go is a folder with something in it.
    QVERIFY(QDir().mkpath(ConversationLogFile::rotatedPath(path) + u"/kept"_qs));
    for (int i = 0; i < 30; ++i)
        logs.roomLog()->write(QString(99 - kStampLength, u'x'));
    // Ten 100-byte lines fill the log, and the other twenty are not written.
    QCOMPARE(QFileInfo(path).size(), 1000);
    // One report for twenty refused lines.
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(u"cannot move the full log aside"_qs), qPrintable(said.first()));
    // The folder and its content are left in place.
    QVERIFY(QFileInfo::exists(ConversationLogFile::rotatedPath(path) + u"/kept"_qs));
}

void TestConversationLogs::eachLineCarriesItsTimeAndNoFormatting()
{
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 5, 7));
    // Every formatting code in the input is removed, including a colour with a background; the
    // text's own leading blank gives two blanks after the stamp.
    QCOMPARE(ConversationLogs::logLine(at, u"\x02\x03"
                                           "6 < ann > \x03"
                                           "01\x02h\x1d\x16\x03"
                                           "4,12i"_qs),
             u"2026-12-13 09:05:07  < ann > hi"_qs);

    start();
    m_server->exchange(":bob!u@h PRIVMSG alice :\x02"
                       "bold\x02 and \x03"
                       "4red\r\n");
    const QStringList lines = readLog(u"bob"_qs).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The time is matched by shape only, since it is the moment the line was received.
    const QRegularExpression logged(
        u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  < bob > \\S*bold and red\\S*$"_qs);
    QVERIFY2(logged.match(lines.last()).hasMatch(), qPrintable(lines.last()));
}

QTEST_GUILESS_MAIN(TestConversationLogs)
#include "tst_conversationlogs.moc"

void TestConversationLogs::oneLineOfTextIsOneLineOfLog()
{
    ConversationLogFile log(m_dir->filePath(u"breaks.log"_qs));
    QString error;
    // Carriage return, line feed, the line and paragraph separators, next line, vertical tab and
    // form feed each become one blank.
    QVERIFY(log.write(u"a\rb\nc\u2028d\u2029e\u0085f\vg\fh"_qs, &error));
    QFile file(m_dir->filePath(u"breaks.log"_qs));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One line, ended by the single newline that the log adds.
    QCOMPARE(QString::fromUtf8(file.readAll()), u"a b c d e f g h\n"_qs);
}
