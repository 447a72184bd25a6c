# Bash completion for fxhost: the subcommands, each one's options, file names for the
# plug-ins and audio files, folders for --out and --out-dir and format names for --format.
_fxhost() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local subcommands="info render diff validate curves bench"
  local sub="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case " $subcommands " in *" ${COMP_WORDS[i]} "*) sub=${COMP_WORDS[i]}; break ;; esac
  done
  if [[ -z $sub ]]; then
    COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur"))
    return
  fi

  local options
  case $sub in
    info) options="--help --json" ;;
    render) options="--help --then --program --set --settings --automate --block --accumulate --channel --downmix
                     --tail --compensate-latency --out-dir --format --float --overwrite --quiet --summary-json
                     --timeout" ;;
    diff) options="--help" ;;
    validate) options="--help --json --include --exclude --only-failed --strict --seed --timeout --list" ;;
    curves) options="--help --out --set --level --timeout" ;;
    bench) options="--help --block --seconds --runs --timeout" ;;
  esac

  case $prev in
    --format)
      COMPREPLY=($(compgen -W "wav aiff flac ogg opus mp3 caf w64 rf64 au raw" -- "$cur"))
      return ;;
    --out | --out-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --program | --set | --block | --channel | --seconds | --runs | --seed | --timeout | --level | --include | --exclude | --tail)
      return ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
  fi
}
complete -F _fxhost fxhost
