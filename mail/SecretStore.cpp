/*
 * Each secret operation builds a keychain job on the stack and hands it to run, which waits for
 * the answer in a local event loop. Reading and writing first ask SecretStoreAvailable, whose
 * single probe per run settles whether the store is used at all.
 */
#include "mail/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace kelvane::mail {

namespace {

const QString kService = QStringLiteral("Pellory");

// Runs a keychain job to its end; a store that does not answer within a few seconds counts
// as none, so the window never hangs on it.
bool run(QKeychain::Job& job) {
  // The jobs are locals of the callers, so a job that deleted itself would be destroyed twice.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  job.start();
  // A job that finishes inside start() has already called quit, and entering the loop then would
  // wait out the full 5000 ms.
  if (!finished) loop.exec();
  return finished;
}

}  // namespace

bool SecretStoreAvailable() {
  static const bool available = [] {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;  // no desktop session
    QKeychain::ReadPasswordJob probe(kService);
    probe.setKey(QStringLiteral("probe"));
    if (!run(probe)) return false;
    // EntryNotFound counts too: a store that says it has no "probe" entry has answered.
    return probe.error() == QKeychain::NoError || probe.error() == QKeychain::EntryNotFound;
  }();
  return available;
}

std::optional<QString> ReadSecret(const QString& key) {
  if (!SecretStoreAvailable()) return std::nullopt;
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(key);
  if (!run(job) || job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

bool WriteSecret(const QString& key, const QString& secret) {
  if (!SecretStoreAvailable()) return false;
  if (secret.isEmpty()) {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    // Removing an entry that was not there leaves the wanted state, so it is a success.
    return run(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
  }
  QKeychain::WritePasswordJob job(kService);
  job.setKey(key);
  job.setTextData(secret);
  return run(job) && job.error() == QKeychain::NoError;
}

}  // namespace kelvane::mail
