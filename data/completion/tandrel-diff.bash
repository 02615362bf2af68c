# bash completion for tandrel-diff: options, --filter values, folders for --png, PSD and PSB files.
_tandrel_diff() {
  local cur prev
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --filter)
      mapfile -t COMPREPLY < <(compgen -W 'all differences matches' -- "$cur")
      return ;;
    --composite)
      mapfile -t COMPREPLY < <(compgen -W 'auto stored layers' -- "$cur")
      return ;;
    --png|--html)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --width|--threshold)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--json --filter --width --textconv --explain --png --html --threshold --composite --layers --count-appearance --version --help' -- "$cur")
    return
  fi
  # PSD and PSB files in any letter case, and folders to reach them.
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[pP][sS][dDbB]' -- "$cur"))
}
complete -F _tandrel_diff tandrel-diff
