#pragma once

#include <QCoreApplication>
#include <QString>

// The beep the build copied into its resource folder, beside the folder that
// holds the test executables.
inline QString builtResourceFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
}

inline QString builtBeepPath()
{
    return builtResourceFolder() + QStringLiteral("/beep-02.mp3");
}
