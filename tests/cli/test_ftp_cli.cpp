// pagewright-cli's ftp commands against a real server: output, exit status and messages.
#include "support/CliRunner.h"
#include "support/FtpServer.h"
#include "support/TlsFtpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

namespace {
using Result = CliRun;

Result RunFtp(const QStringList& args, int timeoutMs = 60000) {
    return RunCli(QStringList{"ftp"} + args, timeoutMs);
}

QByteArray ReadLocal(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestFtpCli : public QObject {
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void commands_data();
    void commands();
    void failures();
    void silentServer();
    void tlsFingerprint_data();
    void tlsFingerprint();
};

void TestFtpCli::listing_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("passive") << "--passive";
    QTest::newRow("active") << "--active";
}

void TestFtpCli::listing() {
    QFETCH(QString, mode);
    FtpServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(server.writeFile("my docs/a b.txt", "12345"));
    QVERIFY(server.makeDir("my docs/inner"));
    // A name in Windows-1252 bytes ("café.txt").
    std::ofstream(server.root().toStdString() + "/my docs/caf\xe9.txt") << "";

    const Result r = RunFtp({"ls", server.url() + "/my%20docs", mode});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QMap<QString, QJsonObject> byName;
    for (const QByteArray& line : r.out.split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        QVERIFY2(!o.isEmpty(), line.constData());
        QCOMPARE(o.keys().size(), 4);
        QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(o["modified"].toString())
                    .hasMatch());
        byName[o["name"].toString()] = o;
    }
    QCOMPARE(byName.keys(), (QStringList{"a b.txt", QString::fromUtf8("caf\u00e9.txt"), "inner"}));
    QCOMPARE(byName["a b.txt"]["size"].toInt(), 5);
    const QRegularExpression layout(
        R"(^\{"name": "a b\.txt", "type": "file", "size": 5, "modified": "[0-9/: ]{19}"\}$)",
        QRegularExpression::MultilineOption);
    QVERIFY2(layout.match(QString::fromUtf8(r.out)).hasMatch(), r.out.constData());
    QCOMPARE(byName["a b.txt"]["type"].toString(), "file");
    QCOMPARE(byName["inner"]["type"].toString(), "dir");
}

void TestFtpCli::commands_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("passive") << "--passive";
    QTest::newRow("active") << "--active";
}

void TestFtpCli::commands() {
    QFETCH(QString, mode);
    FtpServer server({"--user", "editor", "--password", "p@ss word"});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QTemporaryDir local;
    const QString base =
        QStringLiteral("ftp://editor:p%40ss%20word@127.0.0.1:%1").arg(server.port());
    QFile src(local.filePath("news page.html"));
    QVERIFY(src.open(QIODevice::WriteOnly));
    src.write(QByteArray(200000, 'n'));
    src.close();

    // Options may stand before the arguments.
    QCOMPARE(RunFtp({mode, "mkdir", base + "/site"}).exitCode, 0);
    QVERIFY(QDir(server.path("site")).exists());
    QCOMPARE(RunFtp({"put", src.fileName(), base + "/site/", mode}).exitCode, 0);
    QCOMPARE(server.readFile("site/news page.html").size(), 200000);
    QCOMPARE(RunFtp({"put", src.fileName(), base + "/site/index%20copy.html", mode}).exitCode, 0);
    QVERIFY(QFile::exists(server.path("site/index copy.html")));

    const QString got = local.filePath("got.html");
    QCOMPARE(RunFtp({"get", base + "/site/news%20page.html", got, mode}).exitCode, 0);
    QCOMPARE(ReadLocal(got), QByteArray(200000, 'n'));
    QCOMPARE(RunFtp({"get", base + "/site/index%20copy.html", local.path(), mode}).exitCode, 0);
    QVERIFY(QFile::exists(local.filePath("index copy.html")));

    const Result pwd = RunFtp({"pwd", base + "/site", mode});
    QCOMPARE(pwd.exitCode, 0);
    QCOMPARE(pwd.out, QByteArray("/site\n"));

    QCOMPARE(RunFtp({"rename", base + "/site/index%20copy.html", "renamed.html", mode}).exitCode,
             0);
    QVERIFY(QFile::exists(server.path("site/renamed.html")));
    QCOMPARE(RunFtp({"rename", base + "/site/renamed.html", "/top.html", mode}).exitCode, 0);
    QVERIFY(QFile::exists(server.path("top.html")));

    QCOMPARE(RunFtp({"rm", base + "/top.html", mode}).exitCode, 0);
    QVERIFY(!QFile::exists(server.path("top.html")));
    QCOMPARE(RunFtp({"rm", base + "/site/news%20page.html", mode}).exitCode, 0);
    QCOMPARE(RunFtp({"rmdir", base + "/site", mode}).exitCode, 0);
    QVERIFY(!QDir(server.path("site")).exists());
}

void TestFtpCli::failures() {
    FtpServer server({"--user", "editor", "--password", "right"});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QTemporaryDir local;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QString base = "ftp://editor:right@" + host;
    const QString keep = local.filePath("keep.txt");
    QFile f(keep);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();

    struct Case {
        QStringList args;
        QString message;
    };
    const QList<Case> cases = {
        {{"get", base + "/nosuch.txt", keep},
         "Error getting /nosuch.txt to " + keep + ": remote file not found"},
        {{"ls", base + "/no%20folder"}, "Couldn't change to directory /no folder"},
        {{"ls", "ftp://editor:wrong@" + host + "/"}, "Bad password connecting to " + host},
        {{"rm", base + "/nosuch.txt"}, "Error deleting /nosuch.txt"},
        {{"put", local.filePath("absent"), base + "/x"},
         "Error putting " + local.filePath("absent") + " to /x: local file not found"},
        {{"ls", "http://" + host + "/"}, "not an ftp:// URL: http://" + host + "/"},
        {{"get", base + "/%zz", keep}, "bad %-escape in URL " + base + "/%zz"},
        {{"ls", base + "/", "--timeout"}, "option --timeout needs a value"},
        {{"frob", base + "/"},
         "unknown ftp command \"frob\" (ls, get, put, mkdir, rmdir, rm, pwd, rename)"},
        {{"--passive"},
         "usage: pagewright-cli ftp ls URL | get URL LOCAL | put LOCAL URL | mkdir URL | "
         "rmdir URL | rm URL | pwd URL | rename URL NEWNAME [--passive|--active] "
         "[--timeout SECONDS] [--accept-fingerprint SHA256] [--key-file PATH]"},
    };
    for (const Case& c : cases) {
        const Result r = RunFtp(c.args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QString::fromUtf8(r.err), c.message + "\n");
        QVERIFY(r.out.isEmpty());
    }
    QCOMPARE(ReadLocal(keep), QByteArray("keep me"));

    server.kill();
    const Result gone = RunFtp({"ls", base + "/"});
    QCOMPARE(gone.exitCode, 1);
    QCOMPARE(QString::fromUtf8(gone.err), "Unable to connect to " + host + "\n");
}

void TestFtpCli::silentServer() {
    FtpServer server({"--silent"});
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QElapsedTimer timer;
    timer.start();
    const Result r = RunFtp({"ls", server.url() + "/", "--timeout", "2"});
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("Connection to 127.0.0.1:%1 timed out\n").arg(server.port()));
}

// First contact prints the certificate's fingerprint and fails; passing that fingerprint back
// with --accept-fingerprint lists the folder.
void TestFtpCli::tlsFingerprint_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("explicit") << int(TlsFtpServer::Mode::Explicit) << "ftpes";
    QTest::newRow("implicit") << int(TlsFtpServer::Mode::Implicit) << "ftps";
}

void TestFtpCli::tlsFingerprint() {
    if (!TlsFtpServer::available()) QSKIP("vsftpd is not installed");
    QFETCH(int, mode);
    QFETCH(QString, scheme);
    TlsFtpServer server{TlsFtpServer::Mode(mode)};
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(server.writeFile("listed.txt", "abc"));
    const QString url =
        QStringLiteral("%1://127.0.0.1:%2%3/").arg(scheme).arg(server.port()).arg(server.root());

    const Result first = RunFtp({"ls", url});
    QCOMPARE(first.exitCode, 1);
    const auto match = QRegularExpression(R"(^certificate: fingerprint (\S+) subject (.*)$)",
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(first.err));
    QVERIFY2(match.hasMatch(), first.err.constData());
    QCOMPARE(match.captured(1), server.fingerprint());
    QCOMPARE(match.captured(2), QStringLiteral("CN=pagewright-test"));
    QVERIFY(first.out.isEmpty());
    for (const QString& command : server.commands())
        QVERIFY2(!command.startsWith(QLatin1String("USER")), qPrintable(command));

    const Result pinned = RunFtp({"ls", url, "--accept-fingerprint", match.captured(1)});
    QCOMPARE(pinned.exitCode, 0);
    QVERIFY2(pinned.out.contains("\"name\": \"listed.txt\""), pinned.out.constData());

    const Result wrong = RunFtp({"ls", url, "--accept-fingerprint", "AB:CD"});
    QCOMPARE(wrong.exitCode, 1);
    QVERIFY2(wrong.err.contains("AB:CD") && wrong.err.contains(server.fingerprint().toUtf8()),
             wrong.err.constData());

    // The transfer queue connects the same way: its jobs carry the protocol and the pin.
    QTemporaryDir local;
    const QString file = local.filePath("page.html");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("new page") == 8);
    out.close();
    QVERIFY(server.writeFile("page.html", "old page"));
    const Result unpinned = RunFtp({"put-many", url, file});
    QVERIFY2(unpinned.out.startsWith("failed page.html: The certificate of"),
             unpinned.out.constData());
    QCOMPARE(server.readFile("page.html"), QByteArray("old page"));
    const Result queued =
        RunFtp({"put-many", url, file, "--accept-fingerprint", match.captured(1)});
    QCOMPARE(QString::fromUtf8(queued.out), QStringLiteral("ok page.html\n"));
    QCOMPARE(server.readFile("page.html"), QByteArray("new page"));
    QVERIFY(!QFile::exists(server.path(".page.html.upload")));
}

QTEST_GUILESS_MAIN(TestFtpCli)
#include "test_ftp_cli.moc"
