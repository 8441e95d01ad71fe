#!/usr/bin/env bash
# Starts a whole local deployment from built programs and keeps it running until Ctrl+C or
# SIGTERM: a fresh deployment (kx-keygen), kx-relay, kx-mediation with a contract, a consultant
# and a planned session, a virtual X display with twm and an xterm shared by kx-participant, and
# kavalonix signed in and connected to that participant with remote control granted. Both
# programs speak: each plays a spoken sentence (espeak-ng, or a tone from sox without it) as
# its microphone, and writes what it hears to a wave file in the state folder
# (consultant-heard.wav, participant-heard.wav).
# The participant greets the consultant in the chat and thanks every line it gets.
#
#   scripts/local_deployment.sh --programs DIR --state DIR [--headless] [--screenshot FILE]
#                               [--way relay|http|http-get|direct] [--record] [--ask-code]
#                               [--participant-sends CONFIG]
#
# --programs is a build tree's apps folder (DIR/kx-relay/kx-relay, ...); --state a folder that
# is created and must not exist or be empty: it keeps the deployment, the secrets (mode 0600,
# never printed or put on a command line that stays visible) and the logs. --way chooses how the
# two programs meet: through the relay (its TCP or HTTP ways), through the relay's HTTP tunnel
# only (POST and GET, or GET only), or directly (the participant calls the consultant's own
# listener on 127.0.0.1:2000). --record makes kavalonix record the session. --screenshot writes
# a PNG of kavalonix's largest window once the session is up and the picture has settled, and
# then stops everything. --ask-code makes the participant ask for its security code: the line
# "code: N" gives it, and the session connects once it is typed into kavalonix's entry
# "Sicherheitscode-Eingabe" (a virtual consultant's display then runs twm, so the entry can
# take the keyboard focus).
# --participant-sends makes kx-participant send CONFIG once as a configuration string to
# kavalonix (which takes only its live options from it).
#
# Every program runs in the background with its output in the log folder; each step prints one
# line, and the line "ready: ..." says that the session is connected. Stopping ends the programs
# in reverse order (SIGTERM, up to 10 s, then SIGKILL) and leaves none behind. Exit status: 0
# after a stop or a written screenshot, 1 when a step failed (the message says which and where
# its log is), 2 for a wrong command line.
set -uo pipefail
umask 077

usage() {
  echo "usage: $0 --programs DIR --state DIR [--headless] [--screenshot FILE]" \
    "[--way relay|http|http-get|direct] [--record] [--ask-code] [--participant-sends CONFIG]" >&2
  exit 2
}

programs="" state="" headless=0 screenshot="" way=relay record=0 ask_code=0 participant_sends=""
while [ $# -gt 0 ]; do
  case "$1" in
    --programs) [ $# -ge 2 ] || usage; programs=$2; shift 2 ;;
    --state) [ $# -ge 2 ] || usage; state=$2; shift 2 ;;
    --headless) headless=1; shift ;;
    --screenshot) [ $# -ge 2 ] || usage; screenshot=$2; shift 2 ;;
    --way) [ $# -ge 2 ] || usage; way=$2; shift 2 ;;
    --record) record=1; shift ;;
    --participant-sends) [ $# -ge 2 ] || usage; participant_sends=$2; shift 2 ;;
    --ask-code) ask_code=1; shift ;;
    *) usage ;;
  esac
done
[ -n "$programs" ] && [ -n "$state" ] || usage
case "$way" in relay | http | http-get | direct) ;; *) usage ;; esac
if [ -n "$screenshot" ]; then
  screenshot=$(realpath -m -- "$screenshot")
fi

contract=9010
consultant=berater
steps=8
step=0
readonly direct_port=2000  # the consultant program's fixed direct listener

# ---- processes ----------------------------------------------------------------------------

pids=()
names=()

alive() {  # a process that has not ended (a zombie has)
  local status
  status=$(awk '{ sub(/^.*\) /, ""); print $1 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$status" ] && [ "$status" != Z ]
}

stop_one() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return; }
  for ((i = 0; i < 100; i++)); do
    alive "$pid" || break
    sleep 0.1
  done
  if alive "$pid"; then
    echo "kx: ${2:-$pid} did not end within 10 s; killing it" >&2
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
}

stopping=0
stop_all() {
  [ "$stopping" -eq 1 ] && return
  stopping=1
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    stop_one "${pids[i]}" "${names[i]}"
  done
  pids=()
  names=()
  # The programs' private temporary folders are gone with them; an empty TMPDIR goes as well.
  [ -d "$state/tmp" ] && rmdir "$state/tmp" 2>/dev/null
}

on_signal() {
  echo "kx: stopping"
  stop_all
  echo "kx: stopped"
  exit 0
}
trap on_signal INT TERM
trap stop_all EXIT

fail() {
  echo "kx: $*" >&2
  exit 1
}

# fail_see MESSAGE LOG...: fails naming the logs, with the end of each, so that a run whose
# state folder is gone afterwards (a test's) still shows the cause.
fail_see() {
  local message=$1 log
  shift
  echo "kx: $message; see $*" >&2
  for log in "$@"; do
    [ -f "$log" ] && tail -n 8 -- "$log" | sed "s|^|kx:   $(basename -- "$log"): |" >&2
  done
  exit 1
}

# start NAME LOG COMMAND...: in the background and in a session of its own (a Ctrl+C at the
# terminal reaches only this script, which then stops the programs in order), output into LOG,
# marked with the state folder so that a test can find anything left behind.
start() {
  local name=$1 log=$2
  shift 2
  KX_DEPLOYMENT_STATE="$state" setsid "$@" >"$log" 2>&1 </dev/null &
  pids+=("$!")
  names+=("$name")
  last_pid=$!
}

# wait_for SECONDS PID WHAT TEST...: polls TEST until it succeeds; fails when PID ends first
# or the time runs out.
wait_for() {
  local seconds=$1 pid=$2 what=$3 i
  shift 3
  for ((i = 0; i < seconds * 5; i++)); do
    "$@" && return 0
    alive "$pid" || return 1
    sleep 0.2
  done
  echo "kx: timed out after ${seconds} s waiting for $what" >&2
  return 1
}

say() {
  step=$((step + 1))
  echo "[$step/$steps] $*"
}

port_listening() {
  local hex
  hex=$(printf '%04X' "$1")
  grep -qE "^ *[0-9]+: [0-9A-F]+:$hex [0-9A-F]+:[0-9A-F]+ 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

free_port() {
  local port i
  for ((i = 0; i < 100; i++)); do
    # Below the kernel's ephemeral range, so no outgoing connection can take it meanwhile.
    port=$((20000 + RANDOM % 12000))
    port_listening "$port" || { echo "$port"; return 0; }
  done
  return 1
}

secret() { head -c 18 /dev/urandom | base64 | tr '+/' 'Kx'; }

program() {
  local path="$programs/$1/$1"
  [ -x "$path" ] || fail "$path is missing; build it first"
  echo "$path"
}

has_line() { grep -qE "$2" "$1" 2>/dev/null; }

# ---- the state folder ---------------------------------------------------------------------

if [ -e "$state" ] && [ -n "$(ls -A "$state" 2>/dev/null)" ]; then
  fail "$state is not empty"
fi
mkdir -p "$state" || fail "cannot create $state"
state=$(realpath "$state")
logs="$state/logs"
mkdir -p "$logs" "$state/tmp" "$state/home" "$state/consultant"
echo "kx: state folder $state"
echo "kx: logs in $logs"

keygen=$(program kx-keygen)
mediation=$(program kx-mediation)
relay=$(program kx-relay)
participant=$(program kx-participant)
kavalonix=$(program kavalonix)
shot=""
[ -n "$screenshot" ] && shot=$(program kx-window-shot)
for tool in Xvfb twm xterm xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/setup.sh"
done
if [ "$way" = direct ] && port_listening "$direct_port"; then
  fail "port $direct_port is taken; the consultant's direct listener needs it"
fi

# Programs of the deployment keep their files in the state folder, never in the user's home.
mkdir -p "$state/runtime"
export TMPDIR="$state/tmp" XDG_RUNTIME_DIR="$state/runtime"

# ---- 1: deployment ------------------------------------------------------------------------

mediation_port=$(free_port) || fail "no free port for kx-mediation"
mediation_url="http://127.0.0.1:$mediation_port/kxserver"
deploy="$state/deployment"
"$keygen" --out "$deploy" --contract "$contract" --mediation-url "$mediation_url" \
  >"$logs/kx-keygen.log" 2>&1 || fail_see "kx-keygen failed" "$logs/kx-keygen.log"
say "deployment for contract $contract in $deploy"

# ---- 2: relay -----------------------------------------------------------------------------

start kx-relay "$logs/kx-relay.log" "$relay" --keys "$deploy/server.keys" \
  --deployment "$deploy/kavalonix.deployment" --mediation "$mediation_url" \
  --listen-tcp 127.0.0.1:0 --listen-http 127.0.0.1:0
relay_pid=$last_pid
wait_for 20 "$relay_pid" "kx-relay" has_line "$logs/kx-relay.log" '^listening on ' ||
  fail_see "kx-relay did not start" "$logs/kx-relay.log"
read -r relay_tcp relay_http < <(sed -n 's/^listening on \([^ ]*\) \([^ ]*\)$/\1 \2/p' \
  "$logs/kx-relay.log" | head -n 1)
say "kx-relay on $relay_tcp (TCP) and $relay_http (HTTP)"

# ---- 3: mediation -------------------------------------------------------------------------

db="$state/mediation.db"
secret >"$state/consultant.password"
secret >"$state/session.password"
admin() {
  "$mediation" "$@" >>"$logs/kx-mediation-setup.log" 2>&1 ||
    fail_see "kx-mediation $1 failed" "$logs/kx-mediation-setup.log"
}
admin add-contract --db "$db" --number "$contract" --auth-type 2 --name "Lokale Demo"
admin add-user --db "$db" --contract "$contract" --user "$consultant" \
  --password-file "$state/consultant.password" --roles 2,3
start kx-mediation "$logs/kx-mediation.log" "$mediation" --keys "$deploy/server.keys" \
  --db "$db" --listen "127.0.0.1:$mediation_port" --relay-tcp "$relay_tcp" \
  --relay-http "$relay_http"
wait_for 20 "$last_pid" "kx-mediation" has_line "$logs/kx-mediation.log" '^listening on ' ||
  fail_see "kx-mediation did not start" "$logs/kx-mediation.log"
say "kx-mediation on 127.0.0.1:$mediation_port, consultant \"$consultant\"" \
  "(password in $state/consultant.password)"

# ---- 4: planned session -------------------------------------------------------------------

admin add-planned-session --db "$db" --contract "$contract" --user "$consultant" \
  --password-file "$state/session.password" --subject "Lokale Demo"
session=$(sed -n 's/^planned session \([0-9]*\) added.*/\1/p' "$logs/kx-mediation-setup.log" |
  tail -n 1)
[ -n "$session" ] || fail_see "no session number" "$logs/kx-mediation-setup.log"
say "planned session $session"

# ---- 5: the participant's display ---------------------------------------------------------

# start_display NAME: a virtual X display; sets display to ":N". An X server resets when its last
# client leaves and drops clients that connect meanwhile; the readiness probe is such a client,
# so the display runs with -noreset.
start_display() {
  local name=$1 number_file="$state/$1.display"
  : >"$number_file"
  start "$name" "$logs/$name.log" Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp -noreset \
    9>"$number_file"
  local pid=$last_pid
  wait_for 20 "$pid" "$name" test -s "$number_file" || fail_see "Xvfb did not start" "$logs/$name.log"
  display=":$(head -n 1 "$number_file")"
  wait_for 20 "$pid" "display $display" xdpyinfo -display "$display" >/dev/null 2>&1 ||
    fail_see "display $display does not answer" "$logs/$name.log"
}

start_display xvfb-participant
participant_display=$display
# Xvfb has only its built-in "fixed" font, which twm must be told to use.
printf '%sFont "fixed"\n' Title Resize Menu Icon IconManager >"$state/home/.twmrc"
# New windows (kavalonix's dialogs) are placed without waiting for a click.
printf 'RandomPlacement\nUsePPosition "on"\n' >>"$state/home/.twmrc"
HOME="$state/home" LC_ALL=C DISPLAY="$participant_display" start twm "$logs/twm.log" twm
HOME="$state/home" DISPLAY="$participant_display" start xterm "$logs/xterm.log" \
  xterm -fa Monospace -fs 11 -bg '#1d3b6b' -fg white -geometry 100x30+40+40 -title Teilnehmer
xterm_pid=$last_pid
wait_for 20 "$xterm_pid" "the xterm window" \
  env DISPLAY="$participant_display" xdotool search --onlyvisible --name '^Teilnehmer$' \
  >/dev/null 2>&1 ||
  fail_see "xterm did not open" "$logs/xterm.log" "$logs/twm.log"
say "participant's display $participant_display with twm and an xterm"

# ---- 6: the consultant's display ----------------------------------------------------------

if [ "$headless" -eq 0 ] && [ -n "${DISPLAY:-}" ] &&
  timeout 5 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
  consultant_display=$DISPLAY
  own_display=1
  say "consultant's display $consultant_display (yours)"
else
  start_display xvfb-consultant
  consultant_display=$display
  own_display=0
  if [ "$ask_code" -eq 1 ]; then
    HOME="$state/home" LC_ALL=C DISPLAY="$consultant_display" start twm-consultant \
      "$logs/twm-consultant.log" twm
  fi
  say "consultant's display $consultant_display (virtual)"
fi

# ---- voice --------------------------------------------------------------------------------

# What both microphones say, as 16-bit mono PCM at 22050 Hz. Without espeak-ng and sox there is
# no sentence, and the programs run without voice files.
speech="$state/speech.wav"
if command -v espeak-ng >/dev/null 2>&1; then
  espeak-ng -w "$speech" "Kavalonix carries the voice of both sides of a session." \
    >"$logs/espeak-ng.log" 2>&1 || speech=""
elif command -v sox >/dev/null 2>&1; then
  sox -n -r 22050 -c 1 -b 16 -e signed-integer "$speech" synth 2 sine 300-900 \
    >"$logs/sox.log" 2>&1 || speech=""
else
  speech=""
fi

# ---- 7: kavalonix -------------------------------------------------------------------------

# The program reads its settings from an INI file beside itself, so it runs as a link (or copy)
# in the state folder with an INI file that holds the sign-in and the planned session: nothing
# secret on a command line, nothing in the user's own settings.
bin="$state/consultant/bin"
mkdir -p "$bin"
ln "$kavalonix" "$bin/kavalonix" 2>/dev/null || cp "$kavalonix" "$bin/kavalonix" ||
  fail "cannot place kavalonix in $bin"
{
  echo "# the local deployment's consultant"
  echo "bkng:$consultant bpwd:$(cat "$state/consultant.password") klda:1 pwds:0"
  echo "sinr:$session sipw:$(cat "$state/session.password")"
  echo "flog:1"
  # The consultant watches the participant's screen (the program's default is to show its own).
  echo "inbs:0"
  # Files the participant offers are taken without the confirmation dialog.
  echo "ftnk:0"
  # The participant's system report is asked for at the start and shown when it comes.
  echo "fsys:2"
  case "$way" in
    http) echo "peks:2" ;;
    http-get) echo "peks:3" ;;
    direct) echo "ptpb:1" ;;
  esac
  [ "$record" -eq 1 ] && echo "azim:1 azdo:1"
} >"$bin/kavalonix.ini"
kx_logs="$state/consultant/state/kavalonix"
consultant_env=(
  KAVALONIX_DEPLOYMENT="$deploy/kavalonix.deployment"
  XDG_CONFIG_HOME="$state/consultant/config" XDG_STATE_HOME="$state/consultant/state"
  XDG_DATA_HOME="$state/consultant/data" XDG_CACHE_HOME="$state/consultant/cache"
  DISPLAY="$consultant_display" QT_QPA_PLATFORM=xcb)
[ -n "$speech" ] && consultant_env+=(KAVALONIX_AUDIO_IN="$speech"
  KAVALONIX_AUDIO_OUT="$state/consultant-heard.wav")
# With the user's own display the program keeps the user's home (the display's authority
# lives there); a virtual display needs nothing from it.
[ "$own_display" -eq 1 ] || consultant_env+=(HOME="$state/home")
start kavalonix "$logs/kavalonix.log" env "${consultant_env[@]}" "$bin/kavalonix"
kavalonix_pid=$last_pid

registered() {
  grep -qsE 'Register at Communication Server: +OK' "$kx_logs"/kavalonix*_log.txt
}
wait_for 60 "$kavalonix_pid" "kavalonix to sign in and register session $session" registered ||
  fail_see "kavalonix did not sign in" "$logs/kavalonix.log" "$kx_logs"/kavalonix*_log.txt
say "kavalonix signed in as \"$consultant\", session $session (log in $kx_logs)"

# ---- 8: the participant -------------------------------------------------------------------

# The participant offers one file, which the consultant takes into its incoming folder.
mkdir -p "$state/participant-files"
echo "Bericht vom Teilnehmer" >"$state/participant-files/bericht.txt"
participant_args=(--deployment "$deploy/kavalonix.deployment" --session "$session"
  --password-file "$state/session.password" --grant-control --name Teilnehmer
  --whiteboard-allow --whiteboard-draw "pen3 40,40 400,40" --files "$state/participant-files"
  --chat-say "Guten Tag!" --chat-reply "Danke, bis gleich.")
[ -n "$speech" ] && participant_args+=(--audio-in "$speech"
  --audio-out "$state/participant-heard.wav")
# The consultant listens only on the address it offers: this machine's first address that is
# not loopback, or 127.0.0.1 when it has none.
consultant_address() {
  local address
  address=$(ip -4 -o addr show up scope global 2>/dev/null | awk '{ sub("/.*", "", $4); print $4; exit }')
  echo "${address:-127.0.0.1}"
}
case "$way" in
  http) participant_args+=(--peks 2) ;;
  http-get) participant_args+=(--peks 3) ;;
  direct) participant_args+=(--direct "$(consultant_address):$direct_port") ;;
esac
if [ -n "$participant_sends" ]; then participant_args+=(--send-config "$participant_sends"); fi
[ "$ask_code" -eq 1 ] && participant_args+=(--ask-code)
HOME="$state/home" DISPLAY="$participant_display" start kx-participant \
  "$logs/kx-participant.log" "$participant" "${participant_args[@]}"
participant_pid=$last_pid
if [ "$ask_code" -eq 1 ]; then
  wait_for 60 "$participant_pid" "the participant's security code" \
    has_line "$logs/kx-participant.log" '^code [0-9]+$' ||
    fail_see "the participant asked for no code" "$logs/kx-participant.log"
  echo "code: $(sed -n 's/^code \([0-9]*\)$/\1/p' "$logs/kx-participant.log" | head -n 1)"
fi
wait_for 60 "$participant_pid" "the session to connect" \
  has_line "$logs/kx-participant.log" '^handshake done' ||
  fail_see "the session did not connect" "$logs/kx-participant.log" "$kx_logs"/kavalonix*_log.txt
say "kx-participant on $participant_display connected ($way), remote control granted"
echo "ready: session $session connected; Ctrl+C stops"

# ---- screenshot ---------------------------------------------------------------------------

# The largest visible window of kavalonix: its viewer once it shows one.
largest_window() {
  local id best="" best_area=0 w h
  for id in $(DISPLAY="$consultant_display" xdotool search --onlyvisible --pid "$kavalonix_pid" \
    2>/dev/null); do
    eval "$(DISPLAY="$consultant_display" xdotool getwindowgeometry --shell "$id" 2>/dev/null |
      grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    w=${WIDTH:-0} h=${HEIGHT:-0}
    if [ $((w * h)) -gt "$best_area" ]; then
      best=$id best_area=$((w * h))
    fi
  done
  [ -n "$best" ] && echo "$best"
}

if [ -n "$screenshot" ]; then
  # Settled: two pictures a second apart are the same (at most 30 s).
  previous="$state/tmp/shot-a.png" current="$state/tmp/shot-b.png" settled=0
  for ((i = 0; i < 30; i++)); do
    sleep 1
    window=$(largest_window) || continue
    DISPLAY="$consultant_display" "$shot" --window "$window" "$current" \
      2>>"$logs/kx-window-shot.log" || continue
    if [ -s "$previous" ] && cmp -s "$previous" "$current"; then
      settled=1
      break
    fi
    mv -f "$current" "$previous"
  done
  [ -s "$current" ] || [ -s "$previous" ] || fail_see "no picture of kavalonix" "$logs/kx-window-shot.log"
  [ "$settled" -eq 1 ] || echo "kx: the picture did not settle within 30 s; taking the last one" >&2
  [ -s "$current" ] || current=$previous
  mkdir -p "$(dirname "$screenshot")" && mv -f "$current" "$screenshot" ||
    fail "cannot write $screenshot"
  rm -f "$previous"
  echo "screenshot: $screenshot"
  stop_all
  exit 0
fi

# ---- running ------------------------------------------------------------------------------

while :; do
  for i in "${!pids[@]}"; do
    if ! alive "${pids[i]}"; then
      wait "${pids[i]}" 2>/dev/null
      status=$?
      name=${names[i]}
      echo "kx: $name ended (status $status); stopping the others"
      stop_all
      [ "$name" = kavalonix ] && [ "$status" -eq 0 ] && exit 0
      exit 1
    fi
  done
  sleep 0.5
done
