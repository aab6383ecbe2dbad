/*
 * Finds the program's folder by cutting its path just after the last slash, and turns Qt paths
 * into file system ones.
 */
#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QFile>

QString ProgramDirectory()
{
    return DirectoryOf(QCoreApplication::applicationFilePath());
}

QString DirectoryOf(const QString& filePath)
{
    return filePath.left(filePath.lastIndexOf(QLatin1Char('/')) + 1);
}

std::filesystem::path ToFsPath(const QString& path)
{
    return {QFile::encodeName(path).toStdString()};
}
