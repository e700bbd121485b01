#pragma once
// Helpers shared by the test suites.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kelvane::test {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value);
  ~ScopedEnv();

 private:
  QByteArray name_;
  QByteArray old_;
  bool had_;
};

// A fresh settings folder and program folder for one test: KELVANE_CONFIG_DIR and
// KELVANE_PROGRAM_DIR point into a temporary folder that is removed afterwards.
class IsolatedFolders {
 public:
  IsolatedFolders();
  QString root() const { return dir_.path(); }
  QString settings() const { return dir_.path() + QStringLiteral("/config"); }
  QString program() const { return dir_.path() + QStringLiteral("/program"); }
  // Creates the settings and program folders (a fresh install creates them on first start).
  void create() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ScopedEnv> config_;
  std::unique_ptr<ScopedEnv> program_;
};

// Path of a built program (bin/NAME) and of the source tree.
QString BuiltProgram(const QString& name);
QString SourceDir();

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

}  // namespace kelvane::test
