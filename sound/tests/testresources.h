#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <filesystem>

// The beep the build copied into its resource folder, beside the folder that
// holds the test executables.
inline QString builtResourceFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
}

// A path as Qt gives it, as the file system names it.
inline std::filesystem::path nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

inline QString builtBeepPath()
{
    return builtResourceFolder() + QStringLiteral("/beep-02.mp3");
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Real MP3 audio of about 13 s in a small file (about 125 KB): our beep's
// frames over and over. Its header still gives one beep's length, so only
// decoding can tell how long it is.
inline QByteArray longBeepsMp3()
{
    return readAll(builtBeepPath()).repeated(50);
}

// A file of `bytes` zeros that takes no room on the disk.
inline bool writeSparseFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}
