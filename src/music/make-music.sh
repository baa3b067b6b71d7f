#!/bin/sh
# Synthesises the program's background music, an original piece of our own, and encodes it as
# Music.mp3: soft pads over a slow chord progression in A minor (four beats a chord at 60 beats a
# minute), a simple melody from the second round on, gentle reverb, a fade in and a long fade out,
# levelled to a quiet peak so that nothing jumps out.
#
# Needs sox and lame; the build does not run it, the result is kept in the repository.
# Usage: make-music.sh [output.mp3]   (default: Music.mp3 beside this script)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/Music.mp3"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

rate=44100
beat=1          # seconds a beat
chordBeats=4    # beats a chord
raw="-r $rate -c 1 -e floating-point -b 32"

# Frequency of a note given in semitones from A4 (440 Hz).
freq() { awk -v s="$1" 'BEGIN { printf "%.4f", 440 * 2 ^ (s / 12) }'; }

# Chords as three semitone offsets from A4, voiced low and close.
#   Am      F        C       G        Dm       Am      F        E
progression="-12,-9,-5 -16,-12,-9 -9,-5,-2 -14,-10,-7 -19,-16,-12 -12,-9,-5 -16,-12,-9 -17,-13,-10"

# --- Pads: each chord a little longer than its slot so that neighbours overlap softly. -------------
rounds=4
slot=$((beat * chordBeats))
n=0
pads=""
r=0
while [ $r -lt $rounds ]; do
    for chord in $progression; do
        start=$((n * slot))
        file="$work/pad$n.f32"
        notes=""
        for s in $(echo "$chord" | tr ',' ' '); do
            f=$(freq "$s")
            # A triangle and a slightly detuned sine an octave up give a warm, slowly beating tone.
            sox -n $raw -t f32 "$work/note.f32" synth 5.6 triangle "$f" synth 5.6 sine mix "$(awk -v f="$f" 'BEGIN { printf "%.4f", f * 2.004 }')"
            mv "$work/note.f32" "$work/pad${n}_$s.f32"
            notes="$notes $work/pad${n}_$s.f32"
        done
        # shellcheck disable=SC2086
        sox -m $(for x in $notes; do printf -- "-t f32 $raw %s " "$x"; done) $raw -t f32 "$file" \
            lowpass 1400 fade q 1.4 5.6 2.0 pad "$start"
        pads="$pads $file"
        n=$((n + 1))
    done
    r=$((r + 1))
done
# A closing A minor chord that rings out under the last melody note.
start=$((n * slot))
for s in -12 -9 -5 -24; do
    f=$(freq "$s")
    sox -n $raw -t f32 "$work/end_$s.f32" synth 9 triangle "$f" synth 9 sine mix "$(awk -v f="$f" 'BEGIN { printf "%.4f", f * 2.004 }')"
done
sox -m -t f32 $raw "$work/end_-12.f32" -t f32 $raw "$work/end_-9.f32" -t f32 $raw "$work/end_-5.f32" \
    -t f32 $raw "$work/end_-24.f32" $raw -t f32 "$work/padEnd.f32" lowpass 1400 fade q 1.4 9 6 pad "$start"
pads="$pads $work/padEnd.f32"
# shellcheck disable=SC2086
sox -m $(for x in $pads; do printf -- "-t f32 $raw %s " "$x"; done) $raw -t f32 "$work/pads.f32" gain -n -1

# --- Melody: notes as semitones from A4 and lengths in beats; "r" is a rest. ------------------------
# Round one is pads alone; rounds two to four carry three phrases; the last note lies on the closing
# chord.
intro="r:32"
phrase1="7:2 5:1 3:1 3:3 0:1 7:2 10:1 7:1 5:4 8:2 7:1 5:1 3:2 0:2 3:1 5:1 3:1 0:1 -1:4"
phrase2="12:2 10:1 7:1 8:2 7:2 7:1 10:1 12:1 10:1 10:2 5:2 5:2 8:2 7:3 3:1 0:2 3:1 2:1 -1:2 2:2"
phrase3="7:4 8:4 7:4 5:4 5:4 3:4 0:4 -1:4 0:8"
melody="$intro $phrase1 $phrase2 $phrase3"

i=0
parts=""
for note in $melody; do
    pitch=${note%%:*}
    beats=${note##*:}
    len=$((beats * beat))
    file="$work/mel$i.f32"
    if [ "$pitch" = r ]; then
        sox -n $raw -t f32 "$file" trim 0 "$len"
    else
        f=$(freq "$pitch")
        # A soft sine with a quiet octave, a short attack and a slow decay over the whole note.
        sox -n $raw -t f32 "$file" synth "$len" sine "$f" synth "$len" sine mix "$(awk -v f="$f" 'BEGIN { printf "%.4f", f * 2 }')" \
            fade h 0.06 "$len" "$(awk -v l="$len" 'BEGIN { printf "%.2f", l * 0.8 }')"
    fi
    parts="$parts $file"
    i=$((i + 1))
done
# shellcheck disable=SC2086
sox $(for x in $parts; do printf -- "-t f32 $raw %s " "$x"; done) $raw -t f32 "$work/melody.f32" gain -n -1

# --- Mix, reverb, fades and level. ------------------------------------------------------------------
sox -m -v 0.62 -t f32 $raw "$work/pads.f32" -v 0.38 -t f32 $raw "$work/melody.f32" \
    -r $rate -c 2 -e signed-integer -b 16 "$work/mix.wav" \
    remix 1 1 reverb 45 50 80 100 12 gain -n -3 fade q 3 -0 10 gain -n -4
lame --quiet -b 160 -q 2 --tt "Zelvar background music" "$work/mix.wav" "$out"
echo "written: $out"
