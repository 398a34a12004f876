# bash completion for kiv: options, drive letters (as kiv --drives lists
# them, for this machine or the --machine given) and machine profiles.

# The machine profiles installed beside this kiv.
_kiv_profiles() {
  local bin dir
  bin=$(type -P "$1" 2>/dev/null) || return
  dir=${bin%/*}/../share/kiv/machines
  [[ -d $dir ]] || return
  local file
  for file in "$dir"/*.toml; do
    [[ -f $file ]] && file=${file##*/} && printf '%s\n' "${file%.toml}"
  done
}

_kiv() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local kiv=${COMP_WORDS[0]}
  local options="-h --help -V --version --drives --json --machine --input --headless
    --until --trace --snapshot --display --"
  COMPREPLY=()

  case $prev in
    --machine)
      COMPREPLY=($(compgen -W "$(_kiv_profiles "$kiv")" -- "$cur"))
      compopt -o filenames 2>/dev/null
      COMPREPLY+=($(compgen -f -X '!*.toml' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --input | --trace | --snapshot)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --display)
      COMPREPLY=($(compgen -W "window terminal" -- "$cur"))
      return
      ;;
    --until)
      return
      ;;
  esac

  # Which word of the DOS command line this is, and the profile named so far.
  local i word machine="" listing="" after_dashes="" position=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $after_dashes ]]; then
      case $word in
        --) after_dashes=1; continue ;;
        --machine | --input | --until | --trace | --snapshot | --display)
          [[ $word == --machine ]] && machine=${COMP_WORDS[i + 1]}
          ((i++))
          continue
          ;;
        --machine=*) machine=${word#--machine=}; continue ;;
        --drives) listing=1; continue ;;
        -*) continue ;;
      esac
    fi
    ((position++))
  done

  if [[ -z $after_dashes && $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  [[ -n $listing ]] && return
  case $position in
    0)
      if [[ $cur == [/.~]* ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
        return
      fi
      local -a list=(--drives)
      [[ -n $machine ]] && list+=(--machine "$machine")
      COMPREPLY=($(compgen -W "$("$kiv" "${list[@]}" 2>/dev/null |
        awk 'NR > 1 { print substr($1, 1, 1) }')" -- "${cur^^}"))
      ;;
    1 | 2)
      COMPREPLY=($(compgen -W "S B" -- "${cur^^}"))
      ;;
  esac
}

complete -F _kiv kiv
