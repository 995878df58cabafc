#pragma once

#include <QHash>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class TestCertificates;

// A real IRC network on loopback for tests: one server, InspIRCd 3 or ngIRCd 26, and, on
// request, services linked to the InspIRCd: Anope 2.0 (NickServ, ChanServ) or Atheme 7.2
// (NickServ, ChanServ, SaslServ). Each start() generates fresh configuration files from the
// templates in tests/support/ircd/ into a temporary directory, picks free ports and runs the
// daemons in the foreground as children of the test; stop() or the destructor ends them and
// removes the directory.
//
// The server is "irc.velmora.test" on 127.0.0.1, with channel ranks ~ & @ % + (PREFIX
// (qaohv)~&@%+), no host name lookups, no flood or clone limits and a MOTD. An operator
// block accepts OPER operName() operPassword() from 127.0.0.1. On request it also takes TLS
// connections on tlsPort(), with a certificate signed by an authority made for this start
// alone (tlsAuthorityFile()), so clients can verify it the way they verify any server. The
// server always answers CAP; InspIRCd with services can also offer SASL PLAIN.
//
// Environment: VELMORA_INSPIRCD, VELMORA_NGIRCD, VELMORA_ANOPE and VELMORA_ATHEME override the
// daemon binaries, VELMORA_ANOPE_MODULES the Anope module directory, and
// VELMORA_KEEP_TEST_NETWORK=1 keeps the temporary directory (configs and logs) after stop() for
// a look at what happened.
class IrcNetwork : public QObject
{
    Q_OBJECT
public:
    enum class Server
    {
        InspIRCd,
        NgIRCd // always without services
    };
    enum class Services
    {
        None,
        Anope,
        Atheme
    };

    struct Options
    {
        Server server = Server::InspIRCd;
        // Also start services; start() then returns only once NickServ answers. The package is
        // the one named in services, Anope when that is left at None.
        bool withServices = false;
        // Also start these services; anything but None implies withServices.
        Services services = Services::None;
        // Also offer SASL (with services only): the server's "sasl" capability, answered by
        // the services, so registered nicks can sign in before registration ends.
        bool withSasl = false;
        // Also listen for TLS on tlsPort().
        bool withTls = false;
        // The hosts the TLS certificate names; another name makes clients refuse it.
        QStringList tlsHosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};

        // The services package these options start, None for none.
        Services servicesPackage() const
        {
            if (services != Services::None)
                return services;
            return withServices ? Services::Anope : Services::None;
        }
    };

    explicit IrcNetwork(QObject *parent = nullptr);
    ~IrcNetwork() override;

    // Starts the network and waits until clients can connect (and NickServ answers, with
    // services). On failure everything started is stopped again and lastError() holds the
    // reason followed by the daemons' own output and logs.
    bool start();
    bool start(const Options &options);
    void stop();
    // Ends the server alone, as a server that goes down; the ports and files stay for a restart.
    void stopServer();
    // Starts the server again on the same ports with the same configuration, as a restarted
    // server, and waits until clients can connect. Services, if any, link again by themselves.
    bool restartServer();

    bool isRunning() const { return m_ircd.state() != QProcess::NotRunning; }
    bool hasServices() const { return m_services.state() != QProcess::NotRunning; }
    // What the last start() ran.
    Server server() const { return m_options.server; }
    Services services() const { return m_options.servicesPackage(); }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_clientPort; }
    // The TLS port and the authority that signed its certificate; 0 and empty without TLS.
    quint16 tlsPort() const { return m_tlsPort; }
    QString tlsAuthorityFile() const;
    QString lastError() const { return m_lastError; }
    // The temporary directory with the generated configs and the daemons' logs; empty when
    // stopped.
    QString workDirectory() const;

    // Registers nick with NickServ (services must run) from a client of its own, which then
    // leaves; true once NickServ has confirmed it. Atheme also gets an e-mail address,
    // emailFor(nick), since it requires one.
    bool registerNick(const QString &nick, const QByteArray &password);
    static QString emailFor(const QString &nick) { return nick + QStringLiteral("@velmora.test"); }

    static QString serverName() { return QStringLiteral("irc.velmora.test"); }
    static QString servicesName() { return QStringLiteral("services.velmora.test"); }
    static QString operName() { return QStringLiteral("velmora"); }
    static QString operPassword() { return QStringLiteral("velmora"); }

    static QString inspircdPath();
    static QString ngircdPath();
    static QString anopePath();
    static QString athemePath();
    static bool inspircdAvailable();
    static bool ngircdAvailable();
    static bool anopeAvailable();
    static bool athemeAvailable();
    // Which daemon these options need is not installed, with where it was looked for and the
    // Debian package that has it; empty when all are there. For QSKIP.
    static QString missingDaemon(const Options &options);

private:
    enum class Launch
    {
        Ready,
        PortTaken,
        Failed
    };

    bool prepareDirectory(bool withTls);
    bool makeCertificate(const QStringList &hosts);
    bool writeConfigs();
    bool writeInspircdConfigs(const QString &dir, const QHash<QString, QString> &values);
    bool writeNgircdConfigs(const QString &dir, QHash<QString, QString> values);
    bool writeServicesConfigs(const QString &dir, const QHash<QString, QString> &values);
    Launch launchServer();
    bool launchServices();
    bool waitForNickServ();
    QString serverLabel() const;
    QString servicesLabel() const;
    void fail(const QString &reason);
    QString diagnostics() const;

    QProcess m_ircd;
    QProcess m_services;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestCertificates> m_certificates;
    QString m_tlsCertificateFile;
    QString m_tlsKeyFile;
    quint16 m_clientPort = 0;
    quint16 m_serverPort = 0;
    quint16 m_tlsPort = 0;
    Options m_options;
    QString m_lastError;
};
