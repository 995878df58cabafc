#include "commandline.h"

#include "irc/ircaddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

namespace {

// Only 1 to 65535 pass; "0", "65536", "" and "80x" are refused, and port is written only on
// success.
bool parsePort(QStringView text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT; a bare IPv6 address has several colons.
bool parseServer(const QString &text, QString &host, quint16 &port)
{
    // "[::1]:6697" gives host ::1 and port 6697. "[]" is refused because close must be at least 2,
    // "[::1]" keeps the earlier port, and "[::1]x" fails because anything after the bracket must
    // begin with ':'.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 2)
            return false;
        host = text.mid(1, close - 1);
        const QStringView rest = QStringView(text).mid(close + 1);
        if (rest.isEmpty())
            return true;
        return rest.startsWith(u':') && parsePort(rest.mid(1), port);
    }
    // Exactly one colon means HOST:PORT, as in "host:6667". With two or more, as in a bare "::1",
    // the whole text falls through to become the host and the port is left as it was.
    if (text.count(u':') == 1) {
        host = text.section(u':', 0, 0);
        return !host.isEmpty() && parsePort(QStringView(text).mid(host.size() + 1), port);
    }
    host = text;
    return !host.isEmpty() && !host.contains(u' ');
}

bool parseIrcUrl(const QString &text, LaunchOptions &options, QString &error)
{
    // A port of -1 means none was written, so options.port keeps its 0; an explicit 0 is refused.
    // An empty room leaves the room as it was.
    const std::optional<IrcAddress> address = parseIrcAddress(text);
    if (!address) {
        error = QStringLiteral("not an irc:// or ircs:// address: %1").arg(text);
        return false;
    }
    options.host = address->host;
    options.tls = address->tls;
    if (address->port != -1) {
        if (address->port == 0) {
            error = QStringLiteral("bad port in %1").arg(text);
            return false;
        }
        options.port = quint16(address->port);
    }
    if (!address->room.isEmpty())
        options.room = address->room;
    return true;
}

// Counts C0 controls (below 0x20, so CR, LF and NUL) and DEL as control characters.
bool holdsControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// Measures UTF-8 bytes rather than characters, so "é" counts as 2.
bool longerThan(const QString &text, qsizetype bytes)
{
    return text.toUtf8().size() > bytes;
}

// What would make a value unusable on the wire: a line break or NUL would end the command it
// is sent in, and a blank or comma would turn one name into two.
QString nickProblem(const QString &nick)
{
    // The checks run in this order and the first failing one is the message; for example, an empty
    // nick is reported as empty, never as too short for some other rule.
    if (nick.isEmpty())
        return QStringLiteral("the nickname must not be empty");
    if (holdsControlCharacter(nick))
        return QStringLiteral("the nickname must not hold control characters (line breaks, NUL)");
    if (nick.startsWith(u':'))
        return QStringLiteral("the nickname must not begin with \":\"");
    if (nick.contains(u' ') || nick.contains(u','))
        return QStringLiteral("the nickname must not hold blanks or commas");
    if (longerThan(nick, LaunchOptions::LongestNick))
        return QStringLiteral("the nickname is longer than %1 bytes")
            .arg(LaunchOptions::LongestNick);
    return {};
}

// The room and server, wherever they came from (an option or an irc:// address), checked once
// all are read; the first problem is the error. The nickname comes only from --nick and is
// checked there.
QString wireValueProblem(const LaunchOptions &options)
{
    // The room is checked before the host, so when both are bad only the room's problem is
    // reported.
    if (QString problem = addresschecks::roomProblem(options.room); !problem.isEmpty())
        return problem;
    return addresschecks::hostProblem(options.host);
}

// Every field except action and message keeps its default value.
LaunchOptions failure(const QString &message)
{
    LaunchOptions options;
    options.action = LaunchOptions::Action::Fail;
    options.message = message;
    return options;
}

// The options the program understands, described for --help.
struct Options
{
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption server;
    QCommandLineOption nick;
    QCommandLineOption room;
    QCommandLineOption logDir;
    QCommandLineOption pages;
    QCommandLineOption checkStart;
    QCommandLineOption tls;
    QCommandLineOption caFile;
    QCommandLineOption servicesHost;
};

// A fresh set of descriptions is built for each parse; the default server, room and TLS port shown
// in --help come from NetworkDefaults.
Options describeOptions()
{
    return Options{
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("Show this help and exit.")),
        QCommandLineOption(QStringLiteral("version"), QStringLiteral("Show the version and exit.")),
        QCommandLineOption(QStringLiteral("server"),
                           QStringLiteral("Connect to HOST[:PORT] instead of %1:%2.")
                               .arg(NetworkDefaults::ServerHost)
                               .arg(NetworkDefaults::ServerPort),
                           QStringLiteral("HOST[:PORT]")),
        QCommandLineOption(QStringLiteral("nick"),
                           QStringLiteral("Sign in directly with this nickname. The "
                                          "password, if any, is read from the "
                                          "VELMORA_PASSWORD environment variable, and the "
                                          "server's own password (a bouncer's) from "
                                          "VELMORA_SERVER_PASSWORD."),
                           QStringLiteral("NICK")),
        QCommandLineOption(QStringLiteral("room"),
                           QStringLiteral("Room to join (default %1).").arg(NetworkDefaults::Room),
                           QStringLiteral("ROOM")),
        QCommandLineOption(
            QStringLiteral("log-dir"),
            QStringLiteral("Append every conversation line to a log file per view in DIR."),
            QStringLiteral("DIR")),
        QCommandLineOption(
            QStringLiteral("pages"),
            QStringLiteral("Load the network's web pages from URL (home.html, search.html, "
                           "entertainment.html, links.html, today.html) instead of its sites."),
            QStringLiteral("URL")),
        QCommandLineOption(
            QStringLiteral("check-start"),
            QStringLiteral("Start, show the first window, print the object name of every shown "
                           "window on stdout, one a line, and exit (code 1 when none was shown).")),
        QCommandLineOption(QStringLiteral("tls"),
                           QStringLiteral("Connect over TLS (port %1 unless one is given), "
                                          "verifying the server's certificate and host name.")
                               .arg(NetworkDefaults::TlsServerPort)),
        QCommandLineOption(QStringLiteral("ca-file"),
                           QStringLiteral("Trust the certificate authorities in FILE (PEM) besides "
                                          "the system's for TLS connections."),
                           QStringLiteral("FILE")),
        QCommandLineOption(QStringLiteral("services-host"),
                           QStringLiteral("Trust only the NickServ whose host is HOST (default: a "
                                          "host named \"services\" or \"services.*\")."),
                           QStringLiteral("HOST")),
    };
}

void addOptions(QCommandLineParser &parser, const Options &o)
{
    parser.setApplicationDescription(
        QStringLiteral("Velmora Messenger, a chat client for the Velmora IRC network."));
    // QCommandLineParser lists options in --help in the order they are added here.
    parser.addOptions({o.help, o.version, o.server, o.nick, o.room, o.logDir, o.pages, o.checkStart,
                       o.tls, o.caFile, o.servicesHost});
    parser.addPositionalArgument(
        QStringLiteral("irc://HOST[:PORT]/ROOM"),
        QStringLiteral("Server and room to connect to; ircs:// connects over TLS (port %1).")
            .arg(NetworkDefaults::TlsServerPort),
        QStringLiteral("[irc[s]://HOST[:PORT]/ROOM]"));
}

QString versionText()
{
    // Falls back to 1.0.0 when the application has no version set.
    return QStringLiteral("Velmora Messenger %1\n")
        .arg(QCoreApplication::applicationVersion().isEmpty()
                 ? QStringLiteral("1.0.0")
                 : QCoreApplication::applicationVersion());
}

// The values of the options that take one, checked in the order they are listed; the first
// bad one is the error.
bool readValues(const QCommandLineParser &parser, const Options &o, LaunchOptions &options,
                QString &error)
{
    // A failed parse may leave host or port partly written, but the caller discards the options on
    // failure.
    if (parser.isSet(o.server) &&
        !parseServer(parser.value(o.server), options.host, options.port)) {
        error = QStringLiteral("bad --server value \"%1\": expected HOST[:PORT]")
                    .arg(parser.value(o.server));
        return false;
    }
    options.tls = options.tls || parser.isSet(o.tls);
    if (parser.isSet(o.caFile)) {
        // A missing file and a file with no readable PEM certificate both give an empty list, and
        // both are refused.
        options.extraAuthorities = QSslCertificate::fromPath(parser.value(o.caFile));
        if (options.extraAuthorities.isEmpty()) {
            error = QStringLiteral("no certificate could be read from --ca-file \"%1\"")
                        .arg(parser.value(o.caFile));
            return false;
        }
    }
    if (parser.isSet(o.servicesHost)) {
        // The trimmed value is what gets stored, so " services " becomes "services"; blank-only
        // values or values with inner blanks are refused.
        options.servicesHost = parser.value(o.servicesHost).trimmed();
        if (options.servicesHost.isEmpty() || options.servicesHost.contains(u' ')) {
            error = QStringLiteral("bad --services-host value \"%1\": expected a host name")
                        .arg(parser.value(o.servicesHost));
            return false;
        }
    }
    if (parser.isSet(o.nick)) {
        options.nick = parser.value(o.nick);
        // The nick has no other source, so it is checked here, before any other option is read.
        error = nickProblem(options.nick);
        if (!error.isEmpty())
            return false;
    }
    if (parser.isSet(o.room)) {
        if (parser.value(o.room).trimmed().isEmpty()) {
            error = QStringLiteral("the room must not be empty");
            return false;
        }
        options.room = ircRoomName(parser.value(o.room));
    }
    if (parser.isSet(o.logDir)) {
        options.logDir = parser.value(o.logDir);
        if (options.logDir.isEmpty()) {
            error = QStringLiteral("the log directory must not be empty");
            return false;
        }
    }
    if (parser.isSet(o.pages)) {
        // StrictMode refuses malformed URLs, and a relative one such as "pages/" is refused as
        // well, so only an absolute base reaches LinkPages.
        const QUrl base(parser.value(o.pages), QUrl::StrictMode);
        if (!base.isValid() || base.isRelative()) {
            error = QStringLiteral("bad --pages value \"%1\": expected an absolute URL")
                        .arg(parser.value(o.pages));
            return false;
        }
        options.pagesBase = base.toString();
    }
    return true;
}

} // namespace

LaunchOptions parseCommandLine(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QCommandLineParser parser;
    const Options o = describeOptions();
    addOptions(parser, o);
    // QCommandLineParser treats the first element as the program name, and the arguments arrive
    // without one, so a fixed name is put in front.
    if (!parser.parse(QStringList{QStringLiteral("velmora")} + arguments))
        return failure(parser.errorText());

    LaunchOptions options;
    // Help wins over version, and both win over every value check, so "--help --server :" still
    // shows the help.
    if (parser.isSet(o.help)) {
        options.action = LaunchOptions::Action::ShowHelp;
        options.message = parser.helpText();
        return options;
    }
    if (parser.isSet(o.version)) {
        options.action = LaunchOptions::Action::ShowVersion;
        options.message = versionText();
        return options;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return failure(QStringLiteral("only one irc:// address may be given"));
    QString error;
    // 0 until a port is given; then the default of plain text or TLS, whichever is asked for.
    options.port = 0;
    // The address is read before the options, so --server, --room and the others override what it
    // gave.
    if (!positional.isEmpty() && !parseIrcUrl(positional.first(), options, error))
        return failure(error);
    if (!readValues(parser, o, options, error))
        return failure(error);
    options.portIsDefault = options.port == 0;
    if (options.portIsDefault)
        options.port = options.tls ? NetworkDefaults::TlsServerPort : NetworkDefaults::ServerPort;
    // Checked only after every source has been merged, so a bad room from the address is caught
    // even when no --room was given.
    if (error = wireValueProblem(options); !error.isEmpty())
        return failure(error);
    options.checkStart = parser.isSet(o.checkStart);
    // Both passwords are read last, only once every check has passed; an unset variable gives an
    // empty string.
    options.password = environment.value(QStringLiteral("VELMORA_PASSWORD"));
    options.serverPassword = environment.value(QStringLiteral("VELMORA_SERVER_PASSWORD"));
    return options;
}

void removePasswordFromEnvironment()
{
    // parseCommandLine reads the passwords from the QProcessEnvironment it is handed, so clearing
    // them here afterwards leaves options already parsed from an earlier snapshot unchanged.
    qunsetenv("VELMORA_PASSWORD");
    qunsetenv("VELMORA_SERVER_PASSWORD");
}
