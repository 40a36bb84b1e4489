/*
 * Returns Qt's documents location when it names an existing directory, else the home directory.
 */
#include "kit/documentsfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString documentsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}
