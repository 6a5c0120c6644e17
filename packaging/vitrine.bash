# bash completion for vitrine
_vitrine() {
  local cur prev words cword
  _init_completion || return

  local commands="build dialog play styles about demo"
  local host="--styles --config --open --yes --no --quiet --pixel-limit --jobs --code-page --wait
    --help"
  local gallery="--defaults --plugin-defaults --enlarge --keep-removed --albums --no-albums --style --site-name --photographer --date --banner-font --banner-font-size
    --no-subfolders --image-border --no-resize --image-size --image-percent --quality
    --no-filename-caption --info-caption --caption-font --caption-font-size --thumb-size
    --columns --rows --thumb-border --background --banner-color --text-color --link-color
    --active-link-color --visited-link-color"

  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --help --help-all" -- "$cur"))
    return
  fi

  case $prev in
    --styles | --config)
      _filedir -d
      return
      ;;
    --record)
      _filedir json
      return
      ;;
    --thumb-size)
      COMPREPLY=($(compgen -W "small medium large" -- "$cur"))
      return
      ;;
    --code-page)
      COMPREPLY=($(compgen -W "utf-8 936 1252" -- "$cur"))
      return
      ;;
    --style)
      local IFS=$'\n'
      COMPREPLY=($(compgen -W "$(vitrine styles 2>/dev/null | sed 's/ (default)$//')" -- "$cur"))
      return
      ;;
    --site-name | --photographer | --date | --banner-font | --banner-font-size | \
      --caption-font | --caption-font-size | --image-border | --image-size | --image-percent | \
      --quality | --columns | --rows | --thumb-border | --background | --banner-color | \
      --text-color | --link-color | --active-link-color | --visited-link-color | \
      --pixel-limit | --jobs)
      return
      ;;
  esac

  local options=$host
  case ${words[1]} in
    build) options="$host $gallery --record" ;;
    dialog) options="$host --record" ;;
    play) options="$host --dialog --record" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    case ${words[1]} in
      build | demo) _filedir -d ;;
      play) _filedir json ;;
    esac
  fi
}
complete -F _vitrine vitrine
