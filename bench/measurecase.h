#pragma once

#include <QString>

// One measurement, run in a process of its own so that memory figures and
// caches of one case do not leak into the next.
enum class Subject { LogView, StockTextEdit };

// Fills a shown 600×136 log with `entries` entries, then times `samples`
// appends, each with a synchronous repaint. Prints
// "median_ms=… rss_kb=… hwm_kb=…" on stdout.
int measureAppend(Subject subject, int entries, int samples);

// Times setText with a pre-filled log of `entries` entries up to its first
// paint, and wrapping it again at another width. Prints
// "settext_ms=… rewrap_ms=…" on stdout.
int measureLayout(int entries);

QString logOf(int first, int count);
