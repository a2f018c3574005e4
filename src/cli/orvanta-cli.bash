# Bash completion for orvanta-cli. The commands, their options and the
# values an option lists ({face,shirt,...}) are read from the program's own
# --help when a word is completed, so they are always the program's.

# The value type an option shows in the help text: DIR, FILE, NAME:{...}.
_orvanta_cli_type()
{
    local option=$1 line
    while IFS= read -r line; do
        if [[ $line =~ ^\ +([-a-z,]+)\ ([A-Z][^ ]*) ]] && [[ ,${BASH_REMATCH[1]}, == *",$option,"* ]]; then
            printf '%s\n' "${BASH_REMATCH[2]}"
            return
        fi
    done <<<"$2"
}

_orvanta_cli()
{
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local main commands command= i
    main=$("$program" --help 2>/dev/null) || return
    commands=$(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$main")
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ $'\n'$commands$'\n' == *$'\n'${COMP_WORDS[i]}$'\n'* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done
    # The program's options apply after the command too.
    local help=$main
    [[ -n $command ]] && help+=$'\n'$("$program" "$command" --help 2>/dev/null)

    if [[ $prev == -* ]]; then
        local type
        type=$(_orvanta_cli_type "$prev" "$help")
        case $type in
        *'{'*'}'*)
            local values=${type#*\{}
            values=${values%%\}*}
            COMPREPLY=($(compgen -W "${values//,/ }" -- "$cur"))
            return
            ;;
        DIR) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        FILE) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        ?*) return ;; # a number, a colour or a pattern
        esac
    fi
    if [[ $cur == -* ]]; then
        local options
        options=$(grep -oE '^ +-[-a-zA-Z0-9,]+' <<<"$help" | tr ',' '\n' | tr -d ' ' | sort -u)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -o filenames -F _orvanta_cli orvanta-cli
