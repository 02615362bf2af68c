# bash completion for tandrel: its two options and PSD files.
_tandrel() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--version --help' -- "$cur")
    return
  fi
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[pP][sS][dD]' -- "$cur"))
}
complete -F _tandrel tandrel
