#pragma once

#include <QString>

#include <filesystem>

// The running program's directory, up to and including its last "/".
QString ProgramDirectory();

// The directory part of a file path, up to and including its last "/" (empty when there is none).
QString DirectoryOf(const QString& filePath);

// A path as the file system spells it.
std::filesystem::path ToFsPath(const QString& path);
