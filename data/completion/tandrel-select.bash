# bash completion for tandrel-select: left, right or chosen, then a PSD or PSB file.
_tandrel_select() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if [[ $COMP_CWORD == 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'left right chosen --version --help' -- "$cur")
    return
  fi
  [[ $COMP_CWORD == 2 && ${COMP_WORDS[1]} == @(left|right) ]] || return
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[pP][sS][dDbB]' -- "$cur"))
}
complete -F _tandrel_select tandrel-select
