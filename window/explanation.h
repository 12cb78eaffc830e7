#pragma once

namespace eventsum {

// The paragraph at the top of the window: four blocks separated by single
// carriage returns, an empty line after the first two blocks.
inline constexpr char16_t explanationText[] =
    u"Ereignisse in der Wirklichkeit entstehen aus der Summe aller vorausgegangenen positiven "
    "und negativen Ereignisse. Positiv ist dabei alles, was geschieht; negativ ist all das, "
    "was unter dem Gesichtspunkt der Relevanz nicht geschehen ist. "
    "\r\r"
    "\"Relevanz\" bedeutet, dass nur die Ereignisse negativ werden können, die auch aus der "
    "Ableitung des Systems folgen könnten. Beispiel: Ob ein Brief seinen Empfänger erreicht "
    "oder nicht, wird erst relevant, wenn der Brief geschrieben wurde."
    "\r\r"
    "In einem mathematischen Denkmodell ist das zukünftige Ereignis die Summe aller "
    "aufeinanderfolgenden positiven Ereigniswerte, und sein Ergebnis wird durch die "
    "Subtraktion der negativen Ereigniswerte mit beeinflusst. "
    "\r"
    "Hier wird die negative Wirklichkeit nun per Zufallsgenerator gefiltert.";

} // namespace eventsum
