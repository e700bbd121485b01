/*
 * Creates the QApplication that RunDaily needs and returns its exit status.
 */
#include <QApplication>

#include "apps/daily/DailyProgram.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return kelvane::RunDaily();
}
