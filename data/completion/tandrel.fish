# fish completion for tandrel: its two options and PSD and PSB files.
complete -c tandrel -f
complete -c tandrel -l version -d 'Print the version'
complete -c tandrel -l help -d 'Print the help'
complete -c tandrel -a '(string match -ri -- \'^.*(?:/|\\.ps[db])(?:\\t.*)?$\' (__fish_complete_path (commandline -ct)))'
