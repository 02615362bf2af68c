# fish completion for tandrel-select: left, right or chosen, then a PSD or PSB file.
complete -c tandrel-select -f
complete -c tandrel-select -n __fish_use_subcommand -a left -d 'Choose the left file'
complete -c tandrel-select -n __fish_use_subcommand -a right -d 'Compare the chosen left file with this one'
complete -c tandrel-select -n __fish_use_subcommand -a chosen -d 'Say whether a left file is chosen'
complete -c tandrel-select -n __fish_use_subcommand -l version -d 'Print the version'
complete -c tandrel-select -n __fish_use_subcommand -l help -d 'Print the help'
complete -c tandrel-select -n '__fish_seen_subcommand_from left right' -a '(string match -ri -- \'^.*(?:/|\\.ps[db])(?:\\t.*)?$\' (__fish_complete_path (commandline -ct)))'
