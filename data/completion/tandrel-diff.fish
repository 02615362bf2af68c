# fish completion for tandrel-diff: options, --filter values, folders for --png, PSD and PSB files.
# Only PSD and PSB files and folders are offered, not every file.
complete -c tandrel-diff -f
complete -c tandrel-diff -l json -d 'Print JSON instead of text'
complete -c tandrel-diff -l filter -x -a 'all differences matches' -d 'Which rows to print, with two files'
complete -c tandrel-diff -l width -x -d 'Fit the side-by-side text to N columns, 0 for no limit'
complete -c tandrel-diff -l textconv -d 'One file as text without its path line, for git'
complete -c tandrel-diff -l explain -d 'Under every row, what changed'
complete -c tandrel-diff -l png -x -a '(__fish_complete_directories)' -d 'Also write PNG images into a folder'
complete -c tandrel-diff -l threshold -x -d 'Composite differences up to N (0-255) do not count'
complete -c tandrel-diff -l composite -x -a 'auto stored layers' -d 'Which picture the pixels compare'
complete -c tandrel-diff -l layers -d 'With --png or --html, each differing layer row drawn by itself'
complete -c tandrel-diff -l count-appearance -d 'Count opacity, blend mode, clipping, text and adjustment changes'
complete -c tandrel-diff -l html -r -F -d 'Also write an HTML report (a folder with two folders)'
complete -c tandrel-diff -l version -d 'Print the version'
complete -c tandrel-diff -l help -d 'Print the help'
# Folders, and files whose names end in .psd or .psb in any letter case.
complete -c tandrel-diff -a '(string match -ri -- \'^.*(?:/|\\.ps[db])(?:\\t.*)?$\' (__fish_complete_path (commandline -ct)))'
