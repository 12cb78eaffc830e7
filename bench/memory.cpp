/*
 * Reads this process's resident memory, current and peak, from /proc/self/status. A field that is
 * not found, or an unreadable file, leaves that value at 0.
 */
#include "memory.h"

#include <QFile>

ResidentMemory residentMemory()
{
    ResidentMemory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:" and "VmHWM:" are both six characters, so "VmRSS:\t  123456 kB" becomes
        // "123456". Text that is not a number gives 0.
        const auto kb = [&line] { return line.mid(6).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            memory.currentKb = kb();
        else if (line.startsWith("VmHWM:"))
            memory.peakKb = kb();
    }
    return memory;
}
