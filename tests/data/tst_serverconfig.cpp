#include "data/appconfig.h"
#include "data/database.h"
#include "data/server.h"
#include "support/pgserver.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestServerConfig : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void readsServerAndSecondPlace() {
    QTemporaryDir dir;
    QCOMPARE(readAppConfig(dir.path()).present, false);
    QFile f(dir.filePath(QStringLiteral("Ashimemo.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A path with a comma and Japanese letters stays whole.
    f.write("[server]\nurl = postgresql://kojo@192.168.1.10:5432/ashimemo \n[backup]\nsecond=/media/usb/工場,控え\n");
    f.close();
    const AppConfig c = readAppConfig(dir.path());
    QVERIFY(c.present);
    QCOMPARE(c.serverUrl, QStringLiteral("postgresql://kojo@192.168.1.10:5432/ashimemo"));
    QCOMPARE(c.secondBackup, QStringLiteral("/media/usb/工場,控え"));
  }

  void readsServerAddresses() {
    ServerUrl u;
    QVERIFY(parseServerUrl(QStringLiteral("postgresql://kojo%40a:p%3Aw@[::1]:6543/%E5%B7%A5%E5%A0%B4"), &u));
    QCOMPARE(u.user, QStringLiteral("kojo@a"));
    QCOMPARE(u.password, QStringLiteral("p:w"));
    QCOMPARE(u.host, QStringLiteral("::1"));
    QCOMPARE(u.port, 6543);
    QCOMPARE(u.database, QStringLiteral("工場"));
    QCOMPARE(u.display(), QStringLiteral("kojo@a@[::1]:6543/工場"));
    QVERIFY(parseServerUrl(QStringLiteral("postgres://k@pit-pc/ashimemo"), &u) && u.port == 5432 && u.host == QStringLiteral("pit-pc"));
    QString why;
    for (const char* bad : {"pit-pc/ashimemo", "postgresql://pit-pc:5432/ashimemo", "postgresql://k@pit-pc:99999/a",
                            "postgresql://k:sec@ret@pit-pc:5432/", "mysql://k@h/d", "kojo@pit-pc:5432/ashimemo"}) {
      QVERIFY2(!parseServerUrl(QString::fromLatin1(bad), &u, &why), bad);
      QVERIFY2(!why.contains(QStringLiteral("sec")) && !why.contains(QStringLiteral("ret@")), qPrintable(why));
    }
    QVERIFY2(why.contains(QStringLiteral("「kojo@pit-pc:5432/ashimemo」")), qPrintable(why));  // as written
  }

  // The shared server fixture, and how a failed connection is told apart.
  void opensAndTellsFailures() {
    REQUIRE_PGSERVER();
    PgServer& server = PgServer::instance();
    const QString name = server.newDatabase();
    QVERIFY(!name.isEmpty());
    ServerUrl u;
    QVERIFY(parseServerUrl(server.url(name), &u));
    QString detail;
    QCOMPARE(openServer(QStringLiteral("probe"), u, {}, &detail), ServerOpen::Opened);
    u.user = QLatin1String(PgServer::kPasswordUser);
    qunsetenv("PGPASSWORD");
    QCOMPARE(openServer(QStringLiteral("probe"), u, {}, &detail), ServerOpen::NeedsPassword);
    QCOMPARE(openServer(QStringLiteral("probe"), u, QStringLiteral("wrong"), &detail), ServerOpen::Refused);
    QVERIFY(!detail.isEmpty());
    QCOMPARE(openServer(QStringLiteral("probe"), u, QLatin1String(PgServer::kPassword), &detail), ServerOpen::Opened);
    u.database = QStringLiteral("no_such_db");
    QCOMPARE(openServer(QStringLiteral("probe"), u, QLatin1String(PgServer::kPassword), &detail), ServerOpen::Refused);
    u.port = 1;  // nothing listens there
    QCOMPARE(openServer(QStringLiteral("probe"), u, {}, &detail), ServerOpen::Unreachable);
    QCOMPARE(withEngineDetail(QString(), detail).count(u'\n'), 1);  // libpq's two lines, told as one
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
  }

  // The fixture's password role is refused without its password.
  void privateServerAnswers() {
    REQUIRE_PGSERVER();
    PgServer& server = PgServer::instance();
    const QString name = server.newDatabase();
    QVERIFY(!name.isEmpty());
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fixture"));
      db.setHostName(QStringLiteral("127.0.0.1"));
      db.setPort(server.port());
      db.setDatabaseName(name);
      db.setUserName(QStringLiteral("postgres"));
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
      QCOMPARE(q.value(0).toString(), name);
      db.close();
      db.setUserName(QLatin1String(PgServer::kPasswordUser));
      QVERIFY(!db.open());
      db.setPassword(QLatin1String(PgServer::kPassword));
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
  }
};
ASHIMEMO_TEST(TestServerConfig)
#include "tst_serverconfig.moc"
