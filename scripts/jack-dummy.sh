#!/usr/bin/env bash
# start|stop a JACK server on the dummy driver, so audio and MIDI can be tested without a
# sound card. The server name comes from JACK_DEFAULT_SERVER (default "default").
set -euo pipefail
name=${JACK_DEFAULT_SERVER:-default}
pidfile=${TMPDIR:-/tmp}/ondix-jackd-$name.pid
case "${1:-}" in
  start)
    # jack_wait -c exits 0 either way; its output says which.
    if jack_wait -c -s "$name" 2>/dev/null | grep -qx running; then exit 0; fi
    export JACK_NO_AUDIO_RESERVATION=1
    jackd -n "$name" --no-realtime -d dummy -r 44100 -p 512 >"${TMPDIR:-/tmp}/ondix-jackd-$name.log" 2>&1 &
    echo $! >"$pidfile"
    if ! jack_wait -s "$name" -w -t 5 >/dev/null 2>&1; then
      echo "jackd ($name) did not start:" >&2
      cat "${TMPDIR:-/tmp}/ondix-jackd-$name.log" >&2
      exit 1
    fi
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    fi
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
