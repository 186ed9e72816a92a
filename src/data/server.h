#pragma once
// The address of a PostgreSQL server as "Ashimemo.ini" names it, and opening
// a connection to it. Messages name the server, never the password.
#include <QString>

struct ServerUrl {
  QString user;
  QString password;  // only when the address itself carries one
  QString host;
  int port = 5432;
  QString database;
  // "USER@HOST:PORT/DBNAME": how messages name the server.
  QString display() const;
};

// Reads "postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME" (also "postgres://";
// percent-escapes decoded; HOST may be "[v6-address]"). On failure returns
// false and sets `error` to a Japanese reason.
bool parseServerUrl(const QString& text, ServerUrl* url, QString* error = nullptr);

enum class ServerOpen {
  Opened,
  NeedsPassword,  // the server asks a password and none was given or found
  Refused,        // the login or the database was refused (detail says why)
  Unreachable,    // no answer within the timeout, host unknown, connection refused
};

// Seconds after which a connection attempt gives up.
inline constexpr int kServerConnectTimeout = 5;

// Opens (or reopens) the QPSQL connection `connectionName` to `url`. When
// `password` is empty the address's own is used, else libpq's usual places
// (PGPASSWORD, ~/.pgpass). `detail` receives the server's or libpq's own
// text of a failure.
ServerOpen openServer(const QString& connectionName, const ServerUrl& url, const QString& password, QString* detail = nullptr,
                      int timeoutSeconds = kServerConnectTimeout);

// Whether the server at `url` accepts connections now (no login needed),
// within the connect timeout.
bool serverAnswers(const ServerUrl& url);
