/*
 * Runs a throwaway IRC network for a test: InspIRCd, optionally with Anope or Atheme services
 * linked to it, or ngIRCd alone, in a fresh work directory with free loopback ports and
 * configuration written from templates. start() first checks that the wanted daemons are
 * installed, then up to kPortAttempts times prepares the directory, the TLS certificate and the
 * configuration and launches the server, retrying only when the server reports a port already
 * taken. With services, they are launched once the server listens and are ready when NickServ
 * answers a probe client. fail() gathers the daemons' output into lastError() and stops
 * everything; stop() ends services before the server and forgets the directory, certificate and
 * ports, while restartServer() reuses them.
 */
#include "ircnetwork.h"

#include "daemonsupport.h"
#include "ircclient.h"
#include "testcertificates.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

using namespace DaemonSupport;

namespace {

// Substituted for @LINK_PASSWORD@ in the templates, so the server and services configurations get
// the same value.
const QString kLinkPassword = QStringLiteral("velmora-link");
const int kIrcdTimeoutMs = 10000;
// Services get longer than the server because they start only after it is up and still have to
// link.
const int kServicesTimeoutMs = 20000;
// Each attempt picks new ports, so three clashes in a row mean something more than bad luck.
const int kPortAttempts = 3;

// ngIRCd refuses to run as root and would change to nobody by itself, so it is started as
// nobody instead (see DaemonSupport::RunAs).
const RunAs kNgircdRunsAs = RunAs::Unprivileged;

} // namespace

IrcNetwork::IrcNetwork(QObject *parent) : QObject(parent) {}

IrcNetwork::~IrcNetwork()
{
    // Ends the daemons and drops the work directory, unless it is kept.
    stop();
}

QString IrcNetwork::inspircdPath()
{
    // The environment variable overrides the default path, as for the other daemons below.
    return envOr("VELMORA_INSPIRCD", QStringLiteral("/usr/sbin/inspircd"));
}

QString IrcNetwork::ngircdPath()
{
    return envOr("VELMORA_NGIRCD", QStringLiteral("/usr/sbin/ngircd"));
}

QString IrcNetwork::anopePath()
{
    return envOr("VELMORA_ANOPE", QStringLiteral("/usr/sbin/anope"));
}

QString IrcNetwork::athemePath()
{
    return envOr("VELMORA_ATHEME", QStringLiteral("/usr/bin/atheme-services"));
}

bool IrcNetwork::inspircdAvailable()
{
    // Only checks that the file exists and is executable, not that it runs.
    return QFileInfo(inspircdPath()).isExecutable();
}

bool IrcNetwork::ngircdAvailable()
{
    return QFileInfo(ngircdPath()).isExecutable();
}

bool IrcNetwork::anopeAvailable()
{
    return QFileInfo(anopePath()).isExecutable();
}

bool IrcNetwork::athemeAvailable()
{
    return QFileInfo(athemePath()).isExecutable();
}

QString IrcNetwork::missingDaemon(const Options &options)
{
    struct Daemon
    {
        bool wanted;
        bool available;
        const char *name;
        QString path;
        const char *package;
    };
    const Services services = options.servicesPackage();
    const Daemon daemons[] = {
        {options.server == Server::InspIRCd, inspircdAvailable(), "InspIRCd", inspircdPath(),
         "inspircd"},
        {options.server == Server::NgIRCd, ngircdAvailable(), "ngIRCd", ngircdPath(), "ngircd"},
        {services == Services::Anope, anopeAvailable(), "Anope", anopePath(), "anope"},
        {services == Services::Atheme, athemeAvailable(), "Atheme", athemePath(),
         "atheme-services"},
    };
    // Reports the first wanted daemon that is missing, server before services, e.g. "ngIRCd not
    // installed at /usr/sbin/ngircd (apt-get install ngircd)"; empty when all are present.
    for (const Daemon &daemon : daemons) {
        if (daemon.wanted && !daemon.available)
            return QStringLiteral("%1 not installed at %2 (apt-get install %3)")
                .arg(QLatin1String(daemon.name), daemon.path, QLatin1String(daemon.package));
    }
    return {};
}

QString IrcNetwork::workDirectory() const
{
    // Empty when no network has been started or after stop().
    return m_dir ? m_dir->path() : QString();
}

QString IrcNetwork::tlsAuthorityFile() const
{
    return m_certificates ? m_certificates->authorityFile() : QString();
}

bool IrcNetwork::registerNick(const QString &nick, const QByteArray &password)
{
    // A separate connection registers as the nick itself, since NickServ REGISTER applies to the
    // sender's current nick.
    IrcClient owner;
    if (!owner.connectAndRegister(host(), port(), nick))
        return false;
    QByteArray command = "PRIVMSG NickServ :REGISTER " + password;
    // Atheme takes an e-mail address after the password; Anope gets only the password.
    if (services() == Services::Atheme)
        command += ' ' + emailFor(nick).toUtf8();
    owner.send(command);
    // True once NickServ sends a notice to that nick mentioning "registered", within the default
    // wait of 10 s.
    const bool registered =
        owner.waitForLine(QRegularExpression(u"NOTICE "_qs + nick + u" :.*registered"_qs));
    owner.quit();
    return registered;
}

bool IrcNetwork::start()
{
    return start(Options{});
}

bool IrcNetwork::start(const Options &options)
{
    // An earlier network is always stopped first, so start() can be called again.
    stop();
    m_lastError = missingDaemon(options);
    if (!m_lastError.isEmpty())
        return false;
    // Refused before any directory or port is made.
    if (options.server == Server::NgIRCd && options.servicesPackage() != Services::None) {
        m_lastError = QStringLiteral("the ngIRCd network runs without services");
        return false;
    }
    m_options = options;

    Launch launch = Launch::PortTaken;
    // Every attempt starts from a new directory with newly picked ports; only a port clash leads
    // to another attempt.
    for (int attempt = 0; attempt < kPortAttempts && launch == Launch::PortTaken; ++attempt) {
        stop();
        if (!prepareDirectory(options.withTls) ||
            (options.withTls && !makeCertificate(options.tlsHosts)) || !writeConfigs()) {
            // stop() leaves m_lastError alone, so the message from the failing step is kept.
            stop(); // keeps lastError()
            return false;
        }
        launch = launchServer();
    }
    // fail() also stops the server, so nothing keeps running after false is returned.
    if (launch == Launch::PortTaken)
        fail(QStringLiteral("%1 could not bind its ports in %2 attempts")
                 .arg(serverLabel())
                 .arg(kPortAttempts));
    if (launch != Launch::Ready)
        return false;

    // Services are started only once the server listens; launchServices() and waitForNickServ()
    // record their own failure through fail().
    if (options.servicesPackage() != Services::None && (!launchServices() || !waitForNickServ()))
        return false;
    return true;
}

void IrcNetwork::stop()
{
    // Services first, so they leave the network cleanly instead of losing their uplink.
    endProcess(m_services);
    // Ended after the services, per the comment above.
    endProcess(m_ircd);
    // Destroying the QTemporaryDir deletes the directory, unless makeWorkDirectory() set it to be
    // kept.
    m_dir.reset();
    m_certificates.reset();
    m_tlsCertificateFile.clear();
    m_tlsKeyFile.clear();
    m_clientPort = 0;
    m_serverPort = 0;
    m_tlsPort = 0;
}

bool IrcNetwork::prepareDirectory(bool withTls)
{
    m_dir = makeWorkDirectory(QStringLiteral("velmora-ircnet"), &m_lastError);
    if (!m_dir)
        return false;
    QDir dir(m_dir->path());
    // The same subdirectories are made for every server, whichever daemons run; ngircd.conf.d
    // later receives tls.conf.
    for (const char *subdirectory : {"anope/data", "anope/logs", "atheme/data", "ngircd.conf.d"}) {
        if (!dir.mkpath(QLatin1String(subdirectory))) {
            m_lastError = QStringLiteral("cannot create directories in %1").arg(m_dir->path());
            return false;
        }
    }
    quint16 tlsPort = 0;
    // A TLS port is always picked so all three are distinct, but it is only kept with TLS;
    // otherwise @TLS_PORT@ becomes 0.
    if (!pickFreePorts({&m_clientPort, &m_serverPort, &tlsPort})) {
        m_lastError = QStringLiteral("cannot find free ports on 127.0.0.1");
        return false;
    }
    m_tlsPort = withTls ? tlsPort : 0;
    return true;
}

// A fresh authority and a server certificate from it for each start, so no test ever trusts
// anything another one made.
bool IrcNetwork::makeCertificate(const QStringList &hosts)
{
    // A new TestCertificates per start replaces any earlier one.
    m_certificates = std::make_unique<TestCertificates>();
    const TestCertificates::Pair pair = m_certificates->server(QStringLiteral("server"), hosts);
    // An empty certificate path is how a failed certificate shows; the reason is taken from
    // error().
    if (pair.certificateFile.isEmpty()) {
        m_lastError =
            QStringLiteral("cannot make the TLS certificate: %1").arg(m_certificates->error());
        return false;
    }
    m_tlsCertificateFile = pair.certificateFile;
    m_tlsKeyFile = pair.keyFile;
    return true;
}

// Writes the configuration of the chosen server and services into the work directory. Each
// template's @NAME@ tokens are replaced by the values here; the per-daemon writers add their
// own.
bool IrcNetwork::writeConfigs()
{
    const QString dir = m_dir->path();
    // SASL needs services to answer it, so withSasl alone has no effect without them.
    const bool withSasl = m_options.servicesPackage() != Services::None && m_options.withSasl;
    QString saslModules;
    // Anope gets a module block and Atheme two loadmodule lines, both through @SERVICES_MODULES@;
    // without SASL the token becomes empty.
    if (withSasl && m_options.servicesPackage() == Services::Anope)
        saslModules = QStringLiteral("module { name = \"m_sasl\" }");
    if (withSasl && m_options.servicesPackage() == Services::Atheme)
        saslModules = QStringLiteral("loadmodule \"modules/saslserv/main\";\n"
                                     "loadmodule \"modules/saslserv/plain\";");
    // Without TLS, @TLS_PORT@ is 0 and the certificate and key paths are empty.
    const QHash<QString, QString> values{
        {QStringLiteral("DIR"), dir},
        {QStringLiteral("CLIENT_PORT"), QString::number(m_clientPort)},
        {QStringLiteral("SERVER_PORT"), QString::number(m_serverPort)},
        {QStringLiteral("LINK_PASSWORD"), kLinkPassword},
        {QStringLiteral("TLS_PORT"), QString::number(m_tlsPort)},
        {QStringLiteral("TLS_CERTIFICATE"), m_tlsCertificateFile},
        {QStringLiteral("TLS_KEY"), m_tlsKeyFile},
        {QStringLiteral("SERVICES_MODULES"), saslModules},
    };
    // ngIRCd runs without services, so only its own files are written; for InspIRCd, && stops at
    // the first failing writer.
    if (m_options.server == Server::NgIRCd)
        return writeNgircdConfigs(dir, values);
    return writeInspircdConfigs(dir, values) && writeServicesConfigs(dir, values);
}

bool IrcNetwork::writeInspircdConfigs(const QString &dir, const QHash<QString, QString> &values)
{
    const bool withServices = m_options.servicesPackage() != Services::None;
    const bool withSasl = withServices && m_options.withSasl;
    // With services and TLS, EXTRA becomes two lines, an include of DIR/inspircd-services.conf and
    // one of DIR/inspircd-tls.conf.
    const QString include = QStringLiteral("<include file=\"%1/%2\">\n");
    QString extra;
    if (withServices)
        extra += include.arg(dir, QStringLiteral("inspircd-services.conf"));
    if (m_options.withTls)
        extra += include.arg(dir, QStringLiteral("inspircd-tls.conf"));
    if (withSasl)
        extra += include.arg(dir, QStringLiteral("inspircd-sasl.conf"));
    // A copy, so @EXTRA@ only exists for the InspIRCd templates.
    QHash<QString, QString> inspircdValues = values;
    inspircdValues.insert(QStringLiteral("EXTRA"), extra);

    struct Output
    {
        const char *source;
        const char *target;
        bool wanted;
    };
    const Output outputs[] = {
        {"inspircd.conf.in", "inspircd.conf", true},
        {"motd.txt", "motd.txt", true},
        {"inspircd-services.conf.in", "inspircd-services.conf", withServices},
        {"inspircd-tls.conf.in", "inspircd-tls.conf", m_options.withTls},
        {"inspircd-sasl.conf.in", "inspircd-sasl.conf", withSasl},
    };
    // Optional files are skipped entirely, so their include lines are only written when the files
    // are; motd.txt goes through the same substitution.
    for (const Output &output : outputs) {
        if (output.wanted && !writeFromTemplate(QLatin1String(output.source),
                                                dir + u'/' + QLatin1String(output.target),
                                                inspircdValues, &m_lastError))
            return false;
    }
    return true;
}

// ngIRCd reads everything as nobody, so it gets copies of the certificate and key in its own
// directory, which is then handed over to that user.
bool IrcNetwork::writeNgircdConfigs(const QString &dir, QHash<QString, QString> values)
{
    // values is taken by copy, so pointing the TLS paths at the copies leaves the caller's hash
    // untouched.
    if (m_options.withTls) {
        const QString certificate = dir + QStringLiteral("/tls-certificate.pem");
        const QString key = dir + QStringLiteral("/tls-key.pem");
        if (!QFile::copy(m_tlsCertificateFile, certificate) || !QFile::copy(m_tlsKeyFile, key)) {
            m_lastError = QStringLiteral("cannot copy the TLS certificate into %1").arg(dir);
            return false;
        }
        values.insert(QStringLiteral("TLS_CERTIFICATE"), certificate);
        values.insert(QStringLiteral("TLS_KEY"), key);
    }
    // Each step runs only if the previous succeeded; the TLS part adds tls.conf under
    // ngircd.conf.d and the DH parameter file.
    const bool written =
        writeFromTemplate(QStringLiteral("ngircd.conf.in"), dir + QStringLiteral("/ngircd.conf"),
                          values, &m_lastError) &&
        writeFromTemplate(QStringLiteral("motd.txt"), dir + QStringLiteral("/motd.txt"), values,
                          &m_lastError) &&
        (!m_options.withTls ||
         (writeFromTemplate(QStringLiteral("ngircd-tls.conf.in"),
                            dir + QStringLiteral("/ngircd.conf.d/tls.conf"), values,
                            &m_lastError) &&
          writeFromTemplate(QStringLiteral("ngircd-dhparams.pem"),
                            dir + QStringLiteral("/ngircd-dhparams.pem"), values, &m_lastError)));
    // Handed over last, so every file written above belongs to the user ngIRCd runs as.
    return written && handOverDirectory(dir, kNgircdRunsAs, &m_lastError);
}

bool IrcNetwork::writeServicesConfigs(const QString &dir, const QHash<QString, QString> &values)
{
    QStringList files; // template and target, in pairs
    // Each pair is a template name followed by its target path relative to the work directory.
    switch (m_options.servicesPackage()) {
    case Services::None:
        return true;
    case Services::Anope:
        files = {
            QStringLiteral("anope.conf.in"),       QStringLiteral("anope/anope.conf"),
            QStringLiteral("anope-nickserv.conf"), QStringLiteral("anope/anope-nickserv.conf"),
            QStringLiteral("anope-chanserv.conf"), QStringLiteral("anope/anope-chanserv.conf")};
        break;
    case Services::Atheme:
        files = {QStringLiteral("atheme.conf.in"), QStringLiteral("atheme/atheme.conf")};
        break;
    }
    // Stops before a template without a target, so an odd count cannot read past the end.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
        if (!writeFromTemplate(files.at(i), dir + u'/' + files.at(i + 1), values, &m_lastError))
            return false;
    }
    return true;
}

void IrcNetwork::stopServer()
{
    // Leaves the services process, the work directory and the ports as they are.
    endProcess(m_ircd);
}

bool IrcNetwork::restartServer()
{
    // m_dir is only set by start() and cleared by stop(), so without it there is no configuration
    // to restart from.
    if (!m_dir) {
        m_lastError = QStringLiteral("the network was never started");
        return false;
    }
    // The ports were just given up; another program may hold one for a moment.
    Launch launch = Launch::PortTaken;
    // Unlike start(), the same ports are reused because they are already written into the
    // configuration.
    for (int attempt = 0; attempt < kPortAttempts && launch == Launch::PortTaken; ++attempt) {
        stopServer();
        // Only retries wait, giving whoever holds the port half a second to let go.
        if (attempt > 0)
            pause(500);
        launch = launchServer();
    }
    if (launch == Launch::PortTaken)
        fail(QStringLiteral("%1 could not bind its ports again").arg(serverLabel()));
    return launch == Launch::Ready;
}

// Runs the server in the foreground and waits until it has bound its ports and accepts a
// connection. Neither server exits when a port is already taken, they only print a warning,
// so the warning is what tells a port clash apart from a server that is up.
IrcNetwork::Launch IrcNetwork::launchServer()
{
    const QString dir = m_dir->path();
    QString program;
    QStringList args;
    QString outputPath;
    RunAs runAs = RunAs::Caller;
    QLatin1String readyText;
    QLatin1String portTakenText;
    // Each server gets its own output file and the texts that mark it ready or a port clash in
    // that output.
    if (m_options.server == Server::NgIRCd) {
        program = ngircdPath();
        args = QStringList{QStringLiteral("--nodaemon"), QStringLiteral("--config"),
                           dir + QStringLiteral("/ngircd.conf")};
        outputPath = dir + QStringLiteral("/ngircd.out");
        runAs = kNgircdRunsAs;
        readyText = QLatin1String("\") ready.");
        portTakenText = QLatin1String("Can't bind socket");
    } else {
        program = inspircdPath();
        args = QStringList{QStringLiteral("--config"), dir + QStringLiteral("/inspircd.conf"),
                           QStringLiteral("--nofork"), QStringLiteral("--nopid")};
        // InspIRCd needs --runasroot to agree to run as root.
        if (::geteuid() == 0)
            args << QStringLiteral("--runasroot");
        outputPath = dir + QStringLiteral("/inspircd.out");
        readyText = QLatin1String("is now running as");
        portTakenText = QLatin1String("failed to bind");
    }

    if (!startDaemon(m_ircd, program, args, dir, outputPath, runAs, kIrcdTimeoutMs)) {
        fail(QStringLiteral("cannot run %1: %2").arg(program, m_ircd.errorString()));
        return Launch::Failed;
    }

    // Only the client port is checked for a connection; a clash on another port shows up through
    // portTakenText.
    switch (waitUntilListening(m_ircd, outputPath, readyText, portTakenText, m_clientPort,
                               kIrcdTimeoutMs)) {
    case Readiness::Listening:
        return Launch::Ready;
    case Readiness::PortTaken:
        return Launch::PortTaken;
    case Readiness::Exited:
        // The exit code is read while building the message, before fail() stops and resets the
        // process.
        fail(QStringLiteral("%1 exited during start-up (exit code %2)")
                 .arg(serverLabel())
                 .arg(m_ircd.exitCode()));
        break;
    case Readiness::TimedOut:
        fail(QStringLiteral("%1 did not accept connections on port %2 within %3 ms")
                 .arg(serverLabel())
                 .arg(m_clientPort)
                 .arg(kIrcdTimeoutMs));
        break;
    }
    return Launch::Failed;
}

bool IrcNetwork::launchServices()
{
    QString program;
    QStringList args;
    QString dir;
    RunAs runAs = RunAs::Caller;
    if (m_options.servicesPackage() == Services::Atheme) {
        program = athemePath();
        // Atheme's configuration, data, log and pid files all live under the atheme subdirectory.
        dir = m_dir->path() + QStringLiteral("/atheme");
        args = QStringList{QStringLiteral("-n"),
                           QStringLiteral("-c"),
                           dir + QStringLiteral("/atheme.conf"),
                           QStringLiteral("-D"),
                           dir + QStringLiteral("/data"),
                           QStringLiteral("-l"),
                           dir + QStringLiteral("/atheme.log"),
                           QStringLiteral("-p"),
                           dir + QStringLiteral("/atheme.pid")};
    } else {
        program = anopePath();
        dir = m_dir->path() + QStringLiteral("/anope");
        args = QStringList{QStringLiteral("--nofork"), QStringLiteral("--confdir=") + dir,
                           QStringLiteral("--config=anope.conf"),
                           QStringLiteral("--dbdir=") + dir + QStringLiteral("/data"),
                           QStringLiteral("--logdir=") + dir + QStringLiteral("/logs")};
        // Debian keeps Anope's modules in /usr/lib/anope/modules; a self-built Anope finds its
        // own.
        QString modules = qEnvironmentVariable("VELMORA_ANOPE_MODULES");
        // The default module directory is only assumed for the default Anope path; a custom binary
        // without VELMORA_ANOPE_MODULES gets no --modulesdir.
        if (modules.isEmpty() && anopePath() == QLatin1String("/usr/sbin/anope"))
            modules = QStringLiteral("/usr/lib/anope");
        if (!modules.isEmpty())
            args << QStringLiteral("--modulesdir=") + modules;
        // Anope runs as the caller, but without the root group.
        runAs = RunAs::CallerWithoutRootGroup;
    }
    // Named after the program, e.g. atheme/atheme-services.out, which matches the names
    // diagnostics() looks for when the default paths are used.
    const QString output = dir + u'/' + QFileInfo(program).fileName() + QStringLiteral(".out");
    if (!startDaemon(m_services, program, args, dir, output, runAs, kServicesTimeoutMs)) {
        fail(QStringLiteral("cannot run %1: %2").arg(program, m_services.errorString()));
        return false;
    }
    return true;
}

// Services are usable once NickServ answers a HELP; until they have linked, the server replies
// 401 (no such nick) instead.
bool IrcNetwork::waitForNickServ()
{
    // One deadline covers the probe's registration and all HELP rounds.
    const QDeadlineTimer deadline(kServicesTimeoutMs);
    IrcClient probe;
    const QString nick = QStringLiteral("VelmoraProbe");
    if (!probe.connectAndRegister(host(), m_clientPort, nick, kIrcdTimeoutMs)) {
        fail(QStringLiteral("the services probe cannot connect: %1").arg(probe.lastError()));
        return false;
    }
    // Matches a NickServ notice to the probe or the server's 401 about the probe's nick; only the
    // notice means services are up.
    const QRegularExpression answer(
        QStringLiteral("^:(NickServ!\\S+ NOTICE|\\S+ 401) %1 ").arg(nick),
        QRegularExpression::CaseInsensitiveOption);
    while (!deadline.hasExpired()) {
        // Stops early once hasServices() reports false, rather than waiting for the whole
        // deadline.
        if (!hasServices()) {
            fail(QStringLiteral("%1 exited during start-up (exit code %2)")
                     .arg(servicesLabel())
                     .arg(m_services.exitCode()));
            return false;
        }
        // Forgets replies to earlier rounds, so an old 401 or notice cannot answer this HELP.
        probe.clearPending();
        probe.send("PRIVMSG NickServ :HELP");
        QString line;
        // Each round waits at most 2 s; a 401 or no answer leads to a short pause and another
        // HELP.
        if (probe.waitForLine(answer, &line, 2000) && line.contains(QLatin1String(" NOTICE "))) {
            probe.quit();
            return true;
        }
        pause(100);
    }
    fail(QStringLiteral("NickServ did not answer within %1 ms").arg(kServicesTimeoutMs));
    return false;
}

QString IrcNetwork::serverLabel() const
{
    return m_options.server == Server::NgIRCd ? QStringLiteral("ngIRCd")
                                              : QStringLiteral("InspIRCd");
}

QString IrcNetwork::servicesLabel() const
{
    return m_options.servicesPackage() == Services::Atheme ? QStringLiteral("Atheme")
                                                           : QStringLiteral("Anope");
}

// Records why start() failed together with everything the daemons said, then stops them. The
// text is also logged whole, since test failure messages get cut short.
void IrcNetwork::fail(const QString &reason)
{
    m_lastError = reason + diagnostics();
    // autoRemove() is false only when the directory is being kept, and only then is its path worth
    // printing.
    if (m_dir && !m_dir->autoRemove())
        m_lastError += QStringLiteral("\nFiles kept in %1").arg(m_dir->path());
    qWarning().noquote() << "IrcNetwork:" << m_lastError;
    // Stopped only after diagnostics() has read the files, because stop() deletes the directory.
    stop();
}

QString IrcNetwork::diagnostics() const
{
    if (!m_dir)
        return {};
    // Services first: when they are running, they are what failed. Only the files of the
    // daemons that ran exist.
    QStringList files{QStringLiteral("anope/anope.out")};
    const QDir logs(m_dir->filePath(QStringLiteral("anope/logs")));
    // Anope's own log files are added in name order, whatever they are called.
    for (const QString &log : logs.entryList(QDir::Files, QDir::Name))
        files << QStringLiteral("anope/logs/") + log;
    files << QStringLiteral("atheme/atheme-services.out") << QStringLiteral("atheme/atheme.log")
          << QStringLiteral("inspircd.out") << QStringLiteral("ircd.log")
          << QStringLiteral("ngircd.out");
    return fileTails(m_dir->path(), files);
}
