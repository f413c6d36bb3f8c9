#!/usr/bin/env bash
# Synthesises one of the demo's sounds with sox: synth.sh <sox> <name> <out_file>.
# WAV files are 16-bit signed PCM (the sample loader reads nothing else); the music is
# Ogg Vorbis and loops seamlessly (every voice ends where it began, on silence).
set -euo pipefail
sox=$1
name=$2
out=$3
wav=(-r 44100 -c 1 -b 16 -e signed-integer)

# Plays a list of "pitch:seconds" notes one after another into a raw sox file.
melody() {
  local instrument=$1 gain=$2 out_file=$3
  shift 3
  local parts=()
  for step in "$@"; do
    local pitch=${step%%:*} seconds=${step##*:}
    if [[ $pitch == rest ]]; then
      parts+=("|$sox -n -r 44100 -c 1 -p trim 0 $seconds")
    else
      parts+=("|$sox -n -r 44100 -c 1 -p synth $seconds $instrument $pitch fade 0.005 $seconds 0.08 vol $gain")
    fi
  done
  "$sox" "${parts[@]}" -t sox "$out_file"
}

case $name in
  click.wav)  # a short wooden tick for buttons and the cursor
    "$sox" -n "${wav[@]}" "$out" synth 0.04 sine 1800 sine 2700 fade 0 0.04 0.035 vol 0.5 ;;
  pickup.wav)  # two rising bell notes
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    "$sox" -n -r 44100 -c 1 "$tmp/a.wav" synth 0.09 pluck E6 fade 0 0.09 0.02 vol 0.6
    "$sox" -n -r 44100 -c 1 "$tmp/b.wav" synth 0.35 pluck B6 fade 0 0.35 0.3 vol 0.6
    "$sox" "$tmp/a.wav" "$tmp/b.wav" "${wav[@]}" "$out" reverb 30 ;;
  door.wav)  # a creaking hinge followed by the thud of the door
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    "$sox" -n -r 44100 -c 1 "$tmp/creak.wav" synth 0.7 sawtooth 95:160 \
      tremolo 31 90 vol 0.35 lowpass 1200 fade 0.05 0.7 0.2
    "$sox" -n -r 44100 -c 1 "$tmp/thud.wav" synth 0.35 sine 70:45 brownnoise mix \
      lowpass 300 fade 0 0.35 0.3 vol 0.9
    "$sox" "$tmp/creak.wav" "$tmp/thud.wav" "${wav[@]}" "$out" reverb 20 ;;
  step.wav)  # one soft footstep on wooden boards
    "$sox" -n "${wav[@]}" "$out" synth 0.09 brownnoise lowpass 500 fade 0.003 0.09 0.08 vol 0.5 ;;
  music.ogg)  # an eight-second A-minor loop: plucked arpeggio over a soft bass
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    melody pluck 0.35 "$tmp/melody.sox" \
      A3:0.25 C4:0.25 E4:0.25 A4:0.25 E4:0.25 C4:0.25 E4:0.25 C4:0.25 \
      F3:0.25 A3:0.25 C4:0.25 F4:0.25 C4:0.25 A3:0.25 C4:0.25 A3:0.25 \
      C4:0.25 E4:0.25 G4:0.25 C5:0.25 G4:0.25 E4:0.25 G4:0.25 E4:0.25 \
      E3:0.25 G#3:0.25 B3:0.25 E4:0.25 D4:0.25 B3:0.25 G#3:0.25 rest:0.25
    melody sine 0.25 "$tmp/bass.sox" A2:2 F2:2 C3:2 E2:2
    "$sox" -m "$tmp/melody.sox" "$tmp/bass.sox" -r 44100 -c 2 -C 4 "$out" ;;
  *)
    echo "synth.sh: no recipe for '$name'" >&2
    exit 1 ;;
esac
