#pragma once

// Runs `ticks` steps of the simulation in the real window, back to back:
// draws from the program's own generator, the two-second timer left out, the
// beeps counted instead of played. Then checks that the logs and sums still
// agree and prints the time taken, the resident memory and what each tick
// from the 100,000th on added to it. Returns 0 when they agree.
int runSoak(long long ticks);
