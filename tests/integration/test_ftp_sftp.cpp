// Guards: SFTP behind the FTP client: every operation, the host key trust (known_hosts, the
// pinned key, a changed key refused before any login is sent) and password or key-file login.
#include "support/CliRunner.h"
#include "support/LocalFiles.h"
#include "support/SftpServer.h"

#include "core/ftp/CertificateTrust.h"
#include "core/ftp/TSimpleFTP.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace pw;

namespace {
void Configure(TSimpleFTP& ftp, const SftpServer& server, const QString& pin = {}) {
    ftp.SilentExceptions = false;
    ftp.SetConnectTimeout(15000);
    ftp.SetConnectRetries(1);
    ftp.SetProtocol(FtpProtocol::Sftp);
    ftp.HostName = server.hostName();
    ftp.UserName = "tester";
    ftp.Password = "secret";
    ftp.SetTrustedFingerprint(pin.toStdString());
}

bool LogHas(const SftpServer& server, const QString& prefix) {
    for (const QString& line : server.log())
        if (line.startsWith(prefix)) return true;
    return false;
}

// The connect's exception text ("" when it connected), and what a refused key showed.
QString ConnectError(TSimpleFTP& ftp, std::optional<ECertificateUntrusted>* refused = nullptr) {
    try {
        return ftp.Connect() ? QString() : QStringLiteral("<false without exception>");
    } catch (const ECertificateUntrusted& e) {
        if (refused) refused->emplace(e);
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
} // namespace

class TestFtpSftp : public QObject {
    Q_OBJECT
    QTemporaryDir m_home; // the user's home: its .ssh/known_hosts is the test's

    std::unique_ptr<SftpServer> start(const QString& hostKey = {}, const QStringList& args = {}) {
        auto server = std::make_unique<SftpServer>(hostKey, args);
        if (!server->isRunning()) qWarning("%s", qPrintable(server->errorString()));
        return server;
    }
    void setKnownHosts(const QByteArray& lines) {
        QDir().mkpath(m_home.filePath(".ssh"));
        QVERIFY(WriteLocal(m_home.filePath(".ssh/known_hosts"), lines));
    }

private slots:
    void initTestCase() {
        if (!SftpServer::available()) QSKIP("python3-asyncssh is not installed");
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    void init() { QFile::remove(m_home.filePath(".ssh/known_hosts")); }

    void operations() {
        auto server = start({}, {"--home", "/home/tester"});
        QVERIFY(server->isRunning());
        const QByteArray big = Pattern(300000);
        QVERIFY(server->writeFile("home/tester/in \"q\".bin", big));
        QVERIFY(server->writeFile("home/tester/old.txt", "old"));
        QTemporaryDir local;

        TSimpleFTP ftp;
        Configure(ftp, *server, server->fingerprint().toLower());
        QVERIFY(ftp.Connect());
        QCOMPARE(QString::fromStdString(ftp.PeerCertificate().Fingerprint), server->fingerprint());
        QCOMPARE(ftp.RemoteDir(), std::string("/home/tester"));
        QVERIFY(ftp.NamesAreUtf8());

        TDirList list;
        QCOMPARE(ftp.ReadDirectory("", &list, false), 2);
        QStringList names;
        for (const auto& item : list)
            names << QString::fromStdString(item.Text);
        names.sort();
        QCOMPARE(names, QStringList({"in \"q\".bin", "old.txt"}));

        const std::string got = local.filePath("got.bin").toStdString();
        QVERIFY(ftp.Get("in \"q\".bin", got));
        QCOMPARE(ReadLocal(QString::fromStdString(got)), big);
        // A resumed download keeps what the local file holds and fetches the rest.
        const QString part = local.filePath("part.bin");
        QVERIFY(WriteLocal(part, big.left(1000)));
        TFtpFindData listed;
        QVERIFY(ftp.GetResumable("in \"q\".bin", part.toStdString(), listed));
        QCOMPARE(ReadLocal(part), big);

        const QString up = local.filePath("up.txt");
        QVERIFY(WriteLocal(up, "new"));
        QVERIFY(ftp.Put(up.toStdString(), "up.txt"));
        // Rename replaces an existing file and leaves nothing aside.
        QVERIFY(ftp.Rename("up.txt", "old.txt"));
        QCOMPARE(server->readFile("home/tester/old.txt"), QByteArray("new"));
        QCOMPARE(QDir(server->path("home/tester")).entryList(QDir::Files).size(), 2);

        QVERIFY(ftp.ForceDir("a/b c/d"));
        QCOMPARE(ftp.RemoteDir(), std::string("/home/tester/a/b c/d"));
        QVERIFY(QFileInfo(server->path("home/tester/a/b c/d")).isDir());
        QVERIFY(ftp.ChangeDir("../.."));
        QCOMPARE(ftp.RemoteDir(), std::string("/home/tester/a"));
        QVERIFY_THROWS_EXCEPTION(ESimpleFTPError, ftp.ChangeDir("/nowhere"));
        QCOMPARE(ftp.RemoteDir(), std::string("/home/tester/a"));
        QVERIFY(ftp.MakeDir("/made"));
        QVERIFY(QFileInfo(server->path("made")).isDir());
        QVERIFY(ftp.RemoveDir("/made"));
        QVERIFY(!QFileInfo::exists(server->path("made")));
        QVERIFY(ftp.DeleteFile("/home/tester/old.txt"));
        QVERIFY(!QFileInfo::exists(server->path("home/tester/old.txt")));
        // Failures say so and keep the connection and the files.
        ftp.SilentExceptions = true;
        QVERIFY(server->writeFile("home/tester/kept.txt", "kept"));
        QVERIFY(!ftp.Rename("/home/tester/absent.txt", "/home/tester/kept.txt"));
        QCOMPARE(server->readFile("home/tester/kept.txt"), QByteArray("kept"));
        QVERIFY(!ftp.GetResumable("/missing.bin", part.toStdString() + ".2", listed));
        QCOMPARE(ftp.ReadDirectory("/nowhere", &list, false), 0);
        QVERIFY(!ftp.LastListingSucceeded());
        QVERIFY(!ftp.DeleteFile("/home/tester/old.txt"));
        QVERIFY(!ftp.RemoveDir("/home/tester/a")); // not empty
        QVERIFY(ftp.IsConnected());
        ftp.Disconnect();
    }

    // Whose word trusts the host key: known_hosts, the pin, or nobody's (refused before the
    // user name is sent, with the key's fingerprint; a changed key names both fingerprints).
    void hostKeyTrust_data() {
        QTest::addColumn<QString>("knownHosts"); // "self", "other" or ""
        QTest::addColumn<QString>("pin");        // "self", "other" or ""
        QTest::addColumn<QString>("refusal");    // "" when the connect succeeds
        // clang-format off
        QTest::newRow("nobody vouches") << "" << "" << "is not known";
        QTest::newRow("known_hosts lists it") << "self" << "" << "";
        QTest::newRow("pinned") << "" << "self" << "";
        QTest::newRow("known_hosts lists another key") << "other" << "" << "has changed";
        QTest::newRow("another key pinned") << "" << "other" << "has changed";
        QTest::newRow("known_hosts changed, pin right") << "other" << "self" << "has changed";
        // clang-format on
    }
    void hostKeyTrust() {
        QFETCH(QString, knownHosts);
        QFETCH(QString, pin);
        QFETCH(QString, refusal);
        auto server = start();
        auto other = start(); // another key on another port
        QVERIFY(server->isRunning() && other->isRunning());
        if (knownHosts == "self") setKnownHosts(server->knownHostsLine());
        if (knownHosts == "other")
            setKnownHosts(other->knownHostsLine().replace(QByteArray::number(other->port()),
                                                          QByteArray::number(server->port())));
        const QString pinned = pin == "self"    ? server->fingerprint()
                               : pin == "other" ? other->fingerprint()
                                                : QString();
        TSimpleFTP ftp;
        Configure(ftp, *server, pinned);
        std::optional<ECertificateUntrusted> refused;
        const QString error = ConnectError(ftp, &refused);
        QCOMPARE(ftp.IsConnected(), refusal.isEmpty());
        QVERIFY2(refusal.isEmpty() ? error.isEmpty() : error.contains(refusal), qPrintable(error));
        if (refusal.isEmpty()) return;
        // Refused before the user name went out, naming the key and the one expected.
        QVERIFY(ftp.CertificateRefused());
        QVERIFY(!LogHas(*server, "AUTH"));
        QVERIFY(refused.has_value());
        QCOMPARE(QString::fromStdString(refused->Certificate().Fingerprint), server->fingerprint());
        QCOMPARE(refused->Certificate().Subject, std::string("ssh-ed25519 host key"));
        QCOMPARE(refused->Changed(), refusal == "has changed");
        if (refused->Changed())
            QVERIFY2(error.contains(knownHosts == "other" ? other->fingerprint() : pinned),
                     qPrintable(error));
    }

    // Password and key-file logins; a key-file login never sends the password.
    void login_data() {
        QTest::addColumn<QString>("keyFile"); // "authorized", "stranger", "missing" or ""
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("password") << "" << "secret" << "";
        QTest::newRow("wrong password") << "" << "wrong" << "password";
        QTest::newRow("key file") << "authorized" << "" << "";
        QTest::newRow("key file, password kept back") << "authorized" << "secret" << "";
        QTest::newRow("key not authorized") << "stranger" << "secret" << "refused the login";
        QTest::newRow("key file missing") << "missing" << "secret" << "Cannot read the key file";
        // clang-format on
    }
    void login() {
        QFETCH(QString, keyFile);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        QTemporaryDir keys;
        const QString authorized = keys.filePath("authorized");
        QVERIFY(SftpServer::makeClientKey(authorized));
        if (keyFile == "stranger") QVERIFY(SftpServer::makeClientKey(keys.filePath("stranger")));
        auto server = start({}, {"--authorized-keys", authorized + ".pub"});
        QVERIFY(server->isRunning());
        TSimpleFTP ftp;
        Configure(ftp, *server, server->fingerprint());
        ftp.Password = password.toStdString();
        if (!keyFile.isEmpty()) ftp.SetKeyFile(keys.filePath(keyFile).toStdString());
        const QString error = ConnectError(ftp);
        if (refusal.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(refusal, Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(ftp.IsConnected(), refusal.isEmpty());
        if (!keyFile.isEmpty()) QVERIFY(!LogHas(*server, "PASSWORD"));
        if (keyFile == "missing") QVERIFY(!LogHas(*server, "CONNECT"));
    }

    // The command line: an untrusted key exits 1 with the fingerprint; trusted, it works.
    void commandLine() {
        auto server = start();
        QVERIFY(server->isRunning());
        QVERIFY(server->writeFile("f.txt", "body"));
        QTemporaryDir local;
        const QString url =
            QStringLiteral("sftp://tester:secret@127.0.0.1:%1/f.txt").arg(server->port());
        const QString target = local.filePath("f.txt");
        const CliRun refused = RunCli({"ftp", "get", url, target});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("certificate: fingerprint " +
                                      server->fingerprint().toLatin1() +
                                      " subject ssh-ed25519 host key"),
                 refused.err.constData());
        QVERIFY(!QFileInfo::exists(target));
        const CliRun got =
            RunCli({"ftp", "get", url, target, "--accept-fingerprint", server->fingerprint()});
        QVERIFY2(got.exitCode == 0, got.err.constData());
        QCOMPARE(ReadLocal(target), QByteArray("body"));
    }
};

QTEST_GUILESS_MAIN(TestFtpSftp)
#include "test_ftp_sftp.moc"
