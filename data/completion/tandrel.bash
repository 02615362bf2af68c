# bash completion for tandrel: its two options and PSD and PSB files.
_tandrel() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--version --help' -- "$cur")
    return
  fi
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[pP][sS][dDbB]' -- "$cur"))
}
complete -F _tandrel tandrel
