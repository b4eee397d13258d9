/*
 * Returns the README's cleaned absolute path beside the program, or empty when no file exists
 * there.
 */
#include "Readme.h"

#include "BuildInfo.h"

#include <QDir>
#include <QFileInfo>

QString ReadmePath(const QString& programFolder) {
    const QFileInfo readme(QDir(programFolder).filePath(QString::fromUtf8(kReadmeFromProgram)));
    return readme.isFile() ? QDir::cleanPath(readme.absoluteFilePath()) : QString();
}
