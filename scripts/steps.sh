# Shared by the set-up scripts: `step NAME COMMAND...` runs a command and prints one line with
# how long it took ("step build: 412 s"), so a slow set-up shows where its time went.
step() {
  local name=$1
  shift
  local start=$SECONDS
  "$@"
  local status=$?
  echo "step $name: $((SECONDS - start)) s" >&2
  return $status
}
