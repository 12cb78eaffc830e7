#!/usr/bin/env bash
# The window in the font a desktop sets, the way GNOME's is set for Qt
# programs: the qt6ct platform theme with Cantarell 11 pt. From outside, the
# screenshot must show the whole explanation, its last block included.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/session.sh"
program=$1

# The explanation's rectangle on screen: the window sits at 0,0 without a
# window manager, and the label at 20,20 in its content area.
explanation=568x189+20+20

# Prints one line per line of text drawn in the explanation, top to bottom:
# "TOP BOTTOM WIDTH" in pixels, where WIDTH spans the line's ink.
text_lines() {
    convert "$1" -crop "$explanation" +repage -colorspace Gray -threshold 40% txt:- |
        awk -F'[,: ]+' 'NR > 1 && /#000000/ {
                x = $1; y = $2
                if (!(y in lo) || x < lo[y]) lo[y] = x
                if (!(y in hi) || x > hi[y]) hi[y] = x
            }
            END {
                top = -1
                for (y = 0; y <= 189; y++) {
                    if (y in lo) {
                        if (top < 0) { top = y; left = lo[y]; right = hi[y] }
                        if (lo[y] < left) left = lo[y]
                        if (hi[y] > right) right = hi[y]
                    } else if (top >= 0) {
                        print top, y - 1, right - left + 1; top = -1
                    }
                }
                if (top >= 0) print top, 189, right - left + 1
            }'
}

# Runs the program, waits for the explanation to be drawn and the picture to
# settle (two screenshots in a row agree), keeps the screenshot in $1 and
# quits the program.
screenshot() {
    start_program "$program"
    local wid
    wid=$(wait_for_window "$pid")
    rm -f "$WORK/previous.ppm"
    drawn_and_settled() {
        import -window root -depth 8 "$1" || return 1
        [[ -n "$(text_lines "$1")" ]] && cmp -s "$1" "$WORK/previous.ppm" && return 0
        cp "$1" "$WORK/previous.ppm"
        return 1
    }
    poll_until "$PATIENCE" drawn_and_settled "$1" ||
        fail "the explanation was not drawn, or the picture did not settle: lines $(text_lines "$1" | tr '\n' ';')"
    quit_with_ctrl_q "$pid" "$wid"
    [[ ! -s "$WORK/stderr" ]] || fail "the program printed: $(cat "$WORK/stderr")"
}

# Fails unless the lines in file $1 (from text_lines) show the whole
# explanation; writes how they measure up to $WORK/verdict. Blocks 1 and 2
# are each followed by an empty line: the two widest gaps between lines. Block 2 has 237 characters; blocks 3 and 4 together 286,
# of which block 4, alone on the last line, has 71. Ink widths measure text.
explanation_whole() {
    awk '
    { top[NR] = $1; bottom[NR] = $2; width[NR] = $3 }
    END {
        n = NR
        if (n < 5) { print "only " n " lines of text"; exit 1 }
        for (i = 2; i <= n; i++) gap[i] = top[i] - bottom[i - 1]
        first = 0; second = 0
        for (i = 2; i <= n; i++) if (!first || gap[i] > gap[first]) first = i
        for (i = 2; i <= n; i++) if (i != first && (!second || gap[i] > gap[second])) second = i
        if (first > second) { t = first; first = second; second = t }
        for (i = 2; i <= n; i++)
            if (i != first && i != second && 2 * gap[i] > gap[second]) {
                print "no two empty lines between the blocks (gaps " gap[first] ", " gap[second] ", " gap[i] ")"; exit 1
            }
        for (i = first; i < second; i++) block2 += width[i]
        for (i = second; i <= n; i++) rest += width[i]
        if (rest < 1.1 * block2) { printf "blocks 3 and 4 are cut: %d px of text, block 2 has %d\n", rest, block2; exit 1 }
        last = width[n] / block2
        if (last < 0.2 || last > 0.4) { printf "the last line is not block 4: %d px, block 2 has %d\n", width[n], block2; exit 1 }
        if (bottom[n] >= 188) { print "the last line runs into the bottom of the label"; exit 1 }
        printf "%d lines, blocks 3 and 4 %d px of text against block 2 %d px, last line %d px\n", n, rest, block2, width[n]
    }' "$1" >"$WORK/verdict" || fail "$(cat "$WORK/verdict"); lines: $(tr '\n' ';' <"$1")"
}

start_xvfb
export HOME="$WORK/home" PULSE_SERVER="unix:$WORK/no-such-socket"
mkdir -m 700 -p "$HOME"

screenshot "$WORK/bare.ppm"
export QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<'CONF'
[Fonts]
general="Cantarell,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
screenshot "$WORK/desktop.ppm"

text_lines "$WORK/bare.ppm" >"$WORK/bare.lines"
text_lines "$WORK/desktop.ppm" >"$WORK/desktop.lines"
cmp -s "$WORK/bare.lines" "$WORK/desktop.lines" &&
    fail "the explanation looks the same with and without the desktop's font: qt6ct did not take effect"

explanation_whole "$WORK/desktop.lines"
echo "ok: with Cantarell 11 pt through qt6ct the whole explanation shows: $(cat "$WORK/verdict")"

# A desktop that forces a higher font DPI while Qt scales nothing else, as
# Plasma's "force font DPI" does through Xft.dpi: with its Noto Sans 10 pt at
# 120 and 144 dpi, the texts shrink in pixels until they fit again.
export QT_ENABLE_HIGHDPI_SCALING=0
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<'CONF'
[Fonts]
general="Noto Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
screenshot "$WORK/dpi96.ppm"
for dpi in 120 144; do
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
    screenshot "$WORK/dpi$dpi.ppm"
    # The explanation may well look the same: it fits in the same pixels.
    cmp -s "$WORK/dpi96.ppm" "$WORK/dpi$dpi.ppm" &&
        fail "the window looks the same at Xft.dpi $dpi as at the X server's 96 dpi: the DPI did not take effect"
    text_lines "$WORK/dpi$dpi.ppm" >"$WORK/dpi$dpi.lines"
    explanation_whole "$WORK/dpi$dpi.lines"
    echo "ok: with Noto Sans 10 pt at Xft.dpi $dpi the whole explanation shows: $(cat "$WORK/verdict")"
done
