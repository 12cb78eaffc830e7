#pragma once

#include <QtGlobal>

// The process's resident memory, from /proc/self/status, in kB (0 when the
// field cannot be read).
struct ResidentMemory
{
    qint64 currentKb = 0; // VmRSS
    qint64 peakKb = 0;    // VmHWM
};

ResidentMemory residentMemory();
