# shellcheck shell=bash
# Step lines for the project's commands, sourced by them (needs $root).
#
#   step LOG "LABEL" COMMAND [ARGUMENTS...]
#
# runs COMMAND with its output in build/logs/LOG.log instead of the terminal.
# A step still running after a second shows "LABEL ...", then a line
# "... still WORD (1m20s)" every 20 seconds (WORD: the label's first word, as
# "building"), and ends with "LABEL: done (1m32s)"; one that ends sooner shows
# nothing. A failed step always shows "LABEL: failed (TIME)", the log's path and
# its last lines, and returns COMMAND's status. COMMAND may be a shell
# function: it runs in this shell, and may set step_note to a short text that
# replaces "done". Plain text, no colour, whether or not the output is a
# terminal.

progress_logs="${root:?}/build/logs"
progress_wait=${TESSARY_PROGRESS_WAIT:-1}
progress_every=${TESSARY_PROGRESS_EVERY:-20}
progress_tail=${TESSARY_PROGRESS_TAIL:-20}

# 75 -> 1m15s
progress_time() {
  if [ "$1" -lt 60 ]; then
    echo "${1}s"
  else
    printf '%dm%02ds\n' $(($1 / 60)) $(($1 % 60))
  fi
}

# The log's path as the user typed the command: relative to the current folder
# when it lies below it.
progress_path() {
  local here
  here=$(pwd)
  case "$1" in
    "$here"/*) echo "${1#"$here"/}" ;;
    *) echo "$1" ;;
  esac
}

step() {
  local log="$progress_logs/$1.log" label=$2 word
  shift 2
  word=${label#\[*\] }
  word=${word%% *}
  word=$(tr '[:upper:]' '[:lower:]' <<<"$word")
  mkdir -p "$progress_logs"
  local shown
  shown=$(mktemp)
  rm -f "$shown"
  # The start line and the heartbeat come from a watcher of their own, so that
  # COMMAND runs in the foreground: Ctrl-C reaches it as usual. The watcher ends
  # with this shell.
  (
    stop=0
    trap 'stop=1' TERM
    started=$SECONDS
    waited=0
    sleep "$progress_wait" &
    wait $! || true
    if [ "$stop" = 0 ] && kill -0 $$ 2>/dev/null; then
      echo "$label ..."
      : >"$shown"
      next=$progress_every
      while [ "$stop" = 0 ] && kill -0 $$ 2>/dev/null; do
        sleep 1 &
        wait $! || true
        waited=$((SECONDS - started))
        if [ "$stop" = 0 ] && [ "$waited" -ge "$next" ]; then
          echo "... still $word ($(progress_time "$waited"))"
          next=$((next + progress_every))
        fi
      done
    fi
  ) &
  local watcher=$! start=$SECONDS rc=0
  step_note=""
  "$@" </dev/null >"$log" 2>&1 || rc=$?
  kill -TERM "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  local took
  took=$(progress_time $((SECONDS - start)))
  if [ "$rc" -ne 0 ]; then
    echo "$label: failed ($took); its output: $(progress_path "$log")"
    if [ "$progress_tail" -gt 0 ] && [ -s "$log" ]; then
      echo "--- last lines of $(progress_path "$log"):"
      tail -n "$progress_tail" "$log"
      echo "---"
    fi
  elif [ -e "$shown" ]; then
    echo "$label: ${step_note:-done} ($took)"
  fi
  rm -f "$shown"
  return "$rc"
}
