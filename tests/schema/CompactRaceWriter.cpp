// The second program of the compaction race (CompactTest): saves rows into the database it is
// given, one short transaction each, until told to stop, and writes down every save it was
// told succeeded.
//
//   compact_race_writer DATABASE ACKNOWLEDGED STOP

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

#include "core/db/Database.h"

using namespace kelvane;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: compact_race_writer DATABASE ACKNOWLEDGED STOP\n");
    return 2;
  }
  const QString& path = args[1];
  const QString& stop = args[3];
  QFile ack(args[2]);
  if (!ack.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return 3;
  const QSqlDatabase db = db::Open(path);
  for (int id = 1; !QFileInfo::exists(stop) && id < 100000; ++id) {
    try {
      db::Exec(db, "INSERT INTO items VALUES (?, ?)", {100000 + id, QString("saved by the second program")});
      // Only a save the program was told succeeded counts.
      ack.write(QByteArray::number(100000 + id) + '\n');
    } catch (const db::DbError&) {
    }
    QThread::msleep(3);
  }
  db::Close(path);
  return 0;
}
