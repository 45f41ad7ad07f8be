# Sourced by the smoke scripts. own_folders DIR points the home folder, the
# per-user configuration, cache, data, state and run-time folders and the
# program's data folder (QMB_DATA_DIR) into DIR (made here), for the script
# and every program it starts, so that they neither read nor write the
# running user's own and do not meet another test running beside them.
own_folders() {
  local d=$1
  mkdir -p "$d/home/.config" "$d/home/.cache" "$d/home/.local/share" "$d/home/.local/state" || return 1
  mkdir -p -m 700 "$d/runtime" "$d/data" || return 1
  export HOME=$d/home XDG_CONFIG_HOME=$d/home/.config XDG_CACHE_HOME=$d/home/.cache \
         XDG_DATA_HOME=$d/home/.local/share XDG_STATE_HOME=$d/home/.local/state \
         XDG_RUNTIME_DIR=$d/runtime QMB_DATA_DIR=$d/data
}
