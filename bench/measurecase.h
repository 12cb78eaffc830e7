#pragma once

#include <QString>

// One measurement, run in a process of its own so that memory figures and
// caches of one case do not leak into the next.
enum class Subject { LogView, StockTextEdit };

// Fills a shown 600×136 log with `entries` entries, then times `samples`
// appends, each with a synchronous repaint, in wall-clock and in CPU time
// (the CPU time of this process, which a busy machine barely changes).
// Prints one line "sample wall_ms=… cpu_ms=…" per sample, then
// "median_ms=… median_cpu_ms=… rss_kb=… hwm_kb=…" on stdout.
int measureAppend(Subject subject, int entries, int samples);

// Times the accessible text queries on a shown log of `entries` entries:
// the character, word, sentence and line at an offset in the middle and at
// the end, a character's extents, and the extents of the whole log and of
// the range up to INT_MAX as Qt's accessibility bridge finds them; then reads the log the ways a user
// and assistive technology do (Select All, Copy and a paste of it, a drag
// selection, the whole accessible text) and appends again. Prints one line
// per query "query NAME median_ms=… max_ms=…", then
// "kept_kb=… rss_kb=… hwm_kb=…": kept_kb is the resident memory after
// reading and appending less that before, once the operations are over.
int measureAccessibility(int entries);

// Times setText with a pre-filled log of `entries` entries up to its first
// paint, and wrapping it again at another width. Prints
// "settext_ms=… rewrap_ms=…" on stdout.
int measureLayout(int entries);

QString logOf(int first, int count);
